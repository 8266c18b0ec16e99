#pragma once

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

}  // namespace korvadine::test
