// SPDX-License-Identifier: MIT
// The drawn lines as KML 2.2 for map viewers: WGS 84, one placemark per piece
// of a line's course named by its line number, and the stations as points.
// A chart of several pairs gives each pair a folder named after it, its lines
// in its colour with its slave station, and the pair's slave, wavelength,
// first and end line and colour in the folder's description and data; the
// document's description lists every pair.
#pragma once

#include <string>

#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "output/georeference.h"

namespace hg::output {

std::string kml(const geometry::Chart& chart, const Georeference& place, const LineModel& lines = planeLines(),
                const geometry::CoverageMap* coverage = nullptr);

}  // namespace hg::output
