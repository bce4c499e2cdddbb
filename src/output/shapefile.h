// SPDX-License-Identifier: MIT
// The drawn lines as an ESRI Shapefile in the sheet's own grid, for CAD and
// GIS users who work in the map's grid: polylines in grid metres, easting
// first as GIS expects, `line` and `piece` fields (and `pair` on a chart of
// several pairs, as wide as the longest name), and the CRS in the .prj.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/chart.h"
#include "numeric/failure.h"
#include "output/georeference.h"

namespace hg::output {

// The files of the Shapefile whose main file is `path` (".shp" is added when
// it does not end so): each file's path and its bytes, or the failure when
// shapelib fails (its own words) or cannot make the files. Each course is the line itself, densified like the
// GeoJSON's: every vertex on the line, no chord more than 5 cm from it.
Outcome<std::map<std::string, std::string>> shapefile(const geometry::Chart& chart, const Georeference& place,
                                                      const std::string& path,
                                                      const LineModel& lines = planeLines());

// The files a Shapefile named `path` is written as, the main file first: a
// name ending in ".shp" in any case ("s.SHP") is the main file itself and its
// parts take the extension's case (s.SHX, s.DBF …); any other name gets
// ".shp", ".shx" … added.
inline std::vector<std::string> shapefileParts(const std::string& path) {
  const std::string_view end = path.size() >= 4 ? std::string_view(path).substr(path.size() - 4) : "";
  const bool named = end.size() == 4 && end[0] == '.' && (end[1] | 0x20) == 's' && (end[2] | 0x20) == 'h' &&
                     (end[3] | 0x20) == 'p';
  const bool upper = named && end == ".SHP";
  const std::string base = named ? path.substr(0, path.size() - 4) : path;
  std::vector<std::string> parts;
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
    std::string part = extension;
    if (upper) {
      for (char& c : part) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
    parts.push_back(base + part);
  }
  return parts;
}

// A name as a text field of the Shapefile holds it: at most 254 bytes, cut
// only between UTF-8 characters. The field is as wide as the longest.
std::string_view shapefileText(std::string_view text);

}  // namespace hg::output
