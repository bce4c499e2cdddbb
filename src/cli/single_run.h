// SPDX-License-Identifier: MIT
// One run of the entries without a chart file: the plane sweep or the true
// model, into the table and the files.
#pragma once

#include <ostream>

#include "cli/options.h"

namespace hg::cli {

// One run of the entries: derived first; the sheet's place from the named
// CRS, checked against this sheet, or from the default of its zone; then the
// sweep into the table.
int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hg::cli
