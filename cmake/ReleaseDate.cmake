# The release date in the form that the Debian changelog writes it, from
# PROJECT_RELEASE_DATE (YYYY-MM-DD), which the man pages write as it is:
#   RELEASE_DATE_RFC    "Tue, 22 Dec 2026 00:00:00 +0000"
if(NOT PROJECT_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "PROJECT_RELEASE_DATE must be YYYY-MM-DD, not \"${PROJECT_RELEASE_DATE}\"")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "1${CMAKE_MATCH_2} - 100")  # without the leading zero
math(EXPR day "1${CMAKE_MATCH_3} - 100")
math(EXPR month_index "${month} - 1")

set(month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET month_abbreviations ${month_index} month_abbreviation)

# The day of the week by Sakamoto's method: 0 is Sunday.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
list(GET month_offsets ${month_index} month_offset)
set(weekday_year ${year})
if(month LESS 3)
  math(EXPR weekday_year "${year} - 1")
endif()
math(EXPR weekday "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + ${weekday_year} / 400 + ${month_offset} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
list(GET weekdays ${weekday} weekday_name)
if(day LESS 10)
  set(day "0${day}")
endif()
set(RELEASE_DATE_RFC "${weekday_name}, ${day} ${month_abbreviation} ${year} 00:00:00 +0000")
