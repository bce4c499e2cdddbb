// SPDX-License-Identifier: MIT
// GIS courses near the stations: with the stations placed at random on, near
// and around the sheet, every vertex of every course of an accepted run lies
// on the sheet and on its line, in both models. The line is checked by its
// definition, reckoned here: the range difference at the vertex (grid
// distances in the plane, GeographicLib's geodesics on the CRS's ellipsoid).
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "geodesy/place.h"
#include "geodesy/true_model.h"
#include "grid/calculation.h"
#include "output/gis_course.h"

namespace hg::geodesy {
namespace {

using geometry::GroundPoint;
using grid::Entry;

constexpr double kOnSheetM = 0.002;  // beyond the edges, m
constexpr double kOnLineM = 0.002;   // of range difference, m

class Placements {
 public:
  explicit Placements(unsigned seed) : rng_(seed) {}

  // The default sheet with station A on it, near it or up to 30 km around
  // it, and B from 200 m to 50 km from A in any direction.
  grid::EntryTexts next() {
    grid::EntryTexts e = grid::EntryTexts::defaults();
    const double Xa = uniform(5500000, 5630000), Ya = uniform(4270000, 4430000);
    const double length = std::pow(10.0, uniform(2.3, 4.7)), bearing = uniform(0, 6.283185307179586);
    e[Entry::Xa] = text(Xa);
    e[Entry::Ya] = text(Ya);
    e[Entry::Xb] = text(Xa + length * std::cos(bearing));
    e[Entry::Yb] = text(Ya + length * std::sin(bearing));
    e[Entry::Wavelength] = text(std::pow(10.0, uniform(-1.3, 0.3)));
    return e;
  }

 private:
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  static std::string text(double x) {
    std::ostringstream s;
    s.precision(10);
    s << x;
    return s.str();
  }
  std::mt19937 rng_;
};

std::string shown(const grid::EntryTexts& e) {
  std::string s;
  for (Entry entry : grid::kEntries) s += e[entry] + " ";
  return s;
}

// Checks every vertex of every course; `offset` is the range difference at a
// grid point less line G's, in metres.
template <class Offset>
void expectCoursesOnSheetAndLine(const geometry::Lattice& lattice, const geometry::Georeference& place,
                                 const geometry::LineModel& lines, const Offset& offset, const std::string& run,
                                 std::size_t& vertices) {
  const grid::RunValues& v = lattice.values;
  for (const geometry::DrawnLine& line : lattice.lines) {
    for (const std::vector<GroundPoint>& piece : line.pieces) {
      std::vector<geometry::Wgs84Point> course;
      for (const std::vector<geometry::Wgs84Point>& part : output::gisCourse(lattice, line.G, piece, place, lines)) {
        course.insert(course.end(), part.begin(), part.end());
      }
      for (const geometry::Wgs84Point& vertex : course) {
        ++vertices;
        const GroundPoint p = place.fromWgs84(vertex);
        ASSERT_TRUE(p.X >= v.Xs - kOnSheetM && p.X <= v.Xn + kOnSheetM && p.Y >= v.Yw - kOnSheetM &&
                    p.Y <= v.Ye + kOnSheetM)
            << run << "line " << line.G << " vertex X " << p.X << " Y " << p.Y;
        ASSERT_LE(std::abs(offset(line.G, p)), kOnLineM)
            << run << "line " << line.G << " vertex X " << p.X << " Y " << p.Y;
      }
    }
  }
}

TEST(GisCourses, StayOnTheSheetAndOnTheirLinesWhereverTheStationsAre) {
  Placements placements(20261215);
  const Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet(
      "", grid::deriveRunValues(grid::EntryTexts::defaults()), "--crs");
  ASSERT_TRUE(placed) << placed.failure().english();
  const std::unique_ptr<SheetPlace>& place = placed.value();
  const Ellipsoid& e = place->crs().ellipsoid();
  const GeographicLib::Geodesic geodesic(e.a, e.f);

  std::size_t planeRuns = 0, trueRuns = 0, vertices = 0;
  for (int n = 0; n < 160; ++n) {
    const grid::EntryTexts entries = placements.next();
    grid::RunValues values;
    try {
      values = grid::deriveRunValues(entries);
    } catch (const grid::RunRefused&) {
      continue;
    }
    const std::string run = shown(entries);

    geometry::LatticeRecorder recorder;
    recorder.sweepStarting(values);
    grid::sweep(values, recorder);
    geometry::Lattice plane = recorder.take();
    geometry::traceCourses(plane);
    expectCoursesOnSheetAndLine(
        plane, *place, geometry::planeLines(),
        [&](grid::Single G, GroundPoint p) {
          const double ra = std::hypot(p.X - values.Xa, p.Y - values.Ya);
          const double rb = std::hypot(p.X - values.Xb, p.Y - values.Yb);
          return ra - rb - (double(G) * double(values.W) - double(values.Dab)) * 1000;
        },
        "plane: " + run, vertices);
    if (HasFatalFailure()) return;
    ++planeRuns;

    if (n % 8 != 0) continue;  // the true model, on every eighth placement
    TrueRun truth;
    try {
      truth = runTrueModel(values, entriesOf(values), *place, false);
    } catch (const numeric::Error&) {
      continue;
    }
    const geometry::GeodeticPoint A = place->crs().toGeodetic({values.Xa, values.Ya});
    const geometry::GeodeticPoint B = place->crs().toGeodetic({values.Xb, values.Yb});
    double baseline = 0;
    geodesic.Inverse(A.lat, A.lon, B.lat, B.lon, baseline);
    expectCoursesOnSheetAndLine(
        truth.lattice, *place, *truth.lines,
        [&](grid::Single G, GroundPoint p) {
          const geometry::GeodeticPoint at = place->crs().toGeodetic({p.X, p.Y});
          double sA = 0, sB = 0;
          geodesic.Inverse(at.lat, at.lon, A.lat, A.lon, sA);
          geodesic.Inverse(at.lat, at.lon, B.lat, B.lon, sB);
          return sA - sB - (double(G) * double(values.W) * 1000 - baseline);
        },
        "ellipsoid: " + run, vertices);
    if (HasFatalFailure()) return;
    ++trueRuns;
  }
  EXPECT_GT(planeRuns, 100u);
  EXPECT_GT(trueRuns, 10u);
  EXPECT_GT(vertices, 10000u);
}

}  // namespace
}  // namespace hg::geodesy
