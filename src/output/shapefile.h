// The drawn lines as an ESRI Shapefile in the sheet's own grid, for CAD and
// GIS users who work in the map's grid: polylines in grid metres, easting
// first as GIS expects, `line` and `piece` fields (and `pair` on a chart of
// several pairs), and the CRS in the .prj.
#pragma once

#include <map>
#include <string>

#include "geometry/chart.h"
#include "output/georeference.h"

namespace hg::output {

// The files of the Shapefile whose main file is `path` (".shp" is added when
// it does not end so): each file's path and its bytes. Empty, with `error`
// set, when shapelib fails.
std::map<std::string, std::string> shapefile(const geometry::Chart& chart,
                                             const Georeference& place, const std::string& path,
                                             std::string& error);

}  // namespace hg::output
