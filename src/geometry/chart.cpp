// SPDX-License-Identifier: MIT
#include "geometry/chart.h"

namespace hg::geometry {

std::string pairColour(std::size_t n) {
  static const char* const kColours[] = {"#d01c1c", "#1a8f2e", "#7b2f9e", "#1f5fa8",
                                         "#e07b00", "#008b8b", "#8b4513", "#c71585"};
  // Indexed by n modulo the table's size, so pair 8 takes the first colour again.
  return kColours[n % std::size(kColours)];
}

std::string slaveName(std::size_t n) { return "ВЩ" + std::to_string(n + 1); }

bool sameSheet(const grid::RunValues& a, const grid::RunValues& b) {
  // Exact comparison of the stored values: edges or scale differing in any bit count as another
  // sheet.
  return a.Xn == b.Xn && a.Xs == b.Xs && a.Yw == b.Yw && a.Ye == b.Ye && a.c == b.c;
}

Chart singlePair(Lattice lattice) {
  Chart chart;
  chart.pairs.push_back({slaveName(0), pairColour(0), std::move(lattice)});
  return chart;
}

std::size_t addRun(Chart& chart, Lattice lattice) {
  const grid::RunValues& v = lattice.values;
  // A run for another sheet replaces the whole chart, so its frame and namedPairs go back to their
  // defaults.
  if (chart.pairs.empty() || !sameSheet(chart.pairs.front().lattice.values, v)) {
    chart = singlePair(std::move(lattice));
    return 0;
  }
  for (std::size_t n = 0; n < chart.pairs.size(); ++n) {
    const grid::RunValues& p = chart.pairs[n].lattice.values;
    // Pairs match by the two stations alone, so a rerun with another wavelength replaces its pair
    // in place.
    if (p.Xa == v.Xa && p.Ya == v.Ya && p.Xb == v.Xb && p.Yb == v.Yb) {
      chart.pairs[n].lattice = std::move(lattice);
      return n;
    }
  }
  // A new pair's index sets its name and colour, so both follow joining order.
  const std::size_t n = chart.pairs.size();
  chart.pairs.push_back({slaveName(n), pairColour(n), std::move(lattice)});
  return n;
}

}  // namespace hg::geometry
