// SPDX-License-Identifier: MIT
// A drawn line's course as a GIS draws it: straight segments between vertices
// on the line. Vertices are added along the line until no segment's midpoint
// (in longitude and latitude for the WGS 84 files, in grid metres for the
// Shapefile) lies more than 5 cm on the ground from the line.
#pragma once

#include <string>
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

// A line or ring in WGS 84 cut where it crosses the antimeridian, as the
// lattice's courses are (RFC 7946, 3.1.9): longitudes made continuous along
// it, every part on one side, the cut point (interpolated between the two
// vertices either side, which lie close on a frame or contour) at 180 on the
// eastern part and -180 on the western. A line gives its parts in order; a
// ring gives one closed ring per side it reaches. Nothing crossing: the input
// as it is, as one part.
std::vector<std::vector<Wgs84Point>> cutLineAtAntimeridian(const std::vector<Wgs84Point>& line);
std::vector<std::vector<Wgs84Point>> cutRingAtAntimeridian(const std::vector<Wgs84Point>& ring);

// A polygon (outer ring, then holes) cut the same way: one polygon per side,
// each hole's parts with the outer part on their side.
std::vector<std::vector<std::vector<Wgs84Point>>> cutPolygonAtAntimeridian(
    const std::vector<std::vector<Wgs84Point>>& rings);

// The positions as GeoJSON writes them, "[lon,lat],[lon,lat]…", and as KML
// does, "lon,lat,0 lon,lat,0 …".
std::string geoJsonPositions(const std::vector<Wgs84Point>& points);
std::string kmlPositions(const std::vector<Wgs84Point>& points);

}  // namespace hg::output
