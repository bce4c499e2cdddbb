// SPDX-License-Identifier: MIT
// The window program's own options, answered before any window or display is
// touched: --help and --version print and end the program.
#pragma once

#include <optional>
#include <ostream>

namespace hg::app {

// The exit status when the arguments ask only for a text (--help, -h,
// --version), which is then printed on `out`; nothing when the window is to
// open. Arguments after "--" are no options; others are left to Qt.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out);

}  // namespace hg::app
