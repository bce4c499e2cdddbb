// SPDX-License-Identifier: MIT
// hypergrid-calc --crs-info: the sheet's CRS and the other systems of its
// zone, with how far apart they put the sheet's centre.
#pragma once

#include <ostream>

#include "cli/options.h"

namespace hg::cli {

// --crs-info: the sheet's CRS and its zone's others, for the entries' sheet.
int runCrsInfo(const CalcOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hg::cli
