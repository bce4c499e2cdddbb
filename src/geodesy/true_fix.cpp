// SPDX-License-Identifier: MIT
#include "geodesy/true_fix.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace hg::geodesy {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180;  // one degree in radians

// Circles whose gap is at most this are taken as touching: the touching point
// on the line through the stations then holds both ranges within half of
// kRangeTolerance, where the two crossings would be too close to tell apart
// by their ranges.
constexpr double kTouch = kRangeTolerance / 2;  // m

// Stations closer than this are one station.
constexpr double kCoincide = 1e-3;  // m

// sin^2(p / 2) - sin^2(q / 2), without the cancellation of the difference.
double haversineDifference(double p, double q) { return std::sin((p - q) / 2) * std::sin((p + q) / 2); }

// Degrees into (-180, 180].
double normalized(double degrees) {
  double d = std::remainder(degrees, 360.0);
  if (d <= -180) d += 360;
  return d;
}

std::string kilometres(double metres) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", metres / 1000);
  return text;
}

GeographicLib::Geodesic makeGeodesic(double a, double f) {
  try {
    return GeographicLib::Geodesic(a, f);
  } catch (const std::exception& e) {
    char axis[40], flattening[40];
    std::snprintf(axis, sizeof axis, "%.10g", a);
    std::snprintf(flattening, sizeof flattening, "%.10g", f);
    throw GeodesyError(
        Failure(FailureCode::TrueEllipsoidInvalid,
                {FailureArgument::own(axis), FailureArgument::own(flattening), Quoted::message(e.what())}));
  }
}

void checkPlace(GeodeticPoint p, const char* station) {
  if (!(std::isfinite(p.lat) && std::isfinite(p.lon) && std::abs(p.lat) <= 90)) {
    throw GeodesyError(Failure(FailureCode::TrueStationNoPlace, {FailureArgument::own(station)}));
  }
}

}  // namespace

TrueFix::TrueFix(double a, double f, GeodeticPoint A, GeodeticPoint B, int maxInverses)
    : geodesic_(makeGeodesic(a, f)), A_(A), B_(B), maxInverses_(maxInverses) {
  checkPlace(A, "ВМ");
  checkPlace(B, "ВЩ");
  double azimuthAtB = 0;
  geodesic_.Inverse(A.lat, A.lon, B.lat, B.lon, baseline_, azimuthAB_, azimuthAtB);
  if (!(baseline_ >= kCoincide)) {
    throw StationsRefused(Failure(FailureCode::TrueStationsCoincide));
  }
  if (baseline_ > kMaxRangeSum) {
    throw StationsRefused(Failure(FailureCode::TrueStationsTooFar, {FailureArgument::own(kilometres(baseline_)),
                                                                    static_cast<int>(kMaxRangeSum / 1000)}));
  }
  // The sphere that best fits the ellipsoid between the stations gives each
  // crossing its first estimate.
  const double e2 = f * (2 - f);
  const double sine = std::sin((A.lat + B.lat) / 2 * kRadian);
  radius_ = a * std::sqrt(1 - e2) / (1 - e2 * sine * sine);
}

TrueFix::Meeting TrueFix::meeting(double Da, double Db, bool& far) const {
  far = false;
  if (!(Da >= 0 && Db >= 0)) return Meeting::None;
  const double nearGap = std::abs(Da - baseline_) - Db;  // range from B less Db at theta = 0
  const double farGap = Da + baseline_ - Db;             // the same at theta = 180
  if (!(nearGap <= kTouch && farGap >= -kTouch)) return Meeting::None;
  if (nearGap >= -kTouch) return Meeting::Touch;
  if (farGap <= kTouch) {
    far = true;
    return Meeting::Touch;
  }
  return Meeting::Two;
}

TrueCrossing TrueFix::touching(double Da, bool far) const {
  TrueCrossing c;
  geodesic_.Direct(A_.lat, A_.lon, azimuthAB_ + (far ? 180 : 0), Da, c.at.lat, c.at.lon);
  return c;
}

std::optional<TrueCrossing> TrueFix::crossing(double Da, double Db, Side side, Continuation* along) const {
  bool far = false;
  switch (meeting(Da, Db, far)) {
    case Meeting::None:
      return std::nullopt;
    case Meeting::Touch: {
      TrueCrossing c = touching(Da, far);
      c.side = side;
      return c;
    }
    case Meeting::Two:
      break;
  }

  // On a sphere of radius R the law of cosines reads
  //   hav(Db/R) = hav((Da - s)/R) + sin(Da/R) sin(s/R) h,  h = sin^2(theta/2),
  // linear in h; on the ellipsoid it is nearly so.
  const double R = radius_;
  const double sphereSlope = std::sin(Da / R) * std::sin(baseline_ / R);
  double sphere = 0.5;
  if (sphereSlope > 0) {
    const double estimate = haversineDifference(Db / R, (Da - baseline_) / R) / sphereSlope;
    if (estimate > 0 && estimate < 1) sphere = estimate;
  }
  double h = sphere;
  if (along && along->known > 0) {
    const bool twice = along->evenSteps && along->known > 1;
    const double next = sphere + (twice ? 2 * along->last - along->before : along->last);
    if (next > 0 && next < 1) h = next;
  }
  const double turn = side == Side::Right ? -1 : 1;  // alpha = Tab + turn * theta
  double low = 0, high = 1;                          // the bracket of h
  for (int n = 1; n <= maxInverses_; ++n) {
    const double theta = 2 * std::asin(std::sqrt(h));
    double lat = 0, lon = 0, azimuthFromA = 0, reduced = 0;
    geodesic_.Direct(A_.lat, A_.lon, azimuthAB_ + turn * theta / kRadian, Da, lat, lon, azimuthFromA, reduced);
    double sB = 0, azimuthAtB = 0, azimuthFromB = 0;
    geodesic_.Inverse(B_.lat, B_.lon, lat, lon, sB, azimuthAtB, azimuthFromB);
    if (std::abs(sB - Db) <= kRangeTolerance) {
      if (along) {
        along->before = along->last;
        along->last = h - sphere;
        ++along->known;
      }
      return TrueCrossing{{lat, lon}, side, n};
    }
    (sB < Db ? low : high) = h;

    // Newton's step for hav(sB/R) - hav(Db/R) = 0. Turning the geodesic from
    // A by d(alpha) moves the point by m12 d(alpha) across it, and its range
    // from B by -m12 sin(azimuth from A - azimuth from B) d(alpha). Where the
    // circles nearly touch the sine and sin(theta) both vanish: the sphere's
    // slope stands in.
    const double residual = haversineDifference(sB / R, Db / R);
    const double sinTheta = std::sin(theta);
    double slope = sphereSlope;
    if (sinTheta > 1e-7) {
      const double rangePerAlpha = -std::sin((azimuthFromA - azimuthFromB) * kRadian) * reduced;
      slope = std::sin(sB / R) / (2 * R) * rangePerAlpha * turn * 2 / sinTheta;
    }
    double next = h - residual / slope;
    if (!(slope > 0) || !(next > low && next < high)) next = low + (high - low) / 2;
    h = next;
  }
  throw NoConvergence(
      Failure(FailureCode::TrueCrossingUnsettled,
              {FailureArgument::own(kilometres(Da)), FailureArgument::own(kilometres(Db)), maxInverses_}));
}

TrueCrossings TrueFix::fix(double Da, double Db) const {
  TrueCrossings result;
  bool far = false;
  switch (meeting(Da, Db, far)) {
    case Meeting::None:
      break;
    case Meeting::Touch:
      result.point[0] = touching(Da, far);
      result.count = 1;
      break;
    case Meeting::Two:
      result.point[0] = *crossing(Da, Db, Side::Right);
      result.point[1] = *crossing(Da, Db, Side::Left);
      result.count = 2;
      break;
  }
  return result;
}

Ranges TrueFix::ranges(GeodeticPoint p) const {
  Ranges r;
  double azimuthAtP = 0;
  geodesic_.Inverse(A_.lat, A_.lon, p.lat, p.lon, r.fromA, r.azimuthA, azimuthAtP);
  geodesic_.Inverse(B_.lat, B_.lon, p.lat, p.lon, r.fromB);
  r.side = normalized(r.azimuthA - azimuthAB_) < 0 ? Side::Right : Side::Left;
  return r;
}

}  // namespace hg::geodesy
