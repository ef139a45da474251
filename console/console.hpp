#pragma once
// The console of one program run: standard input with its reading state and
// standard output with its format state.

#include <string_view>

#include "console/character_source.hpp"
#include "console/format_state.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

namespace console {

class Console {
 public:
  // A reader that has gone away or a file-size limit must not end the
  // dialogue: either is reported by the failed write, not by a signal.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Delivers what is pending and gives the exit status: 0, or 1 with one line
  // "<program_name>: Fehler beim Schreiben der Ausgabe." on standard error when
  // the output could not be written.
  int finish(std::string_view program_name);

 private:
  CharacterSource source_;
  OutputChannel channel_;

 public:
  ReadingState in;
  FormatState out;
};

}  // namespace console
