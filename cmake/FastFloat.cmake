# The library that turns the digit window into a double, as the target
# decimal_reader and the variable DECIMAL_READER (its name, for the summary):
#   fast_float        Debian's libfast-float-dev, where it is found: header-only
#                     and the fastest
#   std::from_chars   the standard library's own, where it converts double
#                     (libstdc++ 11 and later, MSVC); a build then needs nothing
#                     installed beyond the toolchain
# Both round correctly. Where neither is there (libc++ before 20), the
# configure stops and names the package. -DCMAKE_DISABLE_FIND_PACKAGE_FastFloat=ON
# builds with the standard library's reader although fast_float is installed.
#
# The host's fast_float serves a build for the host. A cross compiler must not
# see the host's /usr/include, where the headers lie beside the host's C
# library: its headers are copied into the build folder and found there alone.
find_package(FastFloat CONFIG QUIET NO_CMAKE_FIND_ROOT_PATH)

add_library(decimal_reader INTERFACE)
if(FastFloat_FOUND)
  set(DECIMAL_READER "fast_float ${FastFloat_VERSION}")
  target_compile_definitions(decimal_reader INTERFACE CONSOLE_READS_WITH_FAST_FLOAT=1)
  if(CMAKE_CROSSCOMPILING)
    get_target_property(host_include FastFloat::fast_float INTERFACE_INCLUDE_DIRECTORIES)
    set(copied_include ${PROJECT_BINARY_DIR}/fast_float/include)
    file(COPY ${host_include}/fast_float DESTINATION ${copied_include})
    target_include_directories(decimal_reader SYSTEM INTERFACE ${copied_include})
  else()
    target_link_libraries(decimal_reader INTERFACE FastFloat::fast_float)
  endif()
else()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#include <charconv>
int main() {
  const char text[] = "0.5";
  double value = 0;
  return std::from_chars(text, text + 3, value).ec != std::errc{};
}
]] STANDARD_LIBRARY_READS_DOUBLE)
  if(NOT STANDARD_LIBRARY_READS_DOUBLE)
    message(FATAL_ERROR "fast_float not found, and this standard library's std::from_chars reads no double: "
      "install libfast-float-dev, or name its folder in FastFloat_DIR")
  endif()
  set(DECIMAL_READER "std::from_chars of the standard library (fast_float not found)")
endif()
message(STATUS "Decimal numbers read with ${DECIMAL_READER}")
