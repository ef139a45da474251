// The probe's library part, compiled as the console library is.

#include <cstring>

#include "probe.hpp"

namespace hardening_probe {

int number_in_a_library(int start) {
  int number = start;
  look_at(&number);
  return number;
}

int copy_in_a_library(const char* text, std::size_t length) {
  char buffer[16];
  std::memcpy(buffer, text, length);
  return buffer[0];
}

}  // namespace hardening_probe
