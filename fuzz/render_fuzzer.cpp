// Arbitrary doubles rendered in fixed notation at the two precisions the
// programs use, compared with the C library's %.*f for every finite value.
// Infinities and NaNs must come out as our own words, "Infinity" and "NaN",
// with the sign bit's "-".

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/fixed_rendering.hpp"

namespace {

// The money format and the calculator's result format.
constexpr int kPrecisions[] = {2, 6};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);

  for (int precision : kPrecisions) {
    char rendered[console::kMaxFixedLength];
    const std::size_t length = console::render_fixed(value, precision, rendered);
    if (length > sizeof rendered) std::abort();

    char expected[console::kMaxFixedLength + 1];
    if (std::isfinite(value)) {
      const int expected_length = std::snprintf(expected, sizeof expected, "%.*f", precision, value);
      if (expected_length < 0 || static_cast<std::size_t>(expected_length) >= sizeof expected) std::abort();
    } else {
      std::snprintf(expected, sizeof expected, "%s%s", std::signbit(value) ? "-" : "",
                    std::isnan(value) ? "NaN" : "Infinity");
    }
    if (std::strlen(expected) != length || std::memcmp(expected, rendered, length) != 0) {
      std::fprintf(stderr, "%a at precision %d: rendered \"%.*s\", expected \"%s\"\n", value, precision,
                   static_cast<int>(length), rendered, expected);
      std::abort();
    }
  }
  return 0;
}
