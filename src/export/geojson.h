// The drawn lines as GeoJSON: one LineString feature per piece of a line's
// course, in the sheet's grid metres as [easting, northing], with the line
// number as a property, so that a GIS places them in the map's own grid.
#pragma once

#include <string>

#include "grid/lattice.h"

namespace hg::exporting {

std::string geoJson(const grid::Lattice& lattice);

}  // namespace hg::exporting
