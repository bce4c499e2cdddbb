// SPDX-License-Identifier: MIT
// The drawn lines as an ESRI Shapefile in the sheet's own grid, for CAD and
// GIS users who work in the map's grid: polylines in grid metres, easting
// first as GIS expects, `line` and `piece` fields (and `pair` on a chart of
// several pairs, as wide as the longest name), and the CRS in the .prj.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "geometry/chart.h"
#include "output/georeference.h"

namespace hg::output {

// The files of the Shapefile whose main file is `path` (".shp" is added when
// it does not end so): each file's path and its bytes. Empty, with `error`
// set, when shapelib fails. Each course is the line itself, densified like the
// GeoJSON's: every vertex on the line, no chord more than 5 cm from it.
std::map<std::string, std::string> shapefile(const geometry::Chart& chart, const Georeference& place,
                                             const std::string& path, std::string& error,
                                             const LineModel& lines = planeLines());

// A name as a text field of the Shapefile holds it: at most 254 bytes, cut
// only between UTF-8 characters. The field is as wide as the longest.
std::string_view shapefileText(std::string_view text);

}  // namespace hg::output
