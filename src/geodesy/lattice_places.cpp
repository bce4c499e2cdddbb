// SPDX-License-Identifier: MIT
#include "geodesy/lattice_places.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace hg::geodesy::detail {

using geometry::GroundPoint;

// The %.10g format keeps up to ten significant digits, enough for whole metres of any grid
// coordinate, so 5600000.25 prints as "5600000.25" and 4300000 as "4300000".
std::string coordinates(double X, double Y) {
  char text[80];
  std::snprintf(text, sizeof text, "X %.10g, Y %.10g", X, Y);
  return text;
}

std::string kilometres(double metres) {
  char text[40];
  // The %.0f format rounds to the nearest whole kilometre with no unit, so 12400 metres gives
  // "12".
  std::snprintf(text, sizeof text, "%.0f", metres / 1000);
  return text;
}

std::optional<GeodeticPoint> geographic(const GridEllipsoid& grid, double X, double Y,
                                        std::optional<Failure>& reason) {
  try {
    const GeodeticPoint p = grid.toGeographic({X, Y});
    // A projection may return a non-finite value or a latitude beyond the poles instead of
    // throwing; such results are refused as TrueNoPlace rather than returned.
    if (std::isfinite(p.lat) && std::isfinite(p.lon) && std::abs(p.lat) <= 90) return p;
    reason = Failure(FailureCode::TrueNoPlace);
  } catch (const FailureError& e) {
    reason = e.failure();
  } catch (const std::exception& e) {
    reason = Failure(FailureCode::Reported, {Quoted::message(e.what())});
  }
  // Every path that reaches this line has set reason, which station and sheetPlace rely on when
  // they read *reason.
  return std::nullopt;
}

GeodeticPoint station(const GridEllipsoid& grid, double X, double Y, const char* name) {
  std::optional<Failure> reason;
  if (auto p = geographic(grid, X, Y, reason)) return *p;
  // The failure names the station, then its grid coordinates, and carries the projection's own
  // reason as its last argument.
  throw OutsideGrid(Failure(FailureCode::TrueStationOutsideGrid,
                            {FailureArgument::own(name), FailureArgument::own(coordinates(X, Y)), *reason}));
}

GeodeticPoint sheetPlace(const GridEllipsoid& grid, double X, double Y) {
  std::optional<Failure> reason;
  if (auto p = geographic(grid, X, Y, reason)) return *p;
  throw OutsideGrid(Failure(FailureCode::TrueSheetOutsideGrid, {FailureArgument::own(coordinates(X, Y)), *reason}));
}

std::optional<GroundPoint> gridPlace(const GridEllipsoid& grid, GeodeticPoint p) {
  try {
    const GroundPoint g = grid.toGrid(p);
    // A non-finite result and any exception both give nothing, and the exception's message is
    // dropped.
    if (std::isfinite(g.X) && std::isfinite(g.Y)) return g;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace hg::geodesy::detail
