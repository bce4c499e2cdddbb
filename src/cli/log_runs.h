// SPDX-License-Identifier: MIT
// A log run on a chart's sheet: the fixes of a log of reading sets
// (--fixes), or what a receiver reads at a list of points (--readings), row
// by row as the log is read, in either model; with --gpx the stations and the
// fixes (or points) as GPX.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "geodesy/module.h"
#include "grid/calculation.h"
#include "output/geopackage.h"

namespace hg::cli {

// What the chart's run made of its sheet.
struct LogSheet {
  std::string name;                                // the chart's, for the GPX
  std::vector<std::string> pairs;                  // each pair's name
  std::vector<grid::RunValues> derived;            // each pair's values
  const geodesy::Placement* place = nullptr;       // the sheet's place, when an option needs it
  std::vector<output::PointRow>* fixes = nullptr;  // the first fix of each set kept here, when given
  std::string keyName;                             // set to the log's key column's name
};

// Runs options.fixes or options.readingsAt. A line that cannot be read (or
// gives no fix) is reported on `err` with its number and gives no row; the
// others go on. Returns 0, or 1 when any line or the GPX failed.
int runLog(const CalcOptions& options, LogSheet& sheet, std::ostream& out, std::ostream& err);

}  // namespace hg::cli
