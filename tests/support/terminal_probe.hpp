#pragma once
// What the terminal probe writes, for the terminal session's own tests.

#include <cstddef>

// The banner written in one write before the first read: ten times the
// block that the session reads at a time, so that a wait cannot have read
// it all by chance when it sees the program reading.
inline constexpr std::size_t kProbeBannerBytes = 40960;
