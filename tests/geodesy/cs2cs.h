// SPDX-License-Identifier: MIT
// PROJ's own cs2cs as the independent reference of the tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace hg::geodesy {

// The pairs cs2cs prints for the given input pairs, in each system's own axis order;
// empty when cs2cs is not installed.
inline std::vector<std::array<double, 2>> cs2cs(const std::string& from, const std::string& to,
                                                const std::vector<std::array<double, 2>>& input) {
  if (std::system("command -v cs2cs >/dev/null 2>&1") != 0) return {};
  // The points go through a file: a command line holds only so much.
  // One file per process and call: tests run side by side as processes.
  static int calls = 0;
  const std::string input_file = ::testing::TempDir() + "cs2cs_input." + std::to_string(::getpid()) + "." +
                                 std::to_string(++calls) + ".txt";
  {
    std::ofstream file(input_file);
    file.precision(17);
    for (const auto& p : input) file << p[0] << ' ' << p[1] << '\n';
  }
  const std::string command = "cs2cs -f %.10f " + from + ' ' + to + " < '" + input_file + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  std::remove(input_file.c_str());
  std::istringstream lines(output);
  std::vector<std::array<double, 2>> result;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::array<double, 2> pair{};
    if (!(fields >> pair[0] >> pair[1])) {
      ADD_FAILURE() << "cs2cs printed: " << output;
      return {};
    }
    result.push_back(pair);
  }
  EXPECT_EQ(result.size(), input.size()) << output;
  return result;
}

}  // namespace hg::geodesy
