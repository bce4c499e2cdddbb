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
#include "geometry/sheet_outline.h"

namespace hg::geodesy {

using geometry::FrameCorner;
using SheetFrame = geometry::SheetOutline;

// The frame of `sheet` through the CRS named by `crsText`, or for an empty
// text through the default CRS of the zone that holds the enclosing
// rectangle. Throws CrsError when there is none or PROJ cannot convert.
SheetFrame frameSheet(const geometry::NamedSheet& sheet, const std::string& crsText);

}  // namespace hg::geodesy
