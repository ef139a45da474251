# The project's compiler and linker flags, each one checked for the compiler
# and target at hand, on INTERFACE targets that every target links as it needs:
#   project_warnings     every warning; the presets make them errors
#   project_ieee_double  every double operation rounded once, to double
#   project_reproducible no trace of the source folder in what is built
#   project_hardening    at least what Debian's dpkg-buildflags gives with
#                        hardening=+all on the architecture, and more where
#                        the target takes it (PROGRAMS_FORTIFIED: with
#                        _FORTIFY_SOURCE in optimised builds)
# and how the programs are linked: PROGRAM_LINK_OPTIONS and PROGRAM_LINKAGE
# (static-pie, static or pie), used by the programs and the benchmark's floor.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Adds to target's interface each flag of the kind (compile or link) that the
# compiler or linker takes for this target without a warning (Clang only warns
# of an option that is not for the target). A flag is one argument; "-a -b" is
# checked and added together.
function(add_supported_flags target kind)
  set(CMAKE_REQUIRED_QUIET ON)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${kind}_takes${flag}" result)
    separate_arguments(flag_list UNIX_COMMAND "${flag}")
    if(kind STREQUAL "compile")
      set(CMAKE_REQUIRED_FLAGS -Werror)
      check_cxx_compiler_flag("${flag}" ${result})
    else()
      check_linker_flag(CXX "${flag}" ${result})
    endif()
    if(${result} AND kind STREQUAL "compile")
      target_compile_options(${target} INTERFACE ${flag_list})
    elseif(${result})
      target_link_options(${target} INTERFACE ${flag_list})
    endif()
  endforeach()
endfunction()

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic)

# No operation may be fused with another, and no fast-math shortcut taken. The
# x87 unit of 32-bit x86 computes in 80 bits and rounds a second time when it
# stores a double; SSE2 rounds each operation to double once, as every other
# target does. The programs then need a processor with SSE2.
add_library(project_ieee_double INTERFACE)
add_supported_flags(project_ieee_double compile -ffp-contract=off -fno-fast-math)
# Quiet, as the flags' checks are: a configure's lines are for what it decided.
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("#if !defined(__i386__)\n#error not 32-bit x86\n#endif\nint main() {}" TARGET_IS_32_BIT_X86)
unset(CMAKE_REQUIRED_QUIET)
if(TARGET_IS_32_BIT_X86)
  add_supported_flags(project_ieee_double compile "-msse2 -mfpmath=sse")
endif()

add_library(project_reproducible INTERFACE)
add_supported_flags(project_reproducible compile "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")

# Stack canaries; probes against stack clashes; control-flow protection on
# x86 and branch protection on arm64, which each other target refuses;
# checked string and memory functions where the optimiser sees object sizes
# (not under the sanitizers, which bring checked ones of their own); format
# strings checked. Relocations read-only and bound at start-up, and a stack
# that cannot run code.
add_library(project_hardening INTERFACE)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_supported_flags(project_hardening compile -fstack-protector-strong "-Wformat -Werror=format-security")
if(WIN32)
  # MinGW-w64 links the canaries' library only where the link has the flag
  # too, so the configure's summary names it twice.
  add_supported_flags(project_hardening link -fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
    -Wl,--high-entropy-va)
else()
  add_supported_flags(project_hardening compile -fstack-clash-protection -fcf-protection
    -mbranch-protection=standard)
  if(NOT SANITIZE AND NOT FUZZ)
    set(fortify "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
    target_compile_options(project_hardening INTERFACE "${fortify}")
    set(PROGRAMS_FORTIFIED ON)
  endif()
  add_supported_flags(project_hardening link -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()

# The programs are started once per dialogue: a static link leaves no work to
# the dynamic loader. Position-independent, so that they still load at a
# random address; packed relative relocations (DT_RELR) make the relocation
# at start-up cheaper (bench/run counts it against a floor). Where the C
# library has no start-up code for a static PIE, or under the sanitizers,
# which need the dynamic loader, the programs are dynamic PIEs with the C++
# runtime linked in.
option(STATIC_PROGRAMS "Link the programs statically where the toolchain can" ON)
if(WIN32)
  set(TOOLCHAIN_LINKS_STATIC_PIE OFF)
else()
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles([[
#include <charconv>
int main() { char text[32]; return std::to_chars(text, text + sizeof text, 0.5).ec != std::errc{}; }
]] TOOLCHAIN_LINKS_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  # A linker that cannot pack them for the target only warns that it ignored
  # the flag (ld 2.40 for arm64), and not as a warning --fatal-warnings
  # counts. The answer is the linked program's own: a DT_RELR entry.
  if(TOOLCHAIN_LINKS_STATIC_PIE AND NOT DEFINED TOOLCHAIN_PACKS_RELATIVE_RELOCATIONS)
    set(probe_folder ${PROJECT_BINARY_DIR}/CMakeFiles/relr_probe)
    file(WRITE ${probe_folder}/probe.cpp "int value;\nint* pointer = &value;\nint main() { return *pointer; }\n")
    try_compile(probe_links ${probe_folder}/build SOURCES ${probe_folder}/probe.cpp
      COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs
      COPY_FILE ${probe_folder}/probe)
    set(packs OFF)
    if(probe_links AND CMAKE_READELF)
      execute_process(COMMAND ${CMAKE_READELF} --dynamic ${probe_folder}/probe OUTPUT_VARIABLE probe_dynamic)
      if(probe_dynamic MATCHES "\\(RELR\\)")
        set(packs ON)
      endif()
    endif()
    set(TOOLCHAIN_PACKS_RELATIVE_RELOCATIONS ${packs} CACHE INTERNAL "The linker packs relative relocations (DT_RELR)")
  endif()
endif()

if(STATIC_PROGRAMS AND WIN32)
  set(PROGRAM_LINKAGE static)
  set(PROGRAM_LINK_OPTIONS -static)
elseif(STATIC_PROGRAMS AND TOOLCHAIN_LINKS_STATIC_PIE AND NOT SANITIZE)
  set(PROGRAM_LINKAGE static-pie)
  set(PROGRAM_LINK_OPTIONS -static-pie)
  if(TOOLCHAIN_PACKS_RELATIVE_RELOCATIONS)
    list(APPEND PROGRAM_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
  endif()
else()
  # -pie on every executable where the compiler does not make PIEs by
  # default. A static PIE is one by itself: -pie after -static-pie would
  # undo the static link.
  check_pie_supported()
  set(PROGRAM_LINKAGE pie)
  set(PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc -Wl,--as-needed)
  if(STATIC_PROGRAMS AND NOT SANITIZE)
    message(STATUS "The toolchain links no static PIE: the programs are dynamic PIEs")
  endif()
endif()

get_target_property(compile_flags project_hardening INTERFACE_COMPILE_OPTIONS)
get_target_property(link_flags project_hardening INTERFACE_LINK_OPTIONS)
string(JOIN " " hardening_flags ${compile_flags} ${link_flags})
if(fortify)
  string(REPLACE ";" " " fortify "${fortify}")
  string(REPLACE "${fortify}" "-D_FORTIFY_SOURCE=3 (optimised builds)" hardening_flags "${hardening_flags}")
endif()
set(linkage_summary ${PROGRAM_LINKAGE})
if(PROGRAM_LINK_OPTIONS MATCHES "pack-relative-relocs")
  string(APPEND linkage_summary " with packed relative relocations")
endif()
message(STATUS "Programs: ${linkage_summary}, hardened with ${hardening_flags}")
