// The console of this process: standard input and output, the signals that
// must not end a dialogue, and the report of a failed output at the end.

#include "console/console.hpp"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace console {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Ignores the signals of a broken pipe and of a file-size limit, so that
// such a write fails like any other, and tells whether standard output is a
// console, on which every text must show the moment it is written.
bool prepare_standard_output() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return ::isatty(kStandardOutput) == 1;
}

// Constructed before main, in static storage.
Console console_of_this_process;

}  // namespace

Console& the_console() { return console_of_this_process; }

Console::Console()
    : source_(kStandardInput),
      channel_(kStandardOutput, prepare_standard_output()),
      in(source_, channel_),
      out(channel_) {}

int Console::finish(std::string_view program_name) {
  channel_.flush();
  if (!channel_.failed()) return 0;
  constexpr std::string_view kMessage = ": Fehler beim Schreiben der Ausgabe.\n";
  constexpr std::size_t kMaxNameLength = 32;
  char line[kMaxNameLength + kMessage.size()];
  const std::size_t name_length = program_name.size() < kMaxNameLength ? program_name.size() : kMaxNameLength;
  std::memcpy(line, program_name.data(), name_length);
  std::memcpy(line + name_length, kMessage.data(), kMessage.size());
  // Nothing more can be done if standard error fails too.
  [[maybe_unused]] const auto ignored = ::write(kStandardError, line, name_length + kMessage.size());
  return 1;
}

}  // namespace console
