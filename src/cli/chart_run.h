// SPDX-License-Identifier: MIT
// hypergrid-calc --chart FILE: each chart of the file, a sheet with its
// pairs, run in turn; its pairs' points into one table, or with --fix the
// crossings of the readings.
#pragma once

#include <ostream>

#include "cli/options.h"

namespace hg::cli {

// Runs the charts of options.chart. A sheet that fails is reported and the
// others still run. With a chart of one sheet, the patterns of --gpx and
// --output are filled in `options`. Returns the exit status.
int runCharts(CalcOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hg::cli
