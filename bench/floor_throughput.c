/* The floor of a scripted calculator session: read standard input to its end
   in large blocks, then make the write calls of the session, of the same sizes,
   and nothing else.
     floor_throughput <cycles> <sizes of one cycle's writes> <sizes of the final writes>
   Sizes are comma-separated byte counts. */
#include <stdlib.h>
#include <unistd.h>

enum { kMaxWrite = 64 * 1024 };
static char bytes[kMaxWrite];

static int write_sizes(const char* list) {
  char* end;
  for (const char* next = list; *next != '\0'; next = *end == ',' ? end + 1 : end) {
    const long size = strtol(next, &end, 10);
    if (end == next || size < 0 || size > kMaxWrite) return 1;
    if (write(1, bytes, (size_t)size) != size) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  static char block[64 * 1024];
  while (read(0, block, sizeof block) > 0) {
  }
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = 'x';
  for (long cycle = atol(argv[1]); cycle > 0; --cycle) {
    if (write_sizes(argv[2]) != 0) return 1;
  }
  return write_sizes(argv[3]);
}
