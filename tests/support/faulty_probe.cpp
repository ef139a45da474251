// A program with the faults that a session table must see: it copies its
// input after the first line to its output, and does what the first line
// names: "faithful" nothing more; "stray message" also writes a line to
// standard error; "failing" ends with status 1; "short" leaves out the last
// line.

#include <cstdio>
#include <string>

int main() {
  std::string fault;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) fault += static_cast<char>(c);
  std::string rest;
  for (int c = std::getchar(); c != EOF; c = std::getchar()) rest += static_cast<char>(c);
  if (fault == "short") rest.erase(rest.rfind('\n', rest.size() - 2) + 1);
  std::fputs(rest.c_str(), stdout);
  if (fault == "stray message") std::fputs("faulty_probe: a stray message\n", stderr);
  return fault == "failing" ? 1 : 0;
}
