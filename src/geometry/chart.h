// SPDX-License-Identifier: MIT
// A chart: the lattices of several station pairs of one chain on one sheet,
// each pair in its own colour with its own name, so that a position is read
// where two lattices cross.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/lattice.h"
#include "geometry/sheet_outline.h"

namespace hg::geometry {

struct ChartPair {
  std::string name;    // the slave's name: "ВЩ1", "ВЩ2", … unless named
  std::string colour;  // "#rrggbb"
  Lattice lattice;     // the run of the master with this slave
};

struct Chart {
  std::vector<ChartPair> pairs;  // in the order they joined
  // Whether the files name each row's pair: a chart read from a file always
  // does, one built in the window once it holds more than one pair.
  bool namedPairs = false;
  // The standard sheet's frame when the sheet was named by its nomenclature.
  std::shared_ptr<const SheetOutline> frame;

  bool showsPairs() const { return namedPairs || pairs.size() > 1; }
};

// The colour of the n-th pair (from 0): red, green and purple as on the
// classic charts, then further distinct colours, repeating after the last.
std::string pairColour(std::size_t n);

// The name of the n-th slave (from 0): "ВЩ1", "ВЩ2", …
std::string slaveName(std::size_t n);

// Both runs were made for the same sheet: the same four edges and scale.
bool sameSheet(const grid::RunValues& a, const grid::RunValues& b);

// A chart of one run, as a file of a single pair is written.
Chart singlePair(Lattice lattice);

// Adds a completed run to the chart as the window does: a run for another
// sheet starts a new chart, a run for a pair already on the chart (the same
// two stations) replaces it, any other joins it as the next slave. Returns the
// run's place among the chart's pairs.
std::size_t addRun(Chart& chart, Lattice lattice);

}  // namespace hg::geometry
