# fast_float, the header-only library that reads decimal numbers (Debian's
# libfast-float-dev), as the target fast_float.
#
# The host's package serves a build for the host. A cross compiler must not
# see the host's /usr/include, where the headers lie beside the host's C
# library: its headers are copied into the build folder and found there alone.
find_package(FastFloat CONFIG NO_CMAKE_FIND_ROOT_PATH)
if(NOT FastFloat_FOUND)
  message(FATAL_ERROR "fast_float not found: install libfast-float-dev, or name its folder in FastFloat_DIR")
endif()

add_library(fast_float INTERFACE)
if(CMAKE_CROSSCOMPILING)
  get_target_property(host_include FastFloat::fast_float INTERFACE_INCLUDE_DIRECTORIES)
  set(copied_include ${PROJECT_BINARY_DIR}/fast_float/include)
  file(COPY ${host_include}/fast_float DESTINATION ${copied_include})
  target_include_directories(fast_float SYSTEM INTERFACE ${copied_include})
else()
  target_link_libraries(fast_float INTERFACE FastFloat::fast_float)
endif()
