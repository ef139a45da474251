#pragma once
// Reading and writing a file descriptor that the program shares with the
// process that started it. The parent may have left it non-blocking, and the
// program changes no mode of it: where nothing can be read or written yet,
// these wait until something can, instead of taking that for the end or for
// an error. A signal that interrupts a call is retried.

#include <cstddef>

namespace console {

// Reads up to size bytes into buffer, waiting until at least one has arrived.
// Returns how many were read, or 0 at the end of input; an unreadable
// descriptor ends the input too.
std::size_t read_some(int file_descriptor, char* buffer, std::size_t size);

// Writes all count bytes, waiting where the reader is behind. Returns false
// when the descriptor cannot be written (broken pipe, full disk, file-size
// limit, closed descriptor, I/O error).
bool write_all(int file_descriptor, const char* bytes, std::size_t count);

}  // namespace console
