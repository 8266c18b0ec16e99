#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace korvadine::test {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// Runs the korvadine command line in this process with `args` after the program name.
inline CliRun RunKorvadine(const std::vector<std::string>& args) {
  std::vector<std::string> full{"korvadine"};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const auto& a : full) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int code = app::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Runs a shell command line (a real program, so its exit and its output are the process's own):
// the exit code, -1 when it did not exit, and what it printed on standard output (append "2>&1"
// to the line for standard error too).
struct ShellRun {
  int code;
  std::string out;
};
inline ShellRun RunShell(const std::string& line) {
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string said;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) said.append(buf, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

}  // namespace korvadine::test
