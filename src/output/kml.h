// The drawn lines as KML 2.2 for map viewers: WGS 84, one placemark per piece
// of a line's course named by its line number (in its pair's colour on a chart
// of several pairs), and the stations as points.
#pragma once

#include <string>

#include "geometry/chart.h"
#include "output/georeference.h"

namespace hg::output {

std::string kml(const geometry::Chart& chart, const Georeference& place, const LineModel& lines = planeLines());

}  // namespace hg::output
