// The drawn lines as GeoJSON: one LineString feature per piece of a line's
// course, in the sheet's grid metres as [easting, northing], with the line
// number as a property, so that a GIS places them in the map's own grid.
#pragma once

#include <string>

#include "geometry/lattice.h"

namespace hg::output {

std::string geoJson(const geometry::Lattice& lattice);

}  // namespace hg::output
