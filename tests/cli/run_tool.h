// SPDX-License-Identifier: MIT
// hypergrid-calc run in the test's own process, its streams captured.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_tool.h"

namespace hg::cli {

struct Result {
  int status;
  std::string out, err;
};

// Runs the tool with `args` (the program's name is put first).
inline Result run(std::vector<std::string> args) {
  args.insert(args.begin(), "hypergrid-calc");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = runCalcTool(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

}  // namespace hg::cli
