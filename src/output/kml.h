// The drawn lines as KML 2.2 for map viewers: WGS 84, one placemark per piece
// of a line's course named by its line number, and the two stations as points.
#pragma once

#include <string>

#include "geometry/lattice.h"
#include "output/georeference.h"

namespace hg::output {

std::string kml(const geometry::Lattice& lattice, const Georeference& place);

}  // namespace hg::output
