/* Runs a program a number of times, each with standard input from a file and
   standard output to a file, and prints one line: wall time per run in
   nanoseconds, processor time (user and system) per run in nanoseconds, and
   the largest peak resident size of a run in KiB. This process is small, so
   the peak is the program's own.
     spawn_timer <runs> <input file> <output file> <program> [arguments...] */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static long long nanoseconds(struct timeval t) { return (long long)t.tv_sec * 1000000000 + t.tv_usec * 1000LL; }

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const long runs = atol(argv[1]);
  long long processor_ns = 0;
  long peak_kib = 0;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long run = 0; run < runs; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    if (posix_spawn(&pid, argv[4], &actions, NULL, argv + 4, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return 1;
    processor_ns += nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
    if (usage.ru_maxrss > peak_kib) peak_kib = usage.ru_maxrss;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long wall_ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  printf("%lld %lld %ld\n", wall_ns / runs, processor_ns / runs, peak_kib);
  return 0;
}
