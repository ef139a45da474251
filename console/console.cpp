// The console of this process: standard input and output, the signals that
// must not end a dialogue, and at the end the report of a failed input or
// output and the input's offset left for whoever reads the file next.

#include "console/console.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "console/descriptor_io.hpp"

namespace console {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Ignores the signals of a broken pipe and of a file-size limit, so that
// such a write fails like any other, and tells whether the output is a
// console, on which every text must show the moment it is written.
bool prepare_output(int output_descriptor) {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return ::isatty(output_descriptor) == 1;
}

// Writes "<program_name><message>" to the error descriptor as one line,
// waited for and continued as the output is: a standard error left
// non-blocking and full, or a write interrupted by a signal, must not lose
// it. Nothing more can be done if it fails for good.
void report(int error_descriptor, std::string_view program_name, std::string_view message) {
  constexpr std::size_t kMaxNameLength = 32;
  constexpr std::size_t kMaxMessageLength = 64;
  char line[kMaxNameLength + kMaxMessageLength];
  const std::size_t name_length = std::min(program_name.size(), kMaxNameLength);
  const std::size_t message_length = std::min(message.size(), kMaxMessageLength);
  std::memcpy(line, program_name.data(), name_length);
  std::memcpy(line + name_length, message.data(), message_length);
  [[maybe_unused]] const bool written = write_all(error_descriptor, line, name_length + message_length);
}

// Constructed before main, in static storage.
Console console_of_this_process;

}  // namespace

Console& the_console() { return console_of_this_process; }

Console::Console() : Console(kStandardInput, kStandardOutput, kStandardError) {}

Console::Console(int input_descriptor, int output_descriptor, int error_descriptor)
    : error_descriptor_(error_descriptor),
      source_(input_descriptor),
      channel_(output_descriptor, prepare_output(output_descriptor)),
      in(source_, channel_),
      out(channel_) {}

int Console::finish(std::string_view program_name) {
  channel_.flush();
  source_.leave_unread_in_file(in.unread_held_back());
  if (source_.read_failed()) report(error_descriptor_, program_name, ": Fehler beim Lesen der Eingabe.\n");
  if (channel_.failed()) report(error_descriptor_, program_name, ": Fehler beim Schreiben der Ausgabe.\n");
  return source_.read_failed() || channel_.failed() ? 1 : 0;
}

}  // namespace console
