# The programs of the build's list (PROGRAMS) and the libraries they are
# made of: what a program brings of its own, how its parts are compiled and
# linked, and what the build makes of the list for every page.

# A maintainer writes a program's folder, its golden input and its two
# pages, each with the line under its SEE ALSO heading that the build
# replaces by the other programs. A program that lacks one of these fails
# the configure, which names each missing part, since every later failure
# would only be a consequence of it. The copies that are derived from the
# programs (the golden output, the examples) are the copies test's to judge.
#   check_program_parts(<source folder> <program>...), also in script mode:
#   cmake -DSOURCE=<folder> -DPROGRAMS=<a;b> -P cmake/Programs.cmake
set(SEE_ALSO_LINE "@SEE_ALSO@")
function(check_program_parts source)
  set(faults "")
  foreach(program IN LISTS ARGN)
    if(NOT EXISTS ${source}/${program}/CMakeLists.txt)
      list(APPEND faults "${program}/CMakeLists.txt: the program's folder, calling add_console_program(${program} main.cpp)")
    endif()
    if(NOT EXISTS ${source}/tests/golden/${program}.in)
      list(APPEND faults "tests/golden/${program}.in: its golden input, what a user types, one answer per line")
    endif()
    foreach(language English German)
      if(language STREQUAL "English")
        set(page man/en/${program}.1)
      else()
        set(page man/de/${program}.1)
      endif()
      if(NOT EXISTS ${source}/${page})
        list(APPEND faults "${page}: its ${language} page")
        continue()
      endif()
      file(STRINGS ${source}/${page} see_also REGEX "^${SEE_ALSO_LINE}$")
      if(NOT see_also)
        list(APPEND faults "${page}: the line ${SEE_ALSO_LINE} under its SEE ALSO heading")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "A program of the list in CMakeLists.txt lacks parts that only its maintainer writes:\n  "
      "${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  check_program_parts(${SOURCE} ${PROGRAMS})
  return()
endif()

# The SEE ALSO of a program's page in a language (en or de): the other
# programs of the list in alphabetical order, as man-pages(7) has them; on
# Windows, where there is no man, the texts of their pages in the zip.
function(see_also_of program language result)
  set(others ${PROGRAMS})
  list(REMOVE_ITEM others ${program})
  list(SORT others)
  if(WIN32)
    list(TRANSFORM others APPEND ".${language}.txt")
    list(TRANSFORM others PREPEND ".BR ")
    list(JOIN others " ,\n" lines)
  else()
    list(TRANSFORM others PREPEND ".BR ")
    list(TRANSFORM others APPEND " (1)")
    list(JOIN others ",\n" lines)
  endif()
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# A static library that goes into the programs, compiled as every part of
# them is: every warning, hardened, with sections that the programs' link
# drops where nothing calls them.
function(add_console_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC project_ieee_double project_reproducible
    PRIVATE project_warnings project_hardening)
  target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
endfunction()

# An executable compiled and linked as the programs are: hardened, on the
# console, linked as PROGRAM_LINK_OPTIONS say.
function(link_as_a_program name)
  target_link_libraries(${name} PRIVATE console project_warnings project_hardening)
  target_link_options(${name} PRIVATE -Wl,--gc-sections ${PROGRAM_LINK_OPTIONS})
endfunction()

# One of the programs, installed (its pages are installed by packaging/).
include(GNUInstallDirs)
function(add_console_program name)
  add_executable(${name} ${ARGN})
  link_as_a_program(${name})
  add_dependencies(programs ${name})
  if(WIN32)
    install(TARGETS ${name} RUNTIME DESTINATION .)
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
