// SPDX-License-Identifier: MIT
// The sheets every model is checked on: 70 x 100 km at 1:100000 around the
// default stations A (5470000, 4280000) and B (5390000, 4410000) or their
// mirror image, placed about the stations in each way that matters.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "grid/fake_window.h"

namespace hg::grid::testing {

struct Geometry {
  const char* name;
  std::array<std::string, 10> entries;
};

inline const Geometry kGeometries[] = {
    {"defaults", kDefaultEntries},
    {"A south of B",
     {"5600000", "5530000", "4300000", "4400000", "100000", "5390000", "4280000", "5470000", "4410000", "0.18"}},
    {"sheet left of the line from B to A",
     {"5370000", "5300000", "4200000", "4300000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"}},
    {"sheet straddling the line from B to A beyond A",
     {"5550000", "5480000", "4170000", "4270000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"}},
    {"A on the sheet",
     {"5510000", "5440000", "4250000", "4350000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"}},
    {"A facing the middle of the south edge",
     {"5600000", "5530000", "4230000", "4330000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"}},
};

inline void PrintTo(const Geometry& g, std::ostream* os) { *os << g.name; }

}  // namespace hg::grid::testing
