// SPDX-License-Identifier: MIT
// The run's entries and the sheet's CRS as named texts, kept in the GIS files
// so that a file says which grid it holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "geometry/lattice.h"
#include "output/georeference.h"

namespace hg::output {

// (name, text) pairs: sheet_north, sheet_south, sheet_west, sheet_east, scale,
// xa, ya, xb, yb, wavelength_km as typed, then crs (its code or name) and
// model ("plane" or "ellipsoid").
std::vector<std::pair<std::string, std::string>> runProperties(const geometry::Lattice& lattice,
                                                               const Georeference& place, const LineModel& lines);

}  // namespace hg::output
