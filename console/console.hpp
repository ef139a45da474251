#pragma once
// The console of one program run: standard input with its reading state and
// standard output with its format state.

#include <cfloat>
#include <string_view>

#include "console/character_source.hpp"
#include "console/format_state.hpp"
#include "console/output_channel.hpp"
#include "console/reading_state.hpp"

// The dialogues compute in double, each operation rounded once, to double.
// The x87 unit of 32-bit x86 rounds to 80 bits first: build there with SSE2.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must round to double once: on 32-bit x86 use -msse2 -mfpmath=sse");

namespace console {

// Standard input and output of this process, with their buffers. There is
// one, in static storage (the_console()): the buffers are large, and the
// stack may be small.
class Console {
 public:
  // A reader that has gone away or a file-size limit must not end the
  // program by a signal: either shows as a failed write.
  Console();
  // The same on other descriptors, for tests.
  Console(int input_descriptor, int output_descriptor, int error_descriptor);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Delivers what is pending, leaves a seekable input just past the last
  // character the dialogue took, and gives the exit status: 0, or 1 when the
  // input could not be read or the output could not be written, with one
  // line for each on standard error, the input's first:
  // "<program_name>: Fehler beim Lesen der Eingabe." and
  // "<program_name>: Fehler beim Schreiben der Ausgabe.".
  int finish(std::string_view program_name);

 private:
  int error_descriptor_;
  // Declared, and so constructed, before in and out, which refer to them.
  CharacterSource source_;
  OutputChannel channel_;

 public:
  ReadingState in;
  FormatState out;
};

Console& the_console();

}  // namespace console
