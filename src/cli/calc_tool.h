// SPDX-License-Identifier: MIT
// hypergrid-calc: the window's calculation from the command line.
#pragma once

#include <ostream>

namespace hg::cli {

// Runs the tool with the given arguments. Points go to `out`, messages to
// `err`. Returns the exit status: 0 done, 1 the calculation failed (its
// message on `err`, the points listed before it kept), a file could not be
// written or `out` could not be written, 2 a usage error.
int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace hg::cli
