/* The floor of one typed-ahead run: read standard input to its end in large
   blocks, write the given bytes in one write call, exit. A program that reads
   the same input and writes the same bytes can do no less.
     floor_dialogue <bytes to write> */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[64 * 1024];
  while (read(0, block, sizeof block) > 0) {
  }
  if (argc > 1) {
    const size_t length = strlen(argv[1]);
    if (write(1, argv[1], length) != (ssize_t)length) return 1;
  }
  return 0;
}
