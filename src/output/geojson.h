// SPDX-License-Identifier: MIT
// The drawn lines as GeoJSON (RFC 7946): WGS 84 longitude and latitude with 7
// decimals, one LineString feature per piece of a line's course, densified so
// that a GIS's straight segments stay within 5 cm of the line. Each feature
// carries its line number and piece (and pair, on a chart of several), the
// run's entries and the sheet's CRS.
#pragma once

#include <string>

#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "output/georeference.h"

namespace hg::output {

std::string geoJson(const geometry::Chart& chart, const Georeference& place, const LineModel& lines = planeLines(),
                    const geometry::CoverageMap* coverage = nullptr);

}  // namespace hg::output
