# What a program of the build's list (PROGRAMS) brings of its own, besides
# its folder, and what the build makes of the list for every page.
#
# A maintainer writes the golden input and the two pages; bless
# (BLESS_COMMAND) writes the golden output and each page's example, between
# the page's two marks. A program that lacks one of these parts fails the
# configure, which names each missing file and the lines that a page needs,
# since every later failure would only be a consequence of it.

# The command that writes every copy derived from the programs. The marks
# name it, and so does every test that finds such a copy stale or missing.
set(BLESS_COMMAND "cmake --build build --target bless")
# The lines between which a page's example stands: roff comments, which man
# does not show.
set(PAGE_EXAMPLE_BEGINS ".\\\" bless: example of the golden session typed at a terminal, written by ${BLESS_COMMAND}")
set(PAGE_EXAMPLE_ENDS ".\\\" bless: end of example")
# The line of a page under its SEE ALSO heading that the build replaces by
# the other programs of the list.
set(SEE_ALSO_LINE "@SEE_ALSO@")

set(program_faults "")
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${program}/CMakeLists.txt)
    list(APPEND program_faults "${program}/CMakeLists.txt: the program's folder, calling add_console_program(${program} main.cpp)")
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/tests/golden/${program}.in)
    list(APPEND program_faults "tests/golden/${program}.in: its golden input, what a user types, one answer per line")
  endif()
  foreach(language en de)
    set(page man/${language}/${program}.1)
    set(fault "")
    if(EXISTS ${PROJECT_SOURCE_DIR}/${page})
      file(READ ${PROJECT_SOURCE_DIR}/${page} text)
      string(PREPEND text "\n")
      string(FIND "${text}" "\n${PAGE_EXAMPLE_BEGINS}\n" first_begin)
      string(FIND "${text}" "\n${PAGE_EXAMPLE_BEGINS}\n" last_begin REVERSE)
      string(FIND "${text}" "\n${PAGE_EXAMPLE_ENDS}\n" first_end)
      string(FIND "${text}" "\n${SEE_ALSO_LINE}\n" see_also)
      if(first_begin EQUAL -1 OR first_end EQUAL -1 OR first_end LESS first_begin OR NOT first_begin EQUAL last_begin
         OR see_also EQUAL -1)
        set(fault "${page} needs")
      endif()
    else()
      if(language STREQUAL "en")
        set(fault "${page}: its English page, with")
      else()
        set(fault "${page}: its German page, with")
      endif()
    endif()
    if(fault)
      list(APPEND program_faults "${fault} each of these lines once, in this order, the example between the first two:\n      ${PAGE_EXAMPLE_BEGINS}\n      ${PAGE_EXAMPLE_ENDS}\n      ${SEE_ALSO_LINE}   (under its SEE ALSO heading)")
    endif()
  endforeach()
endforeach()
if(program_faults)
  list(JOIN program_faults "\n  " program_faults)
  message(FATAL_ERROR "A program of the list in CMakeLists.txt lacks parts that only its maintainer writes:\n  "
    "${program_faults}\nWith them in place, ${BLESS_COMMAND} writes the golden output and the examples.")
endif()

# The SEE ALSO of a program's page: the other programs of the list, in its order.
function(see_also_of program result)
  set(others ${PROGRAMS})
  list(REMOVE_ITEM others ${program})
  list(TRANSFORM others PREPEND ".BR ")
  list(TRANSFORM others APPEND " (1)")
  list(JOIN others ",\n" lines)
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()
