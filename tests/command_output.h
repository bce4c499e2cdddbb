// SPDX-License-Identifier: MIT
// What an independent command-line program (ogrinfo, projinfo, pdfinfo, …)
// prints, for the tests that hold the product against it.
#pragma once

#include <cstdio>
#include <string>

namespace hg::testing {

// The command's standard output and error together; empty when it cannot be
// started.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

}  // namespace hg::testing
