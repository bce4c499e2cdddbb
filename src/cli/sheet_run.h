// SPDX-License-Identifier: MIT
// One sheet run: the pairs of a master with its slaves, each derived, swept
// (or run on the true lattice) and listed into the table, and recorded into
// the sheet's chart. A run of the entries alone is the chart of one pair.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "geodesy/module.h"
#include "geometry/chart.h"
#include "grid/calculation.h"
#include "numeric/failure.h"
#include "output/points_table.h"

namespace hg::cli {

// A pair as the sheet runs it: its name and colour on the chart and its
// entries as typed.
struct SheetPair {
  std::string name, colour;
  grid::EntryTexts entries;
};

// What a sheet runs with.
struct SheetJob {
  std::vector<SheetPair> pairs;
  std::string crs;  // the sheet's CRS as named; empty for the default of its zone
  std::shared_ptr<const geometry::SheetOutline> frame;
  // A sheet of a chart file: its rows keyed by the pair, each pair named in
  // its failure. The entries alone list a single pair unnamed.
  bool ofChart = false;
  // The sheet's name in the rows' keys and the warnings, for a file of several
  // charts; empty for a file of one.
  std::string keyName;
  // The sheet's place when made beforehand; without one it is made from the
  // first pair's values for the default of the zone when `geodesy` is given.
  std::unique_ptr<geodesy::Placement> place;
  // A failure found before the run (the sheet's place or name); nothing runs.
  std::optional<Failure> failure;
};

struct SheetRun {
  geometry::Chart chart;                      // the pairs that ran, recorded
  std::vector<grid::RunValues> derived;       // each pair's, as the plane calculation derived them
  std::unique_ptr<output::LineModel> lines;   // the true model's, with --lattice ellipsoid
  std::unique_ptr<geodesy::Placement> place;  // the sheet's place, when one was made
  std::optional<grid::RunValues> last;        // the last pair's values as listed
  std::optional<Failure> failure;             // none when every pair ran
};

// Runs the sheet's pairs in turn into `table`, the first failure ending it.
// Warnings about the sheet's place go to `err` after its first pair.
SheetRun runSheet(SheetJob job, const CalcOptions& options, const geodesy::Module* geodesy,
                  output::PointsTable& table, std::ostream& err);

// The leading columns of the points table, with a `model` column after them
// when the true lattice is listed (the GIS files say it too): their names,
// or with `values` the values they take.
std::vector<std::string> modelKeys(const CalcOptions& options, std::vector<std::string> keys, bool values = false);

// The first and end line under the table as the window's panels show them
// ("Начальная 210<TAB>Конечная 814"); json carries them itself.
void writeLineCaptions(const CalcOptions& options, const grid::RunValues& values, std::ostream& err);

}  // namespace hg::cli
