// SPDX-License-Identifier: MIT
// A standard sheet's frame as the files and drawings draw it: its name and
// trapezoid, and the trapezoid's outline in the sheet's grid.
#pragma once

#include <vector>

#include "geometry/lattice.h"
#include "geometry/nomenclature.h"

namespace hg::geometry {

struct SheetOutline {
  NamedSheet sheet;
  // A closed ring counterclockwise from the north-west corner: down the west
  // meridian, east along the south parallel, up the east meridian and back
  // west along the north parallel, densely enough to show the parallels' bow.
  std::vector<GroundPoint> ring;
  GroundPoint corners[4];  // north-west, north-east, south-west, south-east
};

// Whether a point lies inside the outline's ring.
bool insideOutline(const SheetOutline& outline, GroundPoint p);

// The lattice as drawn within the sheet's frame: each course cut where it
// crosses the ring and kept only inside, the listed points outside left out.
Lattice clippedToOutline(const Lattice& lattice, const SheetOutline& outline);

}  // namespace hg::geometry
