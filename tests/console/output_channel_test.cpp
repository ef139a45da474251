// The output channel under the format state: what it holds, what it
// delivers and when, into memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console/output_channel.hpp"

namespace {

using console::OutputChannel;

std::string pattern(char first, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 7);
  return bytes;
}

// A channel with room to deliver three buffers, and a guard behind it that
// no write may touch.
struct GuardedChannel {
  static constexpr char kGuardByte = '#';
  char memory[3 * OutputChannel::kBufferSize];
  OutputChannel channel{memory};
  char guard[OutputChannel::kBufferSize];
  GuardedChannel() { std::fill(std::begin(guard), std::end(guard), kGuardByte); }
  bool guard_intact() const {
    return std::all_of(std::begin(guard), std::end(guard), [](char c) { return c == kGuardByte; });
  }
};

// Two writes that do not fit the buffer together, each of which fits alone:
// what is pending goes out before the second is taken, and every byte
// arrives, in order.
TEST(OutputChannel, WritesLargerThanTheRoomBesideWhatIsPending) {
  constexpr std::size_t kMoreThanHalf = OutputChannel::kBufferSize / 2 + 1;
  const std::string first = pattern('a', kMoreThanHalf);
  const std::string second = pattern('k', kMoreThanHalf);
  const auto guarded = std::make_unique<GuardedChannel>();
  guarded->channel.write(first);
  EXPECT_EQ(guarded->channel.delivered(), "");
  guarded->channel.write(second);
  EXPECT_EQ(guarded->channel.delivered(), first) << "the pending bytes did not go out first";
  guarded->channel.flush();
  EXPECT_TRUE(guarded->channel.delivered() == first + second) << "bytes lost, changed or out of order";
  EXPECT_TRUE(guarded->guard_intact()) << "a write went past the buffer";
}

// Once a delivery has failed, nothing more is delivered, though it would fit.
TEST(OutputChannel, DeliversNothingAfterAFailedFlush) {
  char memory[8];
  OutputChannel channel(memory);
  channel.write("more than eight bytes");
  channel.flush();
  EXPECT_TRUE(channel.failed());
  EXPECT_EQ(channel.delivered(), "");
  channel.write("ab");
  channel.flush();
  EXPECT_TRUE(channel.failed());
  EXPECT_EQ(channel.delivered(), "");
}

}  // namespace
