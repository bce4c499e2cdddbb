// A drawn line's course as a GIS draws it: straight segments between vertices
// on the line. Vertices are added along the line until no segment's midpoint
// (in longitude and latitude for the WGS 84 files, in grid metres for the
// Shapefile) lies more than 5 cm on the ground from the line.
#pragma once

#include <vector>

#include "geometry/lattice.h"
#include "output/georeference.h"

namespace hg::output {

// The most a straight segment between two WGS 84 vertices strays from its
// line, in metres on the ground.
inline constexpr double kGisSegmentToleranceM = 0.05;

// How far beyond the sheet's edges, in metres, a vertex may lie.
inline constexpr double kOnSheetMarginM = 0.001;

// One piece of line G's course, densified, in WGS 84: every vertex on the
// line and on the sheet (within kOnSheetMarginM), however near the stations. A course that crosses
// the antimeridian is cut there into parts (RFC 7946, 3.1.9): the cut point,
// on the line, ends one part at longitude 180 (or -180) and starts the next at
// -180 (or 180); a course that does not cross it is one part.
std::vector<std::vector<Wgs84Point>> gisCourse(const geometry::Lattice& lattice, grid::Single G,
                                               const std::vector<geometry::GroundPoint>& piece,
                                               const Georeference& place, const LineModel& lines = planeLines());

// The same piece in the sheet's grid metres, for the Shapefile.
std::vector<geometry::GroundPoint> gridCourse(const geometry::Lattice& lattice, grid::Single G,
                                              const std::vector<geometry::GroundPoint>& piece,
                                              const LineModel& lines = planeLines());

}  // namespace hg::output
