// SPDX-License-Identifier: MIT
// hypergrid-calc --sheet NAME: a standard sheet named by its nomenclature
// gives the run its edges and scale, and the files its frame.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli/chart_file.h"
#include "cli/options.h"

namespace hg::cli {

// Places the named sheet in its zone's grid (or the named CRS): the four edges
// become the whole metres enclosing its frame (south and west rounded down,
// north and east up), the scale the sheet's own unless --scale was given, and
// the frame is kept for the files. With --sheet-info the sheet's frame is
// written to `out` as JSON instead. Returns the exit status to end with, or -1
// to go on with the run.
int placeNamedSheet(CalcOptions& options, std::ostream& out, std::ostream& err);

// The same for a chart whose file names its sheet: its edges and scale are
// filled in and `frame` set. Returns an empty string or the message.
std::string placeNamedChart(ChartInput& input, const std::string& crs,
                            std::shared_ptr<const geometry::SheetOutline>& frame);

}  // namespace hg::cli
