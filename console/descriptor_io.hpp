#pragma once
// Reading and writing a file descriptor that the program shares with the
// process that started it. The parent may have left it non-blocking, and the
// program changes no mode of it: where nothing can be read or written yet,
// these wait until something can, instead of taking that for the end or for
// an error. A signal that interrupts a call is retried.

#include <cstddef>

namespace console {

// What a read gave: count bytes, none at the end of input, or none because
// the descriptor cannot be read (closed, a directory, an I/O error).
struct ReadResult {
  std::size_t count = 0;
  bool failed = false;
};

// Reads up to size bytes into buffer, waiting until at least one has arrived.
ReadResult read_some(int file_descriptor, char* buffer, std::size_t size);

// Writes all count bytes, waiting where the reader is behind. Returns false
// when the descriptor cannot be written (broken pipe, full disk, file-size
// limit, closed descriptor, I/O error).
bool write_all(int file_descriptor, const char* bytes, std::size_t count);

}  // namespace console
