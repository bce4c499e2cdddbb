// SPDX-License-Identifier: MIT
#include "geodesy/lattice_places.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace hg::geodesy::detail {

using geometry::GroundPoint;

std::string coordinates(double X, double Y) {
  char text[80];
  std::snprintf(text, sizeof text, "X %.10g, Y %.10g", X, Y);
  return text;
}

std::string kilometres(double metres) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0f", metres / 1000);
  return text;
}

std::optional<GeodeticPoint> geographic(const GridEllipsoid& grid, double X, double Y, std::string& reason) {
  try {
    const GeodeticPoint p = grid.toGeographic({X, Y});
    if (std::isfinite(p.lat) && std::isfinite(p.lon) && std::abs(p.lat) <= 90) return p;
    reason = "no place on the ellipsoid";
  } catch (const std::exception& e) {
    reason = e.what();
  }
  return std::nullopt;
}

GeodeticPoint station(const GridEllipsoid& grid, double X, double Y, const char* name) {
  std::string reason;
  if (auto p = geographic(grid, X, Y, reason)) return *p;
  throw OutsideGrid(std::string("Station ") + name + " (" + coordinates(X, Y) + ") lies outside the sheet's grid (" +
                    reason + "): enter the station in the grid of the sheet");
}

GeodeticPoint sheetPlace(const GridEllipsoid& grid, double X, double Y) {
  std::string reason;
  if (auto p = geographic(grid, X, Y, reason)) return *p;
  throw OutsideGrid("The sheet reaches outside its grid at " + coordinates(X, Y) + " (" + reason +
                    "): enter edges within the grid's zone");
}

std::optional<GroundPoint> gridPlace(const GridEllipsoid& grid, GeodeticPoint p) {
  try {
    const GroundPoint g = grid.toGrid(p);
    if (std::isfinite(g.X) && std::isfinite(g.Y)) return g;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace hg::geodesy::detail
