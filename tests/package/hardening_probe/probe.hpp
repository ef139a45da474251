#pragma once
// What only the hardening flags protect, once in the probe's program and once
// in a library of its own, each compiled as the programs' parts are.

#include <cstddef>

namespace hardening_probe {

// Its one local is a number whose address goes where the compiler cannot
// see: only -fstack-protector-strong gives it a canary. Never inlined, so
// that each stands as a function of its own where it was compiled.
[[gnu::noinline]] int number_in_the_program(int start);
[[gnu::noinline]] int number_in_a_library(int start);
// A copy into a buffer whose size the compiler knows, of a length it does
// not: only _FORTIFY_SOURCE checks it.
[[gnu::noinline]] int copy_in_the_program(const char* text, std::size_t length);
[[gnu::noinline]] int copy_in_a_library(const char* text, std::size_t length);

// Defined apart from the functions above, so that they cannot see into it.
void look_at(int* number);

}  // namespace hardening_probe
