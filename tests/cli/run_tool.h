// SPDX-License-Identifier: MIT
// hypergrid-calc run in the test's own process, its streams captured.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_tool.h"

namespace hg::cli {

// Every message the tool writes, whatever it quotes, is shown text: no
// control character but the line break and the tab, no C1 control, line separator or
// bidirectional mark, and no line over 1000 characters (and its "…").
inline void expectShownMessages(const std::string& messages) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < messages.size(); ++at) {
    const auto byte = [&](std::size_t i) {
      return i < messages.size() ? static_cast<unsigned char>(messages[i]) : 0u;
    };
    const unsigned c = byte(at);
    if (c == '\n' || c == '\t') {  // a tab parts the columns of the tool's own lines
      if (c == '\n') characters = 0;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++characters;
    ASSERT_LE(characters, 1001u) << "a line over 1000 characters:\n" << messages;
    ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "control character " << c << " at " << at << ":\n" << messages;
    ASSERT_FALSE(c == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) << "C1 control at " << at;
    ASSERT_FALSE(c == 0xD8 && byte(at + 1) == 0x9C) << "Arabic letter mark at " << at;
    if (c == 0xE2) {
      const unsigned code = (c & 0x0F) << 12 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F);
      const bool hidden = (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
                          (code >= 0x2060 && code <= 0x2069);
      ASSERT_FALSE(hidden) << "mark U+" << std::hex << code << " at " << std::dec << at << ":\n" << messages;
    }
  }
}

struct Result {
  int status;
  std::string out, err;
};

// Runs the tool with `args` (the program's name is put first); its messages
// are checked to be shown text.
inline Result run(std::vector<std::string> args) {
  args.insert(args.begin(), "hypergrid-calc");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = runCalcTool(static_cast<int>(argv.size()), argv.data(), out, err);
  expectShownMessages(err.str());
  return {status, out.str(), err.str()};
}

}  // namespace hg::cli
