// SPDX-License-Identifier: MIT
// The example chain of the documentation (docs/examples/chain.json), read as
// the command line reads a chart file, each pair computed as the window
// computes it.
#pragma once

#include <string>

#include "geometry/chart.h"
#include "grid/fake_window.h"
#include "output/chart_file.h"

namespace hg::testing {

// The chain at its own scale, or at `scale` when one is given.
inline geometry::Chart exampleChain(const std::string& scale = {}) {
  const output::ChartInput input = output::readCharts(HYPERGRID_EXAMPLES "/chain.json").front();
  geometry::Chart chart;
  chart.namedPairs = true;
  for (std::size_t n = 0; n < input.slaves.size(); ++n) {
    grid::EntryTexts entries = input.entries(n);
    if (!scale.empty()) entries[grid::Entry::Scale] = scale;
    const output::SlaveInput& slave = input.slaves[n];
    chart.pairs.push_back({slave.name.empty() ? geometry::slaveName(n) : slave.name,
                           slave.colour.empty() ? geometry::pairColour(n) : slave.colour,
                           grid::testing::latticeOf(entries)});
  }
  return chart;
}

}  // namespace hg::testing
