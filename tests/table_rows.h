// SPDX-License-Identifier: MIT
// A table the product wrote (tab- or comma-separated), as rows of cells, for
// the tests that read its columns.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace hg::testing {

// Each line of `text` a row, its cells parted by `delimiter`; no quoting.
inline std::vector<std::vector<std::string>> rows(const std::string& text, char delimiter = '\t') {
  std::vector<std::vector<std::string>> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, delimiter);) cells.push_back(cell);
    out.push_back(cells);
  }
  return out;
}

}  // namespace hg::testing
