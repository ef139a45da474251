// A program for the terminal session's own tests, whose writes are known:
// it writes its banner in one write, then answers each line it reads with
// "answer <n>", after a little work, until the input ends. The work puts
// time between a read's return and the write of its answer, where a wait
// that misreads the program would stop.

#include <unistd.h>

#include <string>

#include "terminal_probe.hpp"

namespace {

bool write_all(const std::string& text) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(1, text.data() + written, text.size() - written);
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// About 0.1 ms of work natively, which the compiler may not leave out.
void work() {
  constexpr int kSteps = 100000;
  volatile unsigned sum = 0;
  for (int step = 0; step < kSteps; ++step) sum = sum + static_cast<unsigned>(step);
}

}  // namespace

int main() {
  if (!write_all(std::string(kProbeBannerBytes, 'x'))) return 1;
  char line[256];
  for (int answered = 1;; ++answered) {
    if (::read(0, line, sizeof line) <= 0) return 0;
    work();
    if (!write_all("answer " + std::to_string(answered) + "\n")) return 1;
  }
}
