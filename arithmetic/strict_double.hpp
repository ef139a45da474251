#pragma once
// Every error bound of the power counts on each double operation rounding
// once, to double. The build asks for that with its flags; this refuses a
// build that does not get it, where the compiler lets the code see or set
// it: an evaluation in a wider format (the x87 unit of 32-bit x86, which
// SSE2 avoids), fast math, and, with Clang, contraction into fused
// multiply-adds. GCC has no way for the code to see or set contraction, so
// there only -ffp-contract=off stands.

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0,
              "the power needs each double operation rounded once, to double: on 32-bit x86 use -msse2 -mfpmath=sse");
#if defined(__FAST_MATH__)
#error "the power needs IEEE doubles: build it without -ffast-math"
#endif
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
