// The console of this process: standard input and output, the signals that
// must not end a dialogue, and at the end the report of a failed input or
// output and the input's offset left for whoever reads the file next.

#include "console/console.hpp"

#include <unistd.h>

#include <algorithm>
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

// Writes "<program_name><message>" to standard error as one line, in one
// write. Nothing more can be done if standard error fails too.
void report(std::string_view program_name, std::string_view message) {
  constexpr std::size_t kMaxNameLength = 32;
  constexpr std::size_t kMaxMessageLength = 64;
  char line[kMaxNameLength + kMaxMessageLength];
  const std::size_t name_length = std::min(program_name.size(), kMaxNameLength);
  const std::size_t message_length = std::min(message.size(), kMaxMessageLength);
  std::memcpy(line, program_name.data(), name_length);
  std::memcpy(line + name_length, message.data(), message_length);
  [[maybe_unused]] const auto ignored = ::write(kStandardError, line, name_length + message_length);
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
  source_.leave_unread_in_file(in.unread_held_back());
  if (source_.read_failed()) report(program_name, ": Fehler beim Lesen der Eingabe.\n");
  if (channel_.failed()) report(program_name, ": Fehler beim Schreiben der Ausgabe.\n");
  return source_.read_failed() || channel_.failed() ? 1 : 0;
}

}  // namespace console
