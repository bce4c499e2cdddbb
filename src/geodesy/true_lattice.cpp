#include "geodesy/true_lattice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

#include "geometry/sheet.h"
#include "numeric/functions.h"
#include "numeric/text.h"

namespace hg::geodesy {

using geometry::GroundPoint;
using geometry::Sheet;
using grid::RunValues;
using grid::Single;
using numeric::divide;
using numeric::ext;
using numeric::Extended;
using numeric::store;

namespace {

// ---------------------------------------------------------------- threads

// Runs task(i, grid) for every i below count on up to `threads` threads, each
// with a projection of its own. When tasks fail, the failure of the lowest i
// is rethrown, the one a serial run would have met first; tasks beyond it are
// skipped.
template <class Task>
void forEachIndex(std::size_t count, unsigned threads, const GridEllipsoid& grid,
                  const Task& task) {
  if (count == 0) return;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  if (threads == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i, grid);
    return;
  }
  std::vector<std::unique_ptr<GridEllipsoid>> grids;
  for (unsigned k = 0; k < threads; ++k) grids.push_back(grid.clone());

  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> firstFailure{count};
  std::vector<std::exception_ptr> failures(count);
  auto work = [&](const GridEllipsoid& own) {
    for (std::size_t i = next++; i < count && i < firstFailure.load(); i = next++) {
      try {
        task(i, own);
      } catch (...) {
        failures[i] = std::current_exception();
        std::size_t seen = firstFailure.load();
        while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < threads; ++k) {
    try {
      pool.emplace_back(work, std::cref(*grids[k]));
    } catch (const std::system_error&) {
      break;  // fewer threads than asked: the rest runs here
    }
  }
  work(*grids[0]);
  for (std::thread& t : pool) t.join();
  if (firstFailure.load() < count) std::rethrow_exception(failures[firstFailure.load()]);
}

// ---------------------------------------------------------------- messages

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

// The grid's toGeographic with its failures as a reason; nothing when the
// point is outside the projection's domain.
std::optional<GeodeticPoint> geographic(const GridEllipsoid& grid, double X, double Y,
                                        std::string& reason) {
  try {
    const GeodeticPoint p = grid.toGeographic(X, Y);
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
  throw OutsideGrid(std::string("Station ") + name + " (" + coordinates(X, Y) +
                    ") lies outside the sheet's grid (" + reason +
                    "): enter the station in the grid of the sheet");
}

GeodeticPoint sheetPlace(const GridEllipsoid& grid, double X, double Y) {
  std::string reason;
  if (auto p = geographic(grid, X, Y, reason)) return *p;
  throw OutsideGrid("The sheet reaches outside its grid at " + coordinates(X, Y) + " (" + reason +
                    "): enter edges within the grid's zone");
}

// The grid place of a point on the ellipsoid; nothing when it is outside the
// projection's domain (and so off the sheet).
std::optional<GroundPoint> gridPlace(const GridEllipsoid& grid, GeodeticPoint p) {
  try {
    const auto [X, Y] = grid.toGrid(p.lat, p.lon);
    if (std::isfinite(X) && std::isfinite(Y)) return GroundPoint{X, Y};
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the sheet

// One edge of the sheet: the points (fixed, w) or (w, fixed) for w from `from`
// to `to`, so that every point taken on it lies exactly on it.
struct Edge {
  bool fixedX;
  double fixed, from, to;
  GroundPoint at(double w) const { return fixedX ? GroundPoint{fixed, w} : GroundPoint{w, fixed}; }
};

struct EdgeSample {
  double w;
  Ranges ranges;
  double difference() const { return ranges.fromA - ranges.fromB; }
};

Ranges rangesAt(const TrueFix& fix, const GridEllipsoid& grid, GroundPoint p,
                std::size_t& solutions) {
  solutions += 2;
  return fix.ranges(sheetPlace(grid, p.X, p.Y));
}

// The place on [a, b] where value(w) is largest, to 1 mm, by golden section.
template <class Value>
double largestOn(double a, double b, const Value& value) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  double f1 = value(x1), f2 = value(x2);
  for (int i = 0; i < 200 && std::abs(b - a) > 1e-3; ++i) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + r * (b - a);
      f2 = value(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - r * (b - a);
      f1 = value(x1);
    }
  }
  return f1 < f2 ? x2 : x1;
}

// The ranges along an edge, sampled at least every 5 cm of paper and at every
// place where the range difference turns, so that between two samples it
// runs one way and each line crosses there at most once.
std::vector<EdgeSample> sampleEdge(const Edge& edge, double fiveCm, const TrueFix& fix,
                                   const GridEllipsoid& grid, std::size_t& solutions) {
  const double length = edge.to - edge.from;
  const double wanted = length / fiveCm;
  const int steps = wanted > 64 ? (wanted < 4096 ? static_cast<int>(std::ceil(wanted)) : 4096) : 64;
  std::vector<EdgeSample> samples;
  for (int i = 0; i <= steps; ++i) {
    const double w = i == steps ? edge.to : edge.from + length * i / steps;
    samples.push_back({w, rangesAt(fix, grid, edge.at(w), solutions)});
  }
  std::vector<EdgeSample> turns;
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    const double before = samples[i].difference() - samples[i - 1].difference();
    const double after = samples[i + 1].difference() - samples[i].difference();
    if (before * after >= 0) continue;
    const double sign = before > 0 ? 1 : -1;  // a largest or a smallest value
    const double w = largestOn(samples[i - 1].w, samples[i + 1].w, [&](double x) {
      const Ranges r = rangesAt(fix, grid, edge.at(x), solutions);
      return sign * (r.fromA - r.fromB);
    });
    turns.push_back({w, rangesAt(fix, grid, edge.at(w), solutions)});
  }
  samples.insert(samples.end(), turns.begin(), turns.end());
  std::sort(samples.begin(), samples.end(),
            [](const EdgeSample& a, const EdgeSample& b) { return a.w < b.w; });
  return samples;
}

// The least range from A on the sheet's edges: the least sample of each edge,
// refined between its neighbours to 1 mm along the edge.
double leastRangeFromA(const std::array<Edge, 4>& edges,
                       const std::array<std::vector<EdgeSample>, 4>& samples, const TrueFix& fix,
                       const GridEllipsoid& grid, std::size_t& solutions) {
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const std::vector<EdgeSample>& s = samples[i];
    const auto nearest = std::min_element(
        s.begin(), s.end(),
        [](const EdgeSample& a, const EdgeSample& b) { return a.ranges.fromA < b.ranges.fromA; });
    const std::size_t k = static_cast<std::size_t>(nearest - s.begin());
    const double from = s[k == 0 ? 0 : k - 1].w, to = s[std::min(k + 1, s.size() - 1)].w;
    auto negativeRange = [&](double w) {
      return -rangesAt(fix, grid, edges[i].at(w), solutions).fromA;
    };
    const double w = largestOn(from, to, negativeRange);
    least = std::min({least, nearest->ranges.fromA, -negativeRange(w)});
  }
  return least;
}

// ---------------------------------------------------------------- one line

// True line G as a curve. With s the baseline and delta = G*W - s, the points
// of the line are the crossings of the ranges Da = (sigma + delta) / 2 and
// Db = (sigma - delta) / 2 for every sigma >= s, one on each side; sigma = s
// where the line crosses the baseline. In the plane the parameter
// t = +/- b sqrt((sigma / s)^2 - 1), b = sqrt(s^2 - delta^2) / 2, is the
// distance from the line through the stations; here it orders the points
// along the line, right of the line from B to A for t > 0.
class Curve {
 public:
  Curve(const TrueFix& fix, const GridEllipsoid& grid, double delta)
      : fix_(fix), grid_(grid), delta_(delta), s_(fix.baseline()) {
    const double b2 = (s_ - delta) * (s_ + delta) / 4;
    b_ = b2 > 0 ? std::sqrt(b2) : 0;
  }

  bool valid() const { return b_ > 0 && std::isfinite(b_); }

  double parameter(double Da, double Db, Side side) const {
    const double q = (Da + Db) / s_;
    const double t = b_ * std::sqrt(std::max(0.0, (q - 1) * (q + 1)));
    return side == Side::Right ? t : -t;
  }

  // The point at t; each side keeps its own continuation.
  std::optional<GroundPoint> at(double t, std::size_t& solutions) {
    const double sigma = s_ * std::hypot(1.0, t / b_);
    const double Da = (sigma + delta_) / 2;
    const double Db = Da - delta_;
    const auto c =
        fix_.crossing(Da, Db, t >= 0 ? Side::Right : Side::Left, t >= 0 ? &right_ : &left_);
    if (!c) return std::nullopt;
    solutions += static_cast<std::size_t>(c->inverses);
    return gridPlace(grid_, c->at);
  }

 private:
  const TrueFix& fix_;
  const GridEllipsoid& grid_;
  double delta_, s_, b_ = 0;
  // The course is traced by halving, not in even steps.
  TrueFix::Continuation right_{false}, left_{false};
};

struct Vertex {
  double t;
  GroundPoint p;
};

double distance(GroundPoint a, GroundPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

double distanceToSegment(GroundPoint p, GroundPoint a, GroundPoint b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  double k = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0;
  k = std::clamp(k, 0.0, 1.0);
  return distance(p, {a.X + k * dx, a.Y + k * dy});
}

// Straight segments between vertices stay this close to the line (grid
// metres; the middle of a segment is tested, its largest departure is close to
// that there).
constexpr double kChordTolerance = 0.04;

// What the sweep of every line shares.
struct Run {
  const TrueFix& fix;
  const Sheet& sheet;
  const std::array<Edge, 4>& edges;
  const std::array<std::vector<EdgeSample>, 4>& samples;
  const RunValues& v;
  double Dmin, Dmax, step;
  double longestSegment = 0;  // of a course, grid metres
  // Ranges from B that reach the sheet, and the one side of the line through
  // the stations the sheet lies on when it lies clear of that line.
  double DbLow = 0, DbHigh = 0;
  std::optional<Side> onlySide = std::nullopt;
};

// A bound on the ranges from B over the sheet, and the side the sheet keeps
// to, from the edge samples: between two samples a range can fall below the
// smaller by at most their spacing, and a sheet whose edges keep clear of the
// line through the stations by twice the spacing lies on one side of it. The
// clearance of a sample is its distance from that line on the sphere of the
// ellipsoid's equatorial radius, less 1 % of its range for the ellipsoid.
void screen(const std::array<std::vector<EdgeSample>, 4>& samples, bool BonSheet, Run& run) {
  constexpr double kRadian = 3.14159265358979323846 / 180;
  const double radius = run.fix.geodesic().EquatorialRadius();
  double spacing = 0, low = 1e300, high = 0, clearance = 1e300;
  bool right = false, left = false;
  for (const std::vector<EdgeSample>& s : samples) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i > 0) spacing = std::max(spacing, s[i].w - s[i - 1].w);
      const Ranges& r = s[i].ranges;
      low = std::min(low, r.fromB);
      high = std::max(high, r.fromB);
      (r.side == Side::Right ? right : left) = true;
      const double turn = std::remainder(r.azimuthA - run.fix.azimuthAB(), 360.0) * kRadian;
      const double across = std::min(1.0, std::abs(std::sin(r.fromA / radius) * std::sin(turn)));
      clearance = std::min(clearance, radius * std::asin(across) - 0.01 * r.fromA);
    }
  }
  run.DbLow = BonSheet ? 0 : std::max(0.0, low - spacing);
  run.DbHigh = high + spacing;
  if (right != left && clearance > 2 * spacing) run.onlySide = right ? Side::Right : Side::Left;
}

struct LineResult {
  geometry::DrawnLine drawn;
  TrueLine truth;
  TrueRunStats stats;
};

void listPoints(const Run& run, const GridEllipsoid& grid, LineResult& line) {
  const RunValues& v = run.v;
  const Extended cmOnGround = ext(v.c) * 1000;  // metres per cm of paper
  TrueFix::Continuation right, left;
  for (std::size_t k = 0;; ++k) {
    const double Da = run.Dmin + static_cast<double>(k) * run.step;
    if (!(Da < run.Dmax)) break;
    const double Db = Da - line.truth.rangeDifference;
    // Crossings that cannot be on the sheet are not solved.
    if (Db < run.DbLow || Db > run.DbHigh) continue;
    TrueCrossings crossings;
    for (Side side : {Side::Right, Side::Left}) {
      if (run.onlySide && side != *run.onlySide) continue;
      const auto c = run.fix.crossing(Da, Db, side, side == Side::Right ? &right : &left);
      if (!c) break;
      crossings.point[crossings.count++] = *c;
      if (c->inverses == 0) break;  // touching circles: one crossing
    }
    for (int i = 0; i < crossings.count; ++i) {
      const TrueCrossing& c = crossings.point[i];
      ++line.stats.crossings;
      line.stats.inverses += static_cast<std::size_t>(c.inverses);
      line.stats.mostInversesPerCrossing = std::max(line.stats.mostInversesPerCrossing, c.inverses);
      const auto p = gridPlace(grid, c.at);
      if (!p || !run.sheet.contains(*p)) continue;
      const Single north = store(p->X - run.sheet.Xs);
      const Single east = store(p->Y - run.sheet.Yw);
      line.drawn.listed.push_back({line.drawn.G, north, east,
                                   numeric::floatToStr(divide(ext(north), cmOnGround)),
                                   numeric::floatToStr(divide(ext(east), cmOnGround))});
      line.truth.listed.push_back({*p, c.at, Da, Db, c.side});
    }
  }
}

// Where the line crosses an edge between two samples whose range differences
// lie either side of it: regula falsi (Illinois) until the place along the
// edge is within 0.1 mm, so that the crossing is on the edge and within
// 0.1 mm of the line.
Vertex edgeCrossing(const Run& run, const GridEllipsoid& grid, const Edge& edge, const Curve& curve,
                    double delta, EdgeSample a, EdgeSample b, std::size_t& solutions) {
  double fa = a.difference() - delta, fb = b.difference() - delta;
  EdgeSample c = a;
  int kept = 0;
  for (int i = 0; i < 200; ++i) {
    double w = (a.w * fb - b.w * fa) / (fb - fa);
    if (!(w > std::min(a.w, b.w) && w < std::max(a.w, b.w))) w = a.w + (b.w - a.w) / 2;
    const double slope = (fb - fa) / (b.w - a.w);
    c = {w, rangesAt(run.fix, grid, edge.at(w), solutions)};
    const double fc = c.difference() - delta;
    if (fc == 0 || std::abs(fc) <= 1e-4 * std::abs(slope) || std::abs(b.w - a.w) <= 1e-4) break;
    if ((fc < 0) == (fb < 0)) {
      b = c;
      fb = fc;
      if (kept == -1) fa /= 2;
      kept = -1;
    } else {
      a = c;
      fa = fc;
      if (kept == 1) fb /= 2;
      kept = 1;
    }
  }
  return {curve.parameter(c.ranges.fromA, c.ranges.fromB, c.ranges.side), edge.at(c.w)};
}

// Appends to `out` the vertices after a up to b, halving the stretch of the
// line between them until each segment is at most run.longestSegment long and
// its middle lies within kChordTolerance of the line.
void refine(Curve& curve, const Run& run, Vertex a, Vertex b, int depth,
            std::vector<GroundPoint>& out, std::size_t& solutions) {
  if (depth < 48 && b.t - a.t > 1e-6) {
    const double t = a.t + (b.t - a.t) / 2;
    if (const auto m = curve.at(t, solutions)) {
      if (distance(a.p, b.p) > run.longestSegment ||
          distanceToSegment(*m, a.p, b.p) > kChordTolerance) {
        refine(curve, run, a, {t, *m}, depth + 1, out, solutions);
        refine(curve, run, {t, *m}, b, depth + 1, out, solutions);
        return;
      }
    }
  }
  out.push_back(b.p);
}

void traceCourse(const Run& run, const GridEllipsoid& grid, LineResult& line) {
  const double delta = line.truth.rangeDifference;
  Curve curve(run.fix, grid, delta);
  if (!curve.valid()) return;
  std::size_t& solutions = line.stats.courseSolutions;

  std::vector<Vertex> crossings;
  for (std::size_t e = 0; e < run.edges.size(); ++e) {
    const std::vector<EdgeSample>& s = run.samples[e];
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      if ((s[i].difference() - delta < 0) != (s[i + 1].difference() - delta < 0)) {
        crossings.push_back(
            edgeCrossing(run, grid, run.edges[e], curve, delta, s[i], s[i + 1], solutions));
      }
    }
  }
  std::sort(crossings.begin(), crossings.end(),
            [](const Vertex& a, const Vertex& b) { return a.t < b.t; });
  // A line through a corner crosses both its edges there.
  crossings.erase(
      std::unique(crossings.begin(), crossings.end(),
                  [](const Vertex& a, const Vertex& b) { return distance(a.p, b.p) < 0.01; }),
      crossings.end());

  std::vector<Vertex> listed;
  for (const TruePoint& p : line.truth.listed) {
    listed.push_back({curve.parameter(p.Da, p.Db, p.side), p.at});
  }
  std::sort(listed.begin(), listed.end(),
            [](const Vertex& a, const Vertex& b) { return a.t < b.t; });

  for (std::size_t j = 0; j + 1 < crossings.size(); ++j) {
    const Vertex& from = crossings[j];
    const Vertex& to = crossings[j + 1];
    const auto middle = curve.at(from.t + (to.t - from.t) / 2, solutions);
    if (!middle || !run.sheet.contains(*middle)) continue;
    std::vector<Vertex> course{from};
    for (const Vertex& p : listed) {
      if (p.t > from.t && p.t < to.t) course.push_back(p);
    }
    course.push_back(to);
    std::vector<GroundPoint> piece{from.p};
    for (std::size_t i = 0; i + 1 < course.size(); ++i) {
      refine(curve, run, course[i], course[i + 1], 0, piece, solutions);
    }
    line.drawn.pieces.push_back(std::move(piece));
  }
}

// ---------------------------------------------------------------- values

// The line through a corner: range difference plus baseline, in wavelengths,
// to the nearest whole number.
Single cornerLine(const Ranges& r, double baseline, double wavelength) {
  const Extended numerator = (static_cast<Extended>(r.fromA) - r.fromB) + baseline;
  return store(static_cast<Extended>(numeric::round(divide(numerator, wavelength))));
}

// The plane calculation's refusals, with its messages.
void refuseEndlessSweep(const RunValues& v) {
  if (!(v.c > 0)) {
    throw grid::RunRefused(
        "The scale must be greater than zero: enter a positive scale denominator");
  }
  if (!(v.Gmin < v.Gmax)) return;
  constexpr Single kExactWhole = 16777216.0f;
  if (std::abs(v.Gmin) > kExactWhole || std::abs(v.Gmax) > kExactWhole) {
    throw grid::RunRefused(
        "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength");
  }
  if (divide(ext(v.Diag), ext(v.c)) > grid::kMaxPrintedDiagonalCm) {
    throw grid::RunRefused("The sheet would be more than " +
                           std::to_string(grid::kMaxPrintedDiagonalCm / 100) +
                           " m across on paper: enter a larger scale denominator");
  }
}

}  // namespace

Entries entriesFromTexts(const grid::EntryTexts& texts) {
  auto single = [&texts](grid::Entry e) {
    return static_cast<double>(store(numeric::strToFloat(texts[e])));
  };
  Entries e;
  // In the order the plane calculation reads them, so that the first bad
  // entry is the same.
  e.Xn = single(grid::Entry::North);
  e.Xs = single(grid::Entry::South);
  e.Yw = single(grid::Entry::West);
  e.Ye = single(grid::Entry::East);
  e.Xa = single(grid::Entry::Xa);
  e.Ya = single(grid::Entry::Ya);
  e.Xb = single(grid::Entry::Xb);
  e.Yb = single(grid::Entry::Yb);
  e.wavelength = single(grid::Entry::Wavelength);
  e.scale = static_cast<double>(numeric::strToFloat(texts[grid::Entry::Scale]));
  return e;
}

namespace {

// The sheet's diagonal as the plane calculation derives it.
Single diagonal(const RunValues& v) {
  return store(divide(numeric::hypot(ext(v.Xn) - ext(v.Xs), ext(v.Ye) - ext(v.Yw)), 1000));
}

// The run from the entered values in v (sheet, stations, W, c, Diag).
TrueLattice trueLatticeFrom(RunValues v, const GridEllipsoid& grid, unsigned threads) {
  TrueLattice result;
  result.A = station(grid, v.Xa, v.Ya, "ВМ");
  result.B = station(grid, v.Xb, v.Yb, "ВЩ");
  const TrueFix fix(grid.a(), grid.f(), result.A, result.B);
  result.baseline = fix.baseline();
  result.wavelength = double(v.W) * 1000;
  v.Dab = store(result.baseline / 1000);

  const Sheet sheet = geometry::sheetOf(v);
  TrueRunStats stats;
  auto corner = [&](double X, double Y) {
    return rangesAt(fix, grid, {X, Y}, stats.courseSolutions);
  };
  const Ranges sw = corner(v.Xs, v.Yw), nw = corner(v.Xn, v.Yw), ne = corner(v.Xn, v.Ye),
               se = corner(v.Xs, v.Ye);
  v.Dasw = store(sw.fromA / 1000);
  v.Danw = store(nw.fromA / 1000);
  v.Dane = store(ne.fromA / 1000);
  v.Dase = store(se.fromA / 1000);
  v.Dbsw = store(sw.fromB / 1000);
  v.Dbnw = store(nw.fromB / 1000);
  v.Dbne = store(ne.fromB / 1000);
  v.Dbse = store(se.fromB / 1000);
  const double Dmax = std::max({sw.fromA, nw.fromA, ne.fromA, se.fromA});
  const double DmaxB = std::max({sw.fromB, nw.fromB, ne.fromB, se.fromB});
  if (result.baseline + std::max(Dmax, DmaxB) > kMaxRangeSum) {
    throw StationsRefused("The sheet is " + kilometres(std::max(Dmax, DmaxB)) +
                          " km from a station that is " + kilometres(result.baseline) +
                          " km from the other: ranges this long are not unique on the ellipsoid; "
                          "enter a sheet nearer the stations");
  }

  v.Dmax = store(Dmax / 1000);
  v.Gsw = cornerLine(sw, result.baseline, result.wavelength);
  v.Gnw = cornerLine(nw, result.baseline, result.wavelength);
  v.Gne = cornerLine(ne, result.baseline, result.wavelength);
  v.Gse = cornerLine(se, result.baseline, result.wavelength);
  v.Gmin = std::min({v.Gsw, v.Gnw, v.Gne, v.Gse});
  v.Gmax = std::max({v.Gsw, v.Gnw, v.Gne, v.Gse});

  // About one drawn line per 5 cm of the sheet's diagonal; at least every line.
  const Extended lineCount = ((ext(v.Gmax) - ext(v.Gmin)) * ext(v.c)) * 5;
  v.dG = store(static_cast<Extended>(numeric::round(divide(lineCount, ext(v.Diag)))));
  if (v.Gmin < v.Gmax && v.dG < 1) v.dG = 1;
  refuseEndlessSweep(v);

  // The sheet's edges, sampled once for every line.
  const double fiveCm = 5 * sheet.metresPerCm();  // metres on the ground
  const double Xlow = std::min<double>(v.Xs, v.Xn), Xhigh = std::max<double>(v.Xs, v.Xn);
  const double Ylow = std::min<double>(v.Yw, v.Ye), Yhigh = std::max<double>(v.Yw, v.Ye);
  const std::array<Edge, 4> edges{Edge{true, Xlow, Ylow, Yhigh}, Edge{false, Yhigh, Xlow, Xhigh},
                                  Edge{true, Xhigh, Ylow, Yhigh}, Edge{false, Ylow, Xlow, Xhigh}};
  std::array<std::vector<EdgeSample>, 4> samples;
  std::array<std::size_t, 4> edgeSolutions{};
  forEachIndex(edges.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    samples[i] = sampleEdge(edges[i], fiveCm, fix, own, edgeSolutions[i]);
  });
  for (std::size_t n : edgeSolutions) stats.courseSolutions += n;

  // The sweep starts at the range of the sheet's point nearest A.
  const double Dmin = sheet.contains({v.Xa, v.Ya})
                          ? 0
                          : leastRangeFromA(edges, samples, fix, grid, stats.courseSolutions);
  v.Dmin = store(Dmin / 1000);

  // Ranges across the sheet span about its diagonal; a grid that stretches
  // the ground far beyond its paper would sweep without end.
  const double step = 5 * sheet.metresPerCm();  // 5 cm of paper, metres on the ground
  if (v.Gmin < v.Gmax && (Dmax - Dmin) / step > 4.0 * grid::kMaxPrintedDiagonalCm / 5) {
    throw grid::RunRefused(
        "The sheet's ranges from ВМ span more than 80 m of paper: enter a larger scale "
        "denominator");
  }

  std::vector<LineResult> lines;
  for (Single G = v.Gmin; G < v.Gmax; G = store(ext(G) + ext(v.dG))) {
    LineResult line;
    line.drawn.G = G;
    line.truth.rangeDifference = double(G) * result.wavelength - result.baseline;
    lines.push_back(std::move(line));
  }
  // Courses: segments no longer than 1/32 of the diagonal keep the test of
  // their middles reliable where the line's bend changes.
  const double diagonal = std::hypot(Xhigh - Xlow, Yhigh - Ylow);
  Run run{fix, sheet, edges, samples, v, Dmin, Dmax, step};
  run.longestSegment = std::max(diagonal / 32, 0.05);
  screen(samples, sheet.contains({v.Xb, v.Yb}), run);
  forEachIndex(lines.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    listPoints(run, own, lines[i]);
    traceCourse(run, own, lines[i]);
  });

  result.lattice.values = v;
  for (LineResult& line : lines) {
    stats.crossings += line.stats.crossings;
    stats.inverses += line.stats.inverses;
    stats.mostInversesPerCrossing =
        std::max(stats.mostInversesPerCrossing, line.stats.mostInversesPerCrossing);
    stats.courseSolutions += line.stats.courseSolutions;
    result.lattice.lines.push_back(std::move(line.drawn));
    result.lines.push_back(std::move(line.truth));
  }
  result.stats = stats;
  return result;
}

}  // namespace

TrueLattice trueLattice(const RunValues& derived, const GridEllipsoid& grid, unsigned threads) {
  RunValues v;
  v.Xn = derived.Xn;
  v.Xs = derived.Xs;
  v.Yw = derived.Yw;
  v.Ye = derived.Ye;
  v.Xa = derived.Xa;
  v.Ya = derived.Ya;
  v.Xb = derived.Xb;
  v.Yb = derived.Yb;
  v.W = derived.W;
  v.c = derived.c;
  v.Diag = derived.Diag;
  return trueLatticeFrom(v, grid, threads);
}

TrueLattice trueLattice(const Entries& e, const GridEllipsoid& grid, unsigned threads) {
  for (double value : {e.Xn, e.Xs, e.Yw, e.Ye, e.Xa, e.Ya, e.Xb, e.Yb, e.wavelength, e.scale}) {
    if (std::isnan(value)) throw numeric::FloatFault(numeric::Fault::InvalidOperation);
  }
  RunValues v;
  v.Xn = store(e.Xn);
  v.Xs = store(e.Xs);
  v.Yw = store(e.Yw);
  v.Ye = store(e.Ye);
  v.Xa = store(e.Xa);
  v.Ya = store(e.Ya);
  v.Xb = store(e.Xb);
  v.Yb = store(e.Yb);
  v.W = store(e.wavelength);
  v.Diag = diagonal(v);
  v.c = store(divide(divide(static_cast<Extended>(e.scale), 100), 1000));
  return trueLatticeFrom(v, grid, threads);
}

// ---------------------------------------------------------------- comparison

namespace {

// The unit normal of plane line G at p, towards growing range difference, and
// the gradient's length (the plane line itself is geometry::PlaneBranch).
GroundPoint planeNormal(const RunValues& v, GroundPoint p, double& gradient) {
  const double ra = std::hypot(p.X - v.Xa, p.Y - v.Ya), rb = std::hypot(p.X - v.Xb, p.Y - v.Yb);
  const double gx = (p.X - v.Xa) / ra - (p.X - v.Xb) / rb;
  const double gy = (p.Y - v.Ya) / ra - (p.Y - v.Yb) / rb;
  gradient = std::hypot(gx, gy);
  return {gx / gradient, gy / gradient};
}

struct Measure {
  bool counts = false;
  double metres = 0;
  GroundPoint at, plane;
};

// From the plane line's point at t along its normal to the true line.
Measure measure(const RunValues& v, const geometry::PlaneBranch& branch, const TrueFix& fix,
                const GridEllipsoid& grid, const Sheet& sheet, double delta, double t) {
  Measure m;
  const GroundPoint q = branch.at(t);
  double gradient = 0;
  const GroundPoint n = planeNormal(v, q, gradient);
  if (!(gradient > 0)) return m;
  auto offset = [&](double u) -> std::optional<double> {
    std::string reason;
    const auto p = geographic(grid, q.X + u * n.X, q.Y + u * n.Y, reason);
    if (!p) return std::nullopt;
    const Ranges r = fix.ranges(*p);
    return r.fromA - r.fromB - delta;
  };
  double u0 = 0;
  auto f0 = offset(u0);
  if (!f0) return m;
  double u1 = -*f0 / gradient;
  for (int i = 0; i < 40 && std::abs(u1 - u0) > 1e-4; ++i) {
    const auto f1 = offset(u1);
    if (!f1) return m;
    const double next = *f1 == *f0 ? u1 : u1 - *f1 * (u1 - u0) / (*f1 - *f0);
    u0 = u1;
    f0 = f1;
    u1 = next;
  }
  if (!(std::abs(u1 - u0) <= 1e-4)) {
    throw NoConvergence("The true line did not settle to 0.1 mm beside the plane line at " +
                        coordinates(q.X, q.Y));
  }
  m.plane = q;
  m.at = {q.X + u1 * n.X, q.Y + u1 * n.Y};
  m.metres = std::abs(u1);
  m.counts = sheet.contains(m.at);
  return m;
}

}  // namespace

ModelComparison compareWithPlane(const TrueLattice& run, const GridEllipsoid& grid,
                                 unsigned threads, int samplesPerLine) {
  const RunValues& v = run.lattice.values;
  const TrueFix fix(grid.a(), grid.f(), run.A, run.B);
  const Sheet sheet = geometry::sheetOf(v);
  // Dab as the plane calculation makes it.
  const Single planeDab =
      store(divide(numeric::hypot(ext(v.Xb) - ext(v.Xa), ext(v.Yb) - ext(v.Ya)), 1000));
  const double paperMmPerMetre = 1 / sheet.metresPerMm();
  const int samples = std::max(samplesPerLine, 8);

  std::vector<std::optional<LineDifference>> found(run.lattice.lines.size());
  forEachIndex(found.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    const Single G = run.lattice.lines[i].G;
    const geometry::PlaneBranch branch(v, G, planeDab);
    if (!branch.valid()) return;
    const double delta = run.lines[i].rangeDifference;
    double tmin = branch.parameter({v.Xs, v.Yw}), tmax = tmin;
    for (GroundPoint c :
         {GroundPoint{v.Xn, v.Yw}, GroundPoint{v.Xn, v.Ye}, GroundPoint{v.Xs, v.Ye}}) {
      tmin = std::min(tmin, branch.parameter(c));
      tmax = std::max(tmax, branch.parameter(c));
    }
    const double margin = (tmax - tmin) * 0.02 + 500;
    tmin -= margin;
    tmax += margin;
    const double spacing = (tmax - tmin) / samples;
    Measure best;
    double bestT = 0;
    for (int k = 0; k <= samples; ++k) {
      const double t = tmin + spacing * k;
      const Measure m = measure(v, branch, fix, own, sheet, delta, t);
      if (m.counts && (!best.counts || m.metres > best.metres)) {
        best = m;
        bestT = t;
      }
    }
    if (!best.counts) return;
    // The largest lies within a sample of the best one; where it is cut off by
    // the sheet's edge, the search closes in on the edge from the sheet.
    largestOn(bestT - spacing, bestT + spacing, [&](double t) {
      const Measure m = measure(v, branch, fix, own, sheet, delta, t);
      if (!m.counts) return -1.0;
      if (m.metres > best.metres) best = m;
      return m.metres;
    });
    found[i] = LineDifference{G, best.metres, best.metres * paperMmPerMetre, best.at, best.plane};
  });

  ModelComparison result;
  for (const auto& line : found) {
    if (!line) continue;
    result.lines.push_back(*line);
    if (line->metres > result.largest.metres) result.largest = *line;
  }
  return result;
}

}  // namespace hg::geodesy
