// SPDX-License-Identifier: MIT
// The two-range fix on the ellipsoid: where the geodesic circle of range Da
// about station A (ВМ) meets the geodesic circle of range Db about station B
// (ВЩ). Ranges are geodesic distances in metres on the grid's ellipsoid.
//
// A point at range Da from A is reached from A along the geodesic of azimuth
// alpha = Tab -/+ theta, where Tab is the azimuth at A towards B and theta in
// [0, 180] degrees; its range from B grows from |Da - s(A, B)| at theta = 0 to
// Da + s(A, B) at theta = 180 (triangle inequality). The circles therefore meet
// exactly when |Da - s(A, B)| <= Db <= Da + s(A, B), as in the plane, once on
// each side of the line through the stations. Each crossing is found by
// Newton's method on h = sin^2(theta / 2), started from the law of cosines of
// a sphere of the local radius, kept inside a bracket, and ended when the
// range from B holds to 0.1 mm; the range from A holds by construction.
#pragma once

#include <GeographicLib/Geodesic.hpp>

#include <optional>

#include "geometry/points.h"
#include "numeric/failure.h"

namespace hg::geodesy {

// Places on the ellipsoid: degrees on the grid's own datum.
using geometry::GeodeticPoint;

// Base of the failures of the lattice on the ellipsoid: a failure of the
// catalogue, carried inside the floor; what() is its English words.
class GeodesyError : public FailureError {
 public:
  using FailureError::FailureError;
};

// Stations that coincide, or lie so far apart (towards opposite ends of the
// earth) that their ranges are no longer those of unique shortest geodesics;
// also a sheet that far from the stations.
class StationsRefused : public GeodesyError {
 public:
  using GeodesyError::GeodesyError;
};

// A crossing that did not settle to 0.1 mm within its allowance of geodesic
// solutions.
class NoConvergence : public GeodesyError {
 public:
  using GeodesyError::GeodesyError;
};

// Right or left of the line from B to A, seen north up.
enum class Side { Right, Left };

struct TrueCrossing {
  GeodeticPoint at;
  Side side = Side::Right;
  int inverses = 0;  // geodesic inverse solutions it took
};

// The crossings of one fix, right-hand first. count is 0 when the circles do
// not meet, 1 when they touch (on the line through the stations), else 2.
struct TrueCrossings {
  int count = 0;
  TrueCrossing point[2];
};

// Ranges measured to the stations from one place.
struct Ranges {
  double fromA = 0;     // s(P, A), m
  double fromB = 0;     // s(P, B), m
  double azimuthA = 0;  // azimuth at A towards P, degrees
  Side side = Side::Right;
};

// A crossing's ranges hold to 0.1 mm.
inline constexpr double kRangeTolerance = 1e-4;  // m

// The longest range, baseline plus a station's range to the sheet, for which
// every geodesic used is the unique shortest one on any ellipsoid of the
// earth's size (about 20 000 km is half a meridian).
inline constexpr double kMaxRangeSum = 18'000'000;  // m

// The two stations on the ellipsoid and the fix between their range circles.
// Const and safe to share between threads.
class TrueFix {
 public:
  // Throws GeodesyError for an ellipsoid GeographicLib refuses,
  // StationsRefused for coinciding stations (less than 1 mm apart) or stations
  // more than kMaxRangeSum apart. maxInverses is the allowance per crossing.
  TrueFix(double a, double f, GeodeticPoint A, GeodeticPoint B, int maxInverses = 10);

  const GeographicLib::Geodesic& geodesic() const { return geodesic_; }
  GeodeticPoint stationA() const { return A_; }
  GeodeticPoint stationB() const { return B_; }
  double baseline() const { return baseline_; }    // s(A, B), m
  double azimuthAB() const { return azimuthAB_; }  // at A towards B, degrees

  // How far the ellipsoid took the last crossings of a line from the sphere's
  // first estimate; it changes slowly along the line, so the next crossing on
  // the same side starts nearer: by the last two, where the crossings come in
  // even steps, else by the last alone.
  struct Continuation {
    bool evenSteps = true;
    double last = 0, before = 0;
    int known = 0;
  };

  // The crossing on one side for ranges Da and Db (m); nothing when the
  // circles do not meet (or a range is negative). A touching crossing is
  // returned for either side. Throws NoConvergence.
  std::optional<TrueCrossing> crossing(double Da, double Db, Side side, Continuation* along = nullptr) const;

  // Both crossings, right-hand first.
  TrueCrossings fix(double Da, double Db) const;

  // The ranges of a place from both stations (two inverse solutions) and its
  // side of the line from B to A.
  Ranges ranges(GeodeticPoint p) const;

 private:
  enum class Meeting { None, Touch, Two };
  Meeting meeting(double Da, double Db, bool& far) const;
  TrueCrossing touching(double Da, bool far) const;

  GeographicLib::Geodesic geodesic_;
  GeodeticPoint A_, B_;
  double baseline_ = 0;
  double azimuthAB_ = 0;
  double radius_ = 0;  // Gaussian radius of curvature midway between the stations
  int maxInverses_ = 10;
};

}  // namespace hg::geodesy
