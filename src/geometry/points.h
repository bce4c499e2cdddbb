// SPDX-License-Identifier: MIT
// The three kinds of place the program handles, one type each, so that a
// place on one cannot be taken for a place on another: grid metres, degrees
// on the grid's own datum, and WGS 84 degrees.
#pragma once

namespace hg::geometry {

// A point on the ground in grid metres: X northing, Y easting.
struct GroundPoint {
  double X = 0;
  double Y = 0;
};

// Latitude and longitude in degrees on the grid's own ellipsoid and datum
// (the projected system's base geodetic system, no datum shift), north and
// east positive.
struct GeodeticPoint {
  double lat = 0;
  double lon = 0;
};

// Latitude and longitude in degrees on WGS 84, north and east positive: what
// the GIS files hold.
struct Wgs84Point {
  double lat = 0;
  double lon = 0;
};

}  // namespace hg::geometry
