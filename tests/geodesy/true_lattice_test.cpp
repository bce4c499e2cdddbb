// SPDX-License-Identifier: MIT
// The lattice on the ellipsoid checked by computations of its own: the ranges
// of listed points, edge crossings and corners by GeographicLib's GeodSolve in
// a separate process; the courses, the fix and the comparison with the plane
// lines by geodesic solutions made here, with methods of their own (range
// differences and their gradients, bisection along a range circle).
#include "geodesy/true_lattice.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "grid/fake_window.h"
#include "grid/test_sheets.h"
#include "numeric/text.h"

namespace hg::geodesy {
namespace {

using geometry::GroundPoint;
using grid::RunValues;
using grid::testing::kDefaultEntries;
using ::testing::HasSubstr;

constexpr double kA = 6378245, kF = 1 / 298.3;  // Krasovsky

// Gauss–Krüger zone 4: transverse Mercator on the Krasovsky ellipsoid, central
// meridian 21° E, scale 1 on it, false easting 4 500 000 m. It serves points
// up to 1000 km either side of the central meridian.
class GaussKrugerZone4 : public GridEllipsoid {
 public:
  GeodeticPoint toGeographic(GroundPoint g) const override {
    if (!(std::abs(g.Y - kFalseEasting) <= 1e6 && std::abs(g.X) <= 9e6)) {
      throw std::out_of_range("more than 1000 km from the zone's central meridian");
    }
    GeodeticPoint p;
    tm_.Reverse(kLon0, g.Y - kFalseEasting, g.X, p.lat, p.lon);
    return p;
  }
  GroundPoint toGrid(GeodeticPoint p) const override {
    double x = 0, y = 0;
    tm_.Forward(kLon0, p.lat, p.lon, x, y);
    return {y, x + kFalseEasting};
  }
  double a() const override { return kA; }
  double f() const override { return kF; }
  std::unique_ptr<GridEllipsoid> clone() const override { return std::make_unique<GaussKrugerZone4>(); }

 private:
  static constexpr double kLon0 = 21, kFalseEasting = 4'500'000;
  GeographicLib::TransverseMercator tm_{kA, kF, 1};
};

// A grid of hundred-thousandths of a degree (X latitude, Y longitude) that
// reaches round the whole earth.
class DegreeGrid : public GridEllipsoid {
 public:
  GeodeticPoint toGeographic(GroundPoint g) const override {
    if (!(std::abs(g.X) <= 9e6)) throw std::out_of_range("beyond a pole");
    return {g.X / 1e5, g.Y / 1e5};
  }
  GroundPoint toGrid(GeodeticPoint p) const override { return {p.lat * 1e5, p.lon * 1e5}; }
  double a() const override { return kA; }
  double f() const override { return kF; }
  std::unique_ptr<GridEllipsoid> clone() const override { return std::make_unique<DegreeGrid>(); }
};

using Texts = std::array<std::string, 10>;

TrueLattice run(const Texts& texts, unsigned threads = 0) {
  return trueLattice(entriesFromTexts(texts), GaussKrugerZone4(), threads);
}

// ---------------------------------------------------------------- GeodSolve

struct Pair {
  GeodeticPoint from, to;
};

// Geodesic distances by GeodSolve on the Krasovsky ellipsoid, in one batch.
std::vector<double> geodSolveDistances(const std::vector<Pair>& pairs) {
  const std::string program = HYPERGRID_GEODSOLVE;
  if (program.empty()) {
    ADD_FAILURE() << "GeodSolve was not found when the tests were configured: install "
                     "geographiclib-tools";
    return {};
  }
  const auto input = std::filesystem::temp_directory_path() /
                     ("hypergrid-geodsolve-" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(input);
    out.precision(17);
    for (const Pair& p : pairs) out << p.from.lat << ' ' << p.from.lon << ' ' << p.to.lat << ' ' << p.to.lon << '\n';
  }
  const std::string command = "'" + program + "' -i -e 6378245 1/298.3 -p 9 < '" + input.string() + "'";
  std::vector<double> distances;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
      double azimuth1 = 0, azimuth2 = 0, distance = 0;
      std::istringstream(line) >> azimuth1 >> azimuth2 >> distance;
      distances.push_back(distance);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  std::filesystem::remove(input);
  EXPECT_EQ(distances.size(), pairs.size()) << command;
  distances.resize(pairs.size(), std::numeric_limits<double>::quiet_NaN());
  return distances;
}

// ---------------------------------------------------------------- checks made here

// A wavelength as typed, in metres: the shortest decimal that rounds to the
// run's Single (0.18 km, not 0.180000007 km), which defines the true lattice.
double typedMetres(grid::Single km) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, km);
  double typed = 0;
  std::from_chars(text, written.ptr, typed);
  return typed * 1000;
}

// Range differences on the ellipsoid for the grid places of a run.
class Ranging {
 public:
  explicit Ranging(const RunValues& v) {
    A_ = grid_.toGeographic({v.Xa, v.Ya});
    B_ = grid_.toGeographic({v.Xb, v.Yb});
    geodesic_.Inverse(A_.lat, A_.lon, B_.lat, B_.lon, baseline_);
    W_ = typedMetres(v.W);
  }
  GeodeticPoint A() const { return A_; }
  GeodeticPoint B() const { return B_; }
  double baseline() const { return baseline_; }
  double delta(grid::Single G) const { return double(G) * W_ - baseline_; }

  double rangeDifference(GroundPoint p) const {
    const GeodeticPoint g = grid_.toGeographic({p.X, p.Y});
    double sa = 0, sb = 0;
    geodesic_.Inverse(A_.lat, A_.lon, g.lat, g.lon, sa);
    geodesic_.Inverse(B_.lat, B_.lon, g.lat, g.lon, sb);
    return sa - sb;
  }
  // The length of the range difference's gradient in the grid, by central
  // differences of 1 m.
  double gradient(GroundPoint p) const {
    const double gx = (rangeDifference({p.X + 1, p.Y}) - rangeDifference({p.X - 1, p.Y})) / 2;
    const double gy = (rangeDifference({p.X, p.Y + 1}) - rangeDifference({p.X, p.Y - 1})) / 2;
    return std::hypot(gx, gy);
  }
  // Distance in grid metres from p to line G: its range difference's error
  // over the gradient's length.
  double offLine(GroundPoint p, grid::Single G) const {
    return std::abs(rangeDifference(p) - delta(G)) / gradient(p);
  }

  // The place on the range circle Da about A, on one side, whose range from B
  // is Db: bisection of the angle at A from the direction towards B.
  std::optional<GroundPoint> onCircles(double Da, double Db, int side) const {
    double azimuth = 0, back = 0, s = 0;
    geodesic_.Inverse(A_.lat, A_.lon, B_.lat, B_.lon, s, azimuth, back);
    if (Db < std::abs(Da - s) || Db > Da + s) return std::nullopt;
    double low = 0, high = 180, lat = 0, lon = 0;
    for (int i = 0; i < 45; ++i) {
      const double mid = (low + high) / 2;
      geodesic_.Direct(A_.lat, A_.lon, azimuth + side * mid, Da, lat, lon);
      double sb = 0;
      geodesic_.Inverse(B_.lat, B_.lon, lat, lon, sb);
      (sb < Db ? low : high) = mid;
    }
    return grid_.toGrid({lat, lon});
  }

 private:
  GaussKrugerZone4 grid_;
  GeographicLib::Geodesic geodesic_{kA, kF};
  GeodeticPoint A_, B_;
  double baseline_ = 0, W_ = 0;
};

bool onSheet(const RunValues& v, GroundPoint p, double tolerance = 0) {
  return p.X >= v.Xs - tolerance && p.X <= v.Xn + tolerance && p.Y >= v.Yw - tolerance && p.Y <= v.Ye + tolerance;
}

bool onEdge(const RunValues& v, GroundPoint p) {
  return p.X == double(v.Xs) || p.X == double(v.Xn) || p.Y == double(v.Yw) || p.Y == double(v.Ye);
}

double length(const std::vector<GroundPoint>& piece) {
  double total = 0;
  for (std::size_t i = 1; i < piece.size(); ++i) {
    total += std::hypot(piece[i].X - piece[i - 1].X, piece[i].Y - piece[i - 1].Y);
  }
  return total;
}

// Every listed point is on the sheet and within 1 mm of its line, listed by
// range with the right-hand crossing first; every piece of a course runs from
// edge to edge over the sheet, starts and ends on its line within 1 cm, and
// its segments stay within 5 cm of the line.
void expectListedAndCourses(const TrueLattice& r) {
  const RunValues& v = r.lattice.values;
  const Ranging ranging(v);
  ASSERT_EQ(r.lines.size(), r.lattice.lines.size());
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const geometry::DrawnLine& line = r.lattice.lines[i];
    const TrueLine& truth = r.lines[i];
    ASSERT_EQ(truth.listed.size(), line.listed.size());
    for (std::size_t k = 0; k < truth.listed.size(); ++k) {
      const TruePoint& p = truth.listed[k];
      EXPECT_TRUE(onSheet(v, p.at)) << "line " << line.G;
      EXPECT_NEAR(ranging.rangeDifference(p.at), ranging.delta(line.G), 1e-3) << "line " << line.G;
      if (k > 0) {
        const TruePoint& before = truth.listed[k - 1];
        EXPECT_TRUE(before.Da < p.Da || (before.Da == p.Da && before.side == Side::Right && p.side == Side::Left))
            << "line " << line.G << " point " << k;
      }
    }
    for (const auto& piece : line.pieces) {
      ASSERT_GE(piece.size(), 2u);
      for (const GroundPoint& end : {piece.front(), piece.back()}) {
        EXPECT_TRUE(onEdge(v, end)) << "line " << line.G << " at " << end.X << ", " << end.Y;
        EXPECT_LT(ranging.offLine(end, line.G), 0.01) << "line " << line.G;
      }
      for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
        const GroundPoint a = piece[k], b = piece[k + 1];
        EXPECT_TRUE(onSheet(v, a, 0.01)) << "line " << line.G;
        for (double q : {0.25, 0.5, 0.75}) {
          const GroundPoint m{a.X + q * (b.X - a.X), a.Y + q * (b.Y - a.Y)};
          EXPECT_LT(ranging.offLine(m, line.G), 0.05) << "line " << line.G << " segment " << k;
        }
      }
    }
  }
}

// Both crossings of every range step that lie on the sheet are listed, and
// nothing else: the crossings found here by bisection, 5 cm inside the sheet,
// each have a listed point of their line within 0.5 m; no line lists more
// points than there are crossings within 5 cm of the sheet.
void expectEveryCrossingOnTheSheetListed(const TrueLattice& r) {
  const RunValues& v = r.lattice.values;
  const Ranging ranging(v);
  const double step = double(v.c) * 5000;
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const geometry::DrawnLine& line = r.lattice.lines[i];
    std::size_t nearSheet = 0;
    for (double Da = double(v.Dmin) * 1000; Da < double(v.Dmax) * 1000; Da += step) {
      for (int side : {-1, 1}) {
        const auto p = ranging.onCircles(Da, Da - ranging.delta(line.G), side);
        if (!p || !onSheet(v, *p, 0.05)) continue;
        ++nearSheet;
        if (!onSheet(v, *p, -0.05)) continue;
        bool listed = false;
        for (const TruePoint& q : r.lines[i].listed) {
          listed = listed || std::hypot(q.at.X - p->X, q.at.Y - p->Y) < 0.5;
        }
        EXPECT_TRUE(listed) << "line " << line.G << " misses " << p->X << ", " << p->Y;
      }
    }
    EXPECT_LE(line.listed.size(), nearSheet) << "line " << line.G;
  }
}

// ---------------------------------------------------------------- the fix

struct FixCase {
  const char* name;
  double Da, Db;  // metres; Db relative to the baseline where `fromBaseline`
  bool fromBaseline;
};

TEST(TrueFix, BothCrossingsHoldTheirRangesRightHandFirst) {
  const GaussKrugerZone4 gk;
  const GeodeticPoint A = gk.toGeographic({5470000, 4280000}), B = gk.toGeographic({5390000, 4410000});
  const TrueFix fix(kA, kF, A, B);
  const double s = fix.baseline();
  const GeographicLib::Geodesic geodesic(kA, kF);
  double azimuthAB = 0, back = 0, check = 0;
  geodesic.Inverse(A.lat, A.lon, B.lat, B.lon, check, azimuthAB, back);
  ASSERT_NEAR(s, check, 1e-9);

  const FixCase cases[] = {
      {"across the sheet", 100000, 120000, false},
      {"close to B", s + 10, 30, false},
      {"10 mm beyond touching on the baseline", s / 2 + 2000, -s / 2 + 2000.01, true},
      {"10 mm short of touching behind A", 20000, 20000 - 0.01, true},
      {"10 mm short of touching beyond B", s + 5000, 5000.01, false},
      {"ranges of 2000 km", 2'000'000, 2'100'000, false},
  };
  for (const FixCase& c : cases) {
    const double Db = c.fromBaseline ? s + c.Db : c.Db;
    const TrueCrossings crossings = fix.fix(c.Da, Db);
    ASSERT_EQ(crossings.count, 2) << c.name;
    for (int i = 0; i < 2; ++i) {
      const TrueCrossing& p = crossings.point[i];
      double sa = 0, sb = 0, azimuth = 0, azimuthAtP = 0;
      geodesic.Inverse(A.lat, A.lon, p.at.lat, p.at.lon, sa, azimuth, azimuthAtP);
      geodesic.Inverse(B.lat, B.lon, p.at.lat, p.at.lon, sb);
      EXPECT_NEAR(sa, c.Da, 1e-4) << c.name;
      EXPECT_NEAR(sb, Db, 1e-4) << c.name;
      EXPECT_LE(p.inverses, 10) << c.name;
      // Right of the line from B to A is left of the azimuth from A to B.
      const double turn = std::remainder(azimuth - azimuthAB, 360.0);
      EXPECT_EQ(turn < 0, i == 0) << c.name << ": turn " << turn;
    }
  }
}

TEST(TrueFix, CirclesThatDoNotMeetOrTouch) {
  const GaussKrugerZone4 gk;
  const TrueFix fix(kA, kF, gk.toGeographic({5470000, 4280000}), gk.toGeographic({5390000, 4410000}));
  const double s = fix.baseline();
  EXPECT_EQ(fix.fix(10000, 10000).count, 0);      // short of the baseline
  EXPECT_EQ(fix.fix(s + 30000, 20000).count, 0);  // range difference beyond the baseline
  EXPECT_EQ(fix.fix(10000, s + 20000).count, 0);
  EXPECT_EQ(fix.fix(1000, -5).count, 0);
  EXPECT_EQ(fix.fix(std::nan(""), 1000).count, 0);
  const TrueCrossings touching = fix.fix(60000, s - 60000);
  ASSERT_EQ(touching.count, 1);
  const GeodeticPoint p = touching.point[0].at;
  double sb = 0;
  GeographicLib::Geodesic(kA, kF).Inverse(fix.stationB().lat, fix.stationB().lon, p.lat, p.lon, sb);
  EXPECT_NEAR(sb, s - 60000, 1e-4);
}

TEST(TrueFix, RefusesStationsItCannotRangeBetween) {
  const GeodeticPoint A{50, 20};
  try {
    TrueFix(kA, kF, A, A);
    ADD_FAILURE() << "coinciding stations accepted";
  } catch (const StationsRefused& e) {
    EXPECT_STREQ(e.what(), "Stations ВМ and ВЩ coincide: enter two different stations");
  }
  try {
    TrueFix(kA, kF, {0, 0}, {0.5, 179.5});
    ADD_FAILURE() << "antipodal stations accepted";
  } catch (const StationsRefused& e) {
    EXPECT_THAT(e.what(), HasSubstr("towards opposite ends of the earth"));
  }
  EXPECT_THROW(TrueFix(kA, 2.0, A, {51, 20}), GeodesyError);
  EXPECT_THROW(TrueFix(kA, kF, {95, 0}, {51, 20}), GeodesyError);
}

TEST(TrueFix, ACrossingThatDoesNotSettleIsReported) {
  const GaussKrugerZone4 gk;
  const TrueFix fix(kA, kF, gk.toGeographic({5470000, 4280000}), gk.toGeographic({5390000, 4410000}), 1);
  try {
    fix.fix(100000, 120000);
    ADD_FAILURE() << "one geodesic solution settled the crossing";
  } catch (const NoConvergence& e) {
    EXPECT_THAT(e.what(), HasSubstr("100.000 km from ВМ and 120.000 km from ВЩ did not settle to 0.1 mm"));
  }
}

// ---------------------------------------------------------------- the default run

TEST(EllipsoidDefaultRun, ListedPointsEdgeCrossingsAndCornersAgreeWithGeodSolve) {
  const TrueLattice r = run(kDefaultEntries);
  const RunValues& v = r.lattice.values;
  const GaussKrugerZone4 gk;
  const Ranging ranging(v);

  // The queries: the baseline, the corners, every listed point, every end of
  // a piece; each place to A and to B.
  std::vector<Pair> pairs{{ranging.A(), ranging.B()}};
  auto add = [&](GroundPoint p) {
    const GeodeticPoint g = gk.toGeographic({p.X, p.Y});
    pairs.push_back({g, ranging.A()});
    pairs.push_back({g, ranging.B()});
  };
  const GroundPoint corners[] = {{v.Xs, v.Yw}, {v.Xn, v.Yw}, {v.Xn, v.Ye}, {v.Xs, v.Ye}};
  for (GroundPoint c : corners) add(c);
  std::size_t listed = 0, ends = 0;
  for (const TrueLine& line : r.lines) {
    for (const TruePoint& p : line.listed) {
      add(p.at);
      ++listed;
    }
  }
  for (const geometry::DrawnLine& line : r.lattice.lines) {
    for (const auto& piece : line.pieces) {
      add(piece.front());
      add(piece.back());
      ends += 2;
    }
  }
  ASSERT_GT(listed, 200u);
  ASSERT_GT(ends, 40u);
  const std::vector<double> s = geodSolveDistances(pairs);
  const double baseline = s[0];
  EXPECT_NEAR(r.baseline, baseline, 1e-6);
  std::size_t q = 1;

  // Line numbers through the corners.
  const grid::Single cornerLines[] = {v.Gsw, v.Gnw, v.Gne, v.Gse};
  for (grid::Single G : cornerLines) {
    EXPECT_EQ(G, std::nearbyint((s[q] - s[q + 1] + baseline) / r.wavelength));
    q += 2;
  }

  const double W = typedMetres(v.W);
  const double step = double(v.c) * 5000;  // 5 cm of paper on the ground
  const double cm = double(v.c) * 1000;    // metres per cm of paper
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const geometry::DrawnLine& line = r.lattice.lines[i];
    const double delta = double(line.G) * W - baseline;
    for (std::size_t k = 0; k < line.listed.size(); ++k) {
      const TruePoint& p = r.lines[i].listed[k];
      EXPECT_NEAR(s[q] - s[q + 1], delta, 1e-3) << "line " << line.G;
      EXPECT_NEAR(s[q], p.Da, 1e-3) << "line " << line.G;
      q += 2;
      // Ranges from A step by 5 cm of paper from the sheet's nearest point.
      const double steps = (p.Da - double(v.Dmin) * 1000) / step;
      EXPECT_NEAR(steps, std::round(steps), 1e-5) << "line " << line.G;
      // The texts are the offsets in cm, within the Single rounding of the
      // offsets in metres and the 15 digits of the text.
      const grid::ListedPoint& text = line.listed[k];
      const double north = (p.at.X - v.Xs) / cm, east = (p.at.Y - v.Yw) / cm;
      const auto shownNorth = numeric::parseFloat(text.northText);
      const auto shownEast = numeric::parseFloat(text.eastText);
      ASSERT_TRUE(shownNorth && shownEast) << text.northText << " " << text.eastText;
      auto allowance = [cm](double metres) {
        return (std::nextafter(float(metres), 1e30f) - float(metres)) / 2 / cm + std::abs(metres / cm) * 1e-14;
      };
      EXPECT_NEAR(double(*shownNorth), north, allowance(p.at.X - v.Xs)) << text.northText;
      EXPECT_NEAR(double(*shownEast), east, allowance(p.at.Y - v.Yw)) << text.eastText;
    }
  }
  for (const geometry::DrawnLine& line : r.lattice.lines) {
    const double delta = double(line.G) * W - baseline;
    for (const auto& piece : line.pieces) {
      for (GroundPoint end : {piece.front(), piece.back()}) {
        EXPECT_TRUE(onEdge(v, end)) << "line " << line.G;
        // Within 1 cm of the line: the range difference's error over the
        // gradient's length.
        EXPECT_LE(std::abs(s[q] - s[q + 1] - delta), 0.01 * ranging.gradient(end)) << "line " << line.G;
        q += 2;
      }
    }
  }
  EXPECT_LE(r.stats.mostInversesPerCrossing, 10);
}

// The lattice of the entries as typed: every listed point, read back from its
// texts (cm on paper from the sheet's typed south and west edges), lies within
// 0.5 mm of its line as GeodSolve's ranges define it from the typed stations
// and wavelength. A wavelength rounded to Single (0.18 km becomes
// 180.0000072 m) or offsets rounded to Single would move points by
// millimetres.
TEST(EllipsoidTypedEntries, EveryListedPointLiesWithinHalfAMillimetreOfItsLine) {
  const std::pair<const char*, Texts> cases[] = {
      {"default sheet", kDefaultEntries},
      {"sheet at 60° N, stations 200 km apart",
       {"6670000", "6640000", "4470000", "4520000", "50000", "6760000", "4400000", "6620000", "4600000", "0.18"}},
      {"station ВМ on the sheet, a wavelength with no exact binary form",
       {"5600000", "5530000", "4300000", "4400000", "100000", "5560000", "4350000", "5390000", "4410000",
        "0.1234567"}},
  };
  const GaussKrugerZone4 gk;
  const GeographicLib::Geodesic geodesic(kA, kF);
  for (const auto& [name, texts] : cases) {
    SCOPED_TRACE(name);
    const std::optional<Entries> typed = typedEntries(texts);
    ASSERT_TRUE(typed);
    const TrueLattice r = trueLattice(grid::deriveRunValues(texts), *typed, gk);
    const GeodeticPoint A = gk.toGeographic({typed->Xa, typed->Ya}), B = gk.toGeographic({typed->Xb, typed->Yb});
    const double metresPerCm = typed->scale / 100;
    const double W = std::stod(texts[9]) * 1000;

    std::vector<Pair> pairs{{A, B}};
    std::vector<std::pair<GroundPoint, grid::Single>> points;
    for (const geometry::DrawnLine& line : r.lattice.lines) {
      ASSERT_EQ(line.places.size(), line.listed.size());
      for (const grid::ListedPoint& p : line.listed) {
        const auto north = numeric::parseFloat(p.northText), east = numeric::parseFloat(p.eastText);
        ASSERT_TRUE(north && east);
        const GroundPoint at{typed->Xs + double(*north) * metresPerCm, typed->Yw + double(*east) * metresPerCm};
        const GeodeticPoint g = gk.toGeographic({at.X, at.Y});
        pairs.push_back({g, A});
        pairs.push_back({g, B});
        points.emplace_back(at, line.G);
      }
    }
    ASSERT_GT(points.size(), 20u);
    const std::vector<double> s = geodSolveDistances(pairs);
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto [at, G] = points[i];
      // The range difference's gradient in the grid, by central differences.
      auto difference = [&](double X, double Y) {
        const GeodeticPoint g = gk.toGeographic({X, Y});
        double sA = 0, sB = 0;
        geodesic.Inverse(g.lat, g.lon, A.lat, A.lon, sA);
        geodesic.Inverse(g.lat, g.lon, B.lat, B.lon, sB);
        return sA - sB;
      };
      const double gradient = std::hypot(difference(at.X + 1, at.Y) - difference(at.X - 1, at.Y),
                                         difference(at.X, at.Y + 1) - difference(at.X, at.Y - 1)) /
                              2;
      const double off = std::abs(s[1 + 2 * i] - s[2 + 2 * i] - (double(G) * W - s[0])) / gradient;
      worst = std::max(worst, off);
      EXPECT_LT(off, 0.0005) << "line " << G << " at X " << at.X << ", Y " << at.Y;
    }
    RecordProperty(name, std::to_string(worst));
  }
}

TEST(EllipsoidDefaultRun, SheetsNearestPointToAStartsTheSweep) {
  const TrueLattice r = run(kDefaultEntries);
  const RunValues& v = r.lattice.values;
  // A lies south-west of the sheet: its nearest point is on the west or the
  // south edge, sampled here every 10 m.
  const GaussKrugerZone4 gk;
  const Ranging ranging(v);
  const GeographicLib::Geodesic geodesic(kA, kF);
  double least = 1e300;
  auto range = [&](double X, double Y) {
    const GeodeticPoint p = gk.toGeographic({X, Y});
    double s = 0;
    geodesic.Inverse(ranging.A().lat, ranging.A().lon, p.lat, p.lon, s);
    least = std::min(least, s);
  };
  for (double X = v.Xs; X <= v.Xn; X += 10) range(X, v.Yw);
  for (double Y = v.Yw; Y <= v.Ye; Y += 10) range(v.Xs, Y);
  EXPECT_NEAR(double(v.Dmin) * 1000, least, 0.01);
}

TEST(EllipsoidDefaultRun, ParallelRunEqualsSerialRun) {
  const TrueLattice serial = run(kDefaultEntries, 1);
  const TrueLattice parallel = run(kDefaultEntries, 3);
  ASSERT_EQ(serial.lattice.lines.size(), parallel.lattice.lines.size());
  for (std::size_t i = 0; i < serial.lattice.lines.size(); ++i) {
    const geometry::DrawnLine& a = serial.lattice.lines[i];
    const geometry::DrawnLine& b = parallel.lattice.lines[i];
    EXPECT_EQ(a.G, b.G);
    ASSERT_EQ(a.listed.size(), b.listed.size());
    for (std::size_t k = 0; k < a.listed.size(); ++k) {
      EXPECT_EQ(a.listed[k].northText, b.listed[k].northText);
      EXPECT_EQ(a.listed[k].eastText, b.listed[k].eastText);
    }
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t k = 0; k < a.pieces.size(); ++k) {
      ASSERT_EQ(a.pieces[k].size(), b.pieces[k].size());
      for (std::size_t j = 0; j < a.pieces[k].size(); ++j) {
        EXPECT_EQ(a.pieces[k][j].X, b.pieces[k][j].X);
        EXPECT_EQ(a.pieces[k][j].Y, b.pieces[k][j].Y);
      }
    }
  }
}

// ---------------------------------------------------------------- geometries

using grid::testing::Geometry;
using grid::testing::kGeometries;

class EveryGeometry : public ::testing::TestWithParam<Geometry> {};

// Every drawn line that crosses the sheet for more than 10 cm of paper gets
// points, and what is listed and traced holds its line.
TEST_P(EveryGeometry, NoCrossingLineGoesWithoutPointsAndAllHoldTheirLines) {
  const TrueLattice r = run(GetParam().entries);
  const RunValues& v = r.lattice.values;
  int crossing = 0;
  for (const geometry::DrawnLine& line : r.lattice.lines) {
    double onSheet = 0;
    for (const auto& piece : line.pieces) onSheet += length(piece);
    if (onSheet > 10 * double(v.c) * 1000) {
      ++crossing;
      EXPECT_FALSE(line.listed.empty()) << "line " << line.G << " crosses " << onSheet << " m";
    }
  }
  EXPECT_GT(crossing, 3);
  expectListedAndCourses(r);
  expectEveryCrossingOnTheSheetListed(r);
  if (std::string(GetParam().name) == "A on the sheet") {
    EXPECT_EQ(v.Dmin, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EllipsoidSheets, EveryGeometry, ::testing::ValuesIn(kGeometries), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

// Behind station B the lines wrap round it: both arms cross the sheet. At
// 1:25000 every other line is drawn, among them lines whose turn lies between
// B and the sheet.
TEST(EllipsoidCourses, LineLeavingAndReenteringIsDrawnInPieces) {
  const TrueLattice r = run(
      {"5380000", "5340000", "4415000", "4460000", "25000", "5470000", "4280000", "5390000", "4410000", "0.18"});
  std::size_t split = 0;
  for (const geometry::DrawnLine& line : r.lattice.lines) split += line.pieces.size() >= 2;
  EXPECT_GT(split, 0u);
  expectListedAndCourses(r);
}

// Over the baseline a line may cross the sheet between two range steps; what
// is listed and traced still holds its line.
TEST(EllipsoidCourses, SheetOverTheBaseline) {
  const TrueLattice r = run(
      {"5470000", "5400000", "4300000", "4400000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"});
  std::size_t points = 0;
  for (const geometry::DrawnLine& line : r.lattice.lines) points += line.listed.size();
  EXPECT_GT(points, 20u);
  expectListedAndCourses(r);
}

// ---------------------------------------------------------------- the two models

// For each line, the largest distance on the sheet between true line G and
// plane line G, found here by sampling the true line along its ranges from A
// (bisection on each range circle) and projecting onto the plane hyperbola.
TEST(PlaneAgainstEllipsoid, LargestDifferenceAgreesWithIndependentSampling) {
  const TrueLattice r = run(kDefaultEntries);
  const ModelComparison comparison = compareWithPlane(r, GaussKrugerZone4());
  const RunValues& v = r.lattice.values;
  const Ranging ranging(v);
  const double planeDab = double(grid::testing::latticeOf(kDefaultEntries).values.Dab) * 1000;
  const double W = double(v.W) * 1000;

  auto planeDistance = [&](GroundPoint p, double delta) {
    GroundPoint q = p;
    for (int k = 0; k < 30; ++k) {
      const double ra = std::hypot(q.X - v.Xa, q.Y - v.Ya), rb = std::hypot(q.X - v.Xb, q.Y - v.Yb);
      const double gx = (q.X - v.Xa) / ra - (q.X - v.Xb) / rb, gy = (q.Y - v.Ya) / ra - (q.Y - v.Yb) / rb;
      const double f = ra - rb - delta, g2 = gx * gx + gy * gy;
      q = {q.X - f * gx / g2, q.Y - f * gy / g2};
    }
    return std::hypot(q.X - p.X, q.Y - p.Y);
  };
  struct Largest {
    double metres = -1, Da = 0;
  };
  auto largestOver = [&](grid::Single G, double from, double to, double step) {
    Largest best;
    for (double Da = from; Da <= to; Da += step) {
      for (int side : {-1, 1}) {
        const auto p = ranging.onCircles(Da, Da - ranging.delta(G), side);
        if (!p || !onSheet(v, *p)) continue;
        const double d = planeDistance(*p, double(G) * W - planeDab);
        if (d > best.metres) best = {d, Da};
      }
    }
    return best;
  };

  ASSERT_FALSE(comparison.lines.empty());
  grid::Single independentLargestLine = 0;
  double independentLargest = -1;
  for (const LineDifference& line : comparison.lines) {
    const Largest coarse = largestOver(line.G, double(v.Dmin) * 1000, double(v.Dmax) * 1000, 1000);
    const Largest fine = largestOver(line.G, coarse.Da - 1000, coarse.Da + 1000, 10);
    EXPECT_NEAR(line.metres, fine.metres, 0.5) << "line " << line.G;
    EXPECT_NEAR(line.paperMm, line.metres / 100, 1e-9);  // 1:100000
    EXPECT_TRUE(onSheet(v, line.at)) << "line " << line.G;
    if (fine.metres > independentLargest) {
      independentLargest = fine.metres;
      independentLargestLine = line.G;
    }
  }
  EXPECT_EQ(comparison.largest.G, independentLargestLine);
  EXPECT_NEAR(comparison.largest.metres, independentLargest, 0.5);
}

// ---------------------------------------------------------------- bad input

std::string failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const numeric::Error& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a numeric::Error: ") + e.what();
  }
  return "";
}

TEST(EllipsoidFailures, EachEndsTheRunWithItsMessage) {
  const std::string outsideZone = "more than 1000 km from the zone's central meridian";
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    std::string message;
  };
  const Case cases[] = {
      {{{7, "9280000"}},
       "Station ВМ (X 5470000, Y 9280000) lies outside the sheet's grid (" + outsideZone +
           "): enter the station in the grid of the sheet"},
      {{{9, "-4410000"}},
       "Station ВЩ (X 5390000, Y -4410000) lies outside the sheet's grid (" + outsideZone +
           "): enter the station in the grid of the sheet"},
      {{{4, "5600000"}},
       "The sheet reaches outside its grid at X 5600000, Y 5600000 (" + outsideZone +
           "): enter edges within the grid's zone"},
      {{{8, "5470000"}, {9, "4280000"}}, "Stations ВМ and ВЩ coincide: enter two different stations"},
      {{{10, "0"}}, "Floating point division by zero"},
      {{{10, "1e-30"}}, "Invalid floating point operation"},
      {{{1, "1e39"}}, "Floating point overflow"},
      {{{5, "0"}}, "The scale must be greater than zero: enter a positive scale denominator"},
      {{{5, "0.1"}}, "The sheet would be more than 20 m across on paper: enter a larger scale denominator"},
      {{{10, "1e-6"}}, "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength"},
      {{{3, "abc"}}, "'abc' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    Texts texts = kDefaultEntries;
    for (const auto& [edit, text] : c.entries) texts[static_cast<std::size_t>(edit - 1)] = text;
    EXPECT_EQ(failure([&] { run(texts); }), c.message) << c.entries.front().second;
  }

  Entries broken = entriesFromTexts(kDefaultEntries);
  broken.Xa = std::nan("");
  EXPECT_EQ(failure([&] { trueLattice(broken, GaussKrugerZone4()); }), "Invalid floating point operation");
}

// The true model's own refusals are failures of the catalogue, so that the
// window words them in its language; why a place cannot be had travels inside
// as a reason of its own.
TEST(EllipsoidFailures, TheTrueModelsRefusalsAreFailuresOfTheCatalogue) {
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    FailureCode code;
  };
  const Case cases[] = {
      {{{7, "9280000"}}, FailureCode::TrueStationOutsideGrid},
      {{{4, "5600000"}}, FailureCode::TrueSheetOutsideGrid},
      {{{8, "5470000"}, {9, "4280000"}}, FailureCode::TrueStationsCoincide},
  };
  for (const Case& c : cases) {
    Texts texts = kDefaultEntries;
    for (const auto& [edit, text] : c.entries) texts[static_cast<std::size_t>(edit - 1)] = text;
    try {
      run(texts);
      ADD_FAILURE() << failureName(c.code) << " not refused";
    } catch (const FailureError& e) {
      EXPECT_EQ(e.failure().code(), c.code) << failureName(e.failure().code());
      const std::vector<FailureArgument>& arguments = e.failure().arguments();
      if (c.code != FailureCode::TrueStationsCoincide) {
        EXPECT_TRUE(arguments.back().isReason());
      }
    }
  }
}

// On a grid that reaches round the earth: stations at nearly opposite ends
// of it, or a sheet that far from the stations.
TEST(EllipsoidFailures, RangesTooLongToBeUnique) {
  Entries e;
  e.Xs = 0;
  e.Xn = 10000;
  e.Yw = 0;
  e.Ye = 10000;
  e.scale = 100000;
  e.wavelength = 0.18;
  e.Xa = 50000;
  e.Ya = 0;
  e.Xb = -50000;
  e.Yb = 17'950'000;
  EXPECT_THAT(failure([&] { trueLattice(e, DegreeGrid()); }),
              HasSubstr("km apart, towards opposite ends of the earth"));
  e.Xb = 50000;
  e.Yb = 9'000'000;  // 90 degrees east of A: 10 000 km
  e.Ye = -9'000'000;
  e.Yw = -9'010'000;
  EXPECT_THAT(failure([&] { trueLattice(e, DegreeGrid()); }), HasSubstr("enter a sheet nearer the stations"));
}

// Runs whose lines are sparse or numbered backwards end like the plane
// calculation's: every line drawn.
TEST(EllipsoidFailures, RunsThatWouldBeLongEndWithTheirLines) {
  for (const char* wavelength : {"10", "-0.18", "1e-3"}) {
    Texts texts = kDefaultEntries;
    texts[9] = wavelength;
    const TrueLattice r = run(texts);
    std::size_t points = 0;
    for (const geometry::DrawnLine& line : r.lattice.lines) points += line.listed.size();
    EXPECT_GT(points, 0u) << wavelength;
    expectListedAndCourses(r);
  }
}

}  // namespace
}  // namespace hg::geodesy
