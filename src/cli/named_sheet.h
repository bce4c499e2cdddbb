// SPDX-License-Identifier: MIT
// hypergrid-calc --sheet NAME: a standard sheet named by its nomenclature
// gives the run its edges and scale, and the files its frame.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/chart_file.h"
#include "cli/options.h"
#include "geodesy/sheet_frame.h"
#include "numeric/failure.h"

namespace hg::cli {

// Places the named sheet in its zone's grid (or the named CRS): the four edges
// become the whole metres enclosing its frame (south and west rounded down,
// north and east up), the scale the sheet's own unless --scale was given, and
// the frame is kept for the files (options.frame). A CRS of another zone than
// the sheet's is warned about on `err`.
Outcome<void> placeNamedSheet(CalcOptions& options, std::ostream& err);

// --sheet-info: the placed sheet's frame as JSON, written to `out`. Returns
// the exit status.
int writeSheetInfo(const CalcOptions& options, std::ostream& out, std::ostream& err);

// The same for a chart whose file names its sheet: its edges and scale are
// filled in and its frame returned.
Outcome<std::shared_ptr<const geometry::SheetOutline>> placeNamedChart(ChartInput& input, const std::string& crs);

// The warning for a standard sheet placed through a named CRS of another zone
// than the sheet's: the same name is then another rectangle of numbers than
// in the sheet's own zone. `byOption`: the CRS is --crs's, not a chart's own.
std::optional<Failure> otherZoneWarning(const geodesy::SheetFrame& frame, bool byOption);

}  // namespace hg::cli
