// SPDX-License-Identifier: MIT
// A standard sheet's frame in its grid, as the geodesy places it and the
// files and drawings draw it: its name and trapezoid, the CRS it is placed
// through, its corners, the grid rectangle that encloses it and the
// trapezoid's outline.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geometry/lattice.h"
#include "geometry/nomenclature.h"
#include "geometry/points.h"
#include "geometry/sheet.h"

namespace hg::geometry {

struct FrameCorner {
  GeodeticPoint place;  // on the CRS's own datum, the nearest doubles to the exact corner
  GroundPoint grid;
};

struct SheetOutline {
  NamedSheet sheet;
  std::string crs;                     // "EPSG:3334", or the CRS's name when it has no identifier
  int crsZone = 0;                     // the Gauss–Krüger zone the CRS's eastings carry; 0 for none
  bool crsAreaHoldsSheet = true;       // the CRS's area of use holds the whole enclosing rectangle
  std::array<FrameCorner, 4> corners;  // north-west, north-east, south-west, south-east
  // The extremes of the frame's meridians and parallels in the grid, and the
  // same to whole metres outward: the sheet's edges as entered.
  Sheet extremes, edges;
  // A closed ring counterclockwise from the north-west corner: down the west
  // meridian, east along the south parallel, up the east meridian and back
  // west along the north parallel, densely enough to show the parallels' bow.
  std::vector<GroundPoint> ring;
};

// Whether a point lies inside the outline's ring.
bool insideOutline(const SheetOutline& outline, GroundPoint p);

// The lattice as drawn within the sheet's frame: each course cut where it
// crosses the ring and kept only inside, the listed points outside left out.
Lattice clippedToOutline(const Lattice& lattice, const SheetOutline& outline);

}  // namespace hg::geometry
