// SPDX-License-Identifier: MIT
// A standard sheet's frame in its grid: the trapezoid of a named sheet
// through the sheet's CRS (named, or the default of the sheet's zone), its
// corners and the grid rectangle that encloses it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geodesy/crs.h"
#include "geometry/nomenclature.h"

namespace hg::geodesy {

struct FrameCorner {
  double lat = 0, lon = 0;  // degrees on the CRS's own datum, the nearest doubles to the exact corner
  GroundPoint grid;
};

struct SheetFrame {
  geometry::NamedSheet sheet;
  std::string crs;                     // "EPSG:3334", or the CRS's name when it has no identifier
  int crsZone = 0;                     // the Gauss–Krüger zone the CRS's eastings carry; 0 for none
  bool crsAreaHoldsSheet = true;       // the CRS's area of use holds the whole enclosing rectangle
  std::array<FrameCorner, 4> corners;  // north-west, north-east, south-west, south-east
  // The extremes of the frame's meridians and parallels in the grid, and the
  // same to whole metres outward: the sheet's edges as entered.
  geometry::Sheet extremes, edges;
  // The outline, a closed ring counterclockwise from the north-west corner.
  std::vector<GroundPoint> ring;
};

// The frame of `sheet` through the CRS named by `crsText`, or for an empty
// text through the default CRS of the zone that holds the enclosing
// rectangle. Throws CrsError when there is none or PROJ cannot convert.
SheetFrame frameSheet(const geometry::NamedSheet& sheet, const std::string& crsText);

}  // namespace hg::geodesy
