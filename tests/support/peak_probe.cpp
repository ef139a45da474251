// Starts a program as its own child and reports the child's peak resident
// size on file descriptor 3. A test process cannot measure that itself: a
// forked child's peak includes every page it shared with its parent, and a
// test process is large. This probe is small, so the program's figure is its
// own plus a small constant.
//   peak_probe <program, looked up in PATH without a slash> <its argument vector, argv[0] first>...
// Exits as the program did; a program ended by a signal ends the probe by the
// same signal.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  const pid_t pid = ::fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    ::close(3);
    ::execvp(argv[1], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
  }
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%ld\n", usage.ru_maxrss);
  // Where nobody asked for the figure, file descriptor 3 is not open.
  [[maybe_unused]] const ssize_t written = ::write(3, line, static_cast<std::size_t>(length));
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
