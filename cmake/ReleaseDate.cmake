# The release date in the forms that the man pages and the Debian changelog
# write it, from PROJECT_RELEASE_DATE (YYYY-MM-DD):
#   RELEASE_MONTH_EN    "December 2026"
#   RELEASE_MONTH_DE    "Dezember 2026"
#   RELEASE_DATE_RFC    "Tue, 22 Dec 2026 00:00:00 +0000"
if(NOT PROJECT_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "PROJECT_RELEASE_DATE must be YYYY-MM-DD, not \"${PROJECT_RELEASE_DATE}\"")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "1${CMAKE_MATCH_2} - 100")  # without the leading zero
math(EXPR day "1${CMAKE_MATCH_3} - 100")
math(EXPR month_index "${month} - 1")

set(months_en January February March April May June July August September October November December)
set(months_de Januar Februar März April Mai Juni Juli August September Oktober November Dezember)
set(month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months_en ${month_index} month_en)
list(GET months_de ${month_index} month_de)
list(GET month_abbreviations ${month_index} month_abbreviation)
set(RELEASE_MONTH_EN "${month_en} ${year}")
set(RELEASE_MONTH_DE "${month_de} ${year}")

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
