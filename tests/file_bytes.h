// SPDX-License-Identifier: MIT
// A file's bytes as written, for the tests that read back what the product
// wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace hg::testing {

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace hg::testing
