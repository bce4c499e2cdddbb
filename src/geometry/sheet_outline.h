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

}  // namespace hg::geometry
