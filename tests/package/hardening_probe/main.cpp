// The probe's program, compiled and linked as the programs are. It is read,
// not run for its result.

#include <cstring>

#include "probe.hpp"

namespace hardening_probe {

int number_in_the_program(int start) {
  int number = start;
  look_at(&number);
  return number;
}

int copy_in_the_program(const char* text, std::size_t length) {
  char buffer[16];
  std::memcpy(buffer, text, length);
  return buffer[0];
}

}  // namespace hardening_probe

int main(int argc, char** argv) {
  const std::size_t length = std::strlen(argv[0]) % 8;
  return hardening_probe::number_in_the_program(argc) + hardening_probe::number_in_a_library(argc) +
         hardening_probe::copy_in_the_program(argv[0], length) + hardening_probe::copy_in_a_library(argv[0], length);
}
