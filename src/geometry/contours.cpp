// SPDX-License-Identifier: MIT
#include "geometry/contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace hg::geometry {

namespace {

using Key = std::uint64_t;

// A piece of a contour or of the rectangle's edge, from one vertex to the
// next with the region on its left, and the points of the contour filled in
// between them.
struct Segment {
  Key from = 0, to = 0;
  std::vector<GroundPoint> between{};
  // Where a chord could not be brought within the tolerance (a band of the
  // field narrower than a cell, that the grid does not resolve), the
  // contour's point after which the line is left open.
  std::vector<std::size_t> gaps{};
};

// Vertices are named by keys: a crossing by the grid edge it lies on, a node
// of the rectangle's edge by its index after all edges.
class Marcher {
 public:
  Marcher(const ContourGrid& g, const std::vector<double>& nodes, const ScalarField& field, double level)
      : g_(g),
        nodes_(nodes),
        field_(field),
        level_(level),
        nx_(g.columns),
        ny_(g.rows),
        horizontal_(Key(ny_ + 1) * Key(nx_)),
        edges_(horizontal_ + Key(ny_) * Key(nx_ + 1)) {}

  // Every contour segment of every cell; with `perimeter`, also the parts of
  // the rectangle's edge that lie in the region, so that the region's
  // boundary closes.
  std::vector<Segment> segments(bool perimeter) {
    std::vector<Segment> out;
    for (int j = 0; j < ny_; ++j) {
      for (int i = 0; i < nx_; ++i) cell(i, j, out);
    }
    if (perimeter) edgeOfRectangle(out);
    return out;
  }

  bool isNode(Key k) const { return k >= edges_; }
  GroundPoint point(Key k) {
    if (isNode(k)) {
      const Key n = k - edges_;
      return nodePoint(int(n % Key(nx_ + 1)), int(n / Key(nx_ + 1)));
    }
    return crossings_.at(k);
  }
  // Whether the node key lies at a corner of the rectangle.
  bool corner(Key k) const {
    const Key n = k - edges_;
    const Key i = n % Key(nx_ + 1), j = n / Key(nx_ + 1);
    return (i == 0 || i == Key(nx_)) && (j == 0 || j == Key(ny_));
  }

  // Fills in the points of the true contour between the ends of a segment
  // that runs through a cell.
  void refine(Segment& s) {
    if (isNode(s.from) || isNode(s.to)) return;  // along the rectangle's edge: straight
    refineChord(point(s.from), point(s.to), 0, s);
  }

 private:
  double value(int i, int j) const { return nodes_[std::size_t(j) * std::size_t(nx_ + 1) + std::size_t(i)]; }
  bool inside(double v) const { return v > level_; }
  GroundPoint nodePoint(int i, int j) const {
    return {g_.south + g_.cellHeight() * j, g_.west + g_.cellWidth() * i};
  }
  Key nodeKey(int i, int j) const { return edges_ + Key(j) * Key(nx_ + 1) + Key(i); }
  Key horizontalEdge(int i, int j) const { return Key(j) * Key(nx_) + Key(i); }
  Key verticalEdge(int i, int j) const { return horizontal_ + Key(j) * Key(nx_ + 1) + Key(i); }

  // The crossing on the edge from node (i0, j0) to node (i1, j1), found on the
  // field itself by regula falsi (the Illinois variant) within its bracket.
  Key crossing(Key edge, int i0, int j0, int i1, int j1) {
    if (crossings_.count(edge)) return edge;
    const GroundPoint a = nodePoint(i0, j0), b = nodePoint(i1, j1);
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    double t0 = 0, t1 = 1, f0 = value(i0, j0) - level_, f1 = value(i1, j1) - level_;
    const auto at = [&](double t) { return GroundPoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; };
    int side = 0;
    for (int k = 0; k < 100 && (t1 - t0) * length > g_.tolerance * 1e-3; ++k) {
      double t = (f1 - f0) != 0 ? t0 - f0 * (t1 - t0) / (f1 - f0) : (t0 + t1) / 2;
      if (!(t > t0 && t < t1)) t = (t0 + t1) / 2;
      const double f = field_(at(t)) - level_;
      if (f == 0 || !std::isfinite(f)) {
        t0 = t1 = t;
        break;
      }
      if ((f > 0) == (f0 > 0)) {
        t0 = t, f0 = f;
        if (side == -1) f1 /= 2;
        side = -1;
      } else {
        t1 = t, f1 = f;
        if (side == 1) f0 /= 2;
        side = 1;
      }
    }
    crossings_[edge] = at((t0 + t1) / 2);
    return edge;
  }

  // Corners anticlockwise from the south-west; edge k runs from corner k to
  // corner k + 1. Each contour segment leaves the cell's boundary where it
  // goes out of the region (an exit) for the entry that closes the region's
  // part: where the two are ambiguous (a saddle), the field at the cell's
  // centre tells whether the inside corners are joined.
  void cell(int i, int j, std::vector<Segment>& out) {
    const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
    bool in[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) count += (in[k] = inside(value(ci[k], cj[k])));
    if (count == 0 || count == 4) return;
    const Key edge[4] = {horizontalEdge(i, j), verticalEdge(i + 1, j), horizontalEdge(i, j + 1), verticalEdge(i, j)};
    Key key[4];
    bool exit[4];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      const int m = (k + 1) % 4;
      if (in[k] == in[m]) continue;
      key[n] = crossing(edge[k], ci[k], cj[k], ci[m], cj[m]);
      exit[n++] = in[k];
    }
    if (n == 2) {
      out.push_back(exit[0] ? Segment{key[0], key[1]} : Segment{key[1], key[0]});
      return;
    }
    const GroundPoint centre{g_.south + g_.cellHeight() * (j + 0.5), g_.west + g_.cellWidth() * (i + 0.5)};
    const bool joined = inside(field_(centre));
    for (int k = 0; k < 4; ++k) {
      if (exit[k]) out.push_back({key[k], key[joined ? (k + 1) % 4 : (k + 3) % 4]});
    }
  }

  // The rectangle's edge anticlockwise, node by node: its parts in the region.
  void edgeOfRectangle(std::vector<Segment>& out) {
    const auto step = [&](int i0, int j0, int i1, int j1, Key e) {
      const bool a = inside(value(i0, j0)), b = inside(value(i1, j1));
      if (a && b) out.push_back({nodeKey(i0, j0), nodeKey(i1, j1)});
      if (a && !b) out.push_back({nodeKey(i0, j0), crossing(e, i0, j0, i1, j1)});
      if (!a && b) out.push_back({crossing(e, i0, j0, i1, j1), nodeKey(i1, j1)});
    };
    for (int i = 0; i < nx_; ++i) step(i, 0, i + 1, 0, horizontalEdge(i, 0));
    for (int j = 0; j < ny_; ++j) step(nx_, j, nx_, j + 1, verticalEdge(nx_, j));
    for (int i = nx_; i > 0; --i) step(i, ny_, i - 1, ny_, horizontalEdge(i - 1, ny_));
    for (int j = ny_; j > 0; --j) step(0, j, 0, j - 1, verticalEdge(0, j - 1));
  }

  // The field's gradient by central differences a thousandth of a cell apart.
  GroundPoint gradient(GroundPoint p) const {
    const double hX = g_.cellHeight() * 1e-3, hY = g_.cellWidth() * 1e-3;
    return {(field_({p.X + hX, p.Y}) - field_({p.X - hX, p.Y})) / (2 * hX),
            (field_({p.X, p.Y + hY}) - field_({p.X, p.Y - hY})) / (2 * hY)};
  }
  // How far p lies from the contour, to first order.
  double distance(GroundPoint p) const {
    const double v = field_(p) - level_;
    const GroundPoint d = gradient(p);
    const double slope = std::hypot(d.X, d.Y);
    return slope > 0 ? std::abs(v) / slope : INFINITY;
  }
  // The point of the contour next to p, by Newton's steps along the gradient;
  // false when they do not settle within a cell of p.
  bool newton(GroundPoint& p) const {
    const GroundPoint start = p;
    const double reach = std::hypot(g_.cellWidth(), g_.cellHeight());
    for (int k = 0; k < 30; ++k) {
      const double v = field_(p) - level_;
      const GroundPoint d = gradient(p);
      const double slope2 = d.X * d.X + d.Y * d.Y;
      if (!(slope2 > 0) || !std::isfinite(v)) return false;
      const GroundPoint step{v * d.X / slope2, v * d.Y / slope2};
      p = {p.X - step.X, p.Y - step.Y};
      if (std::hypot(p.X - start.X, p.Y - start.Y) > reach) return false;
      if (std::hypot(step.X, step.Y) < g_.tolerance * 1e-3) return true;
    }
    return false;
  }
  // The point of the contour next to the middle of the chord from a to b: by
  // Newton's steps where they settle over the chord's middle half, or else
  // (the field bends sharply: near a station or a saddle) by bisection along
  // the chord's normal, out to two cells from its middle on either side.
  bool project(GroundPoint a, GroundPoint b, GroundPoint& m) const {
    m = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    const GroundPoint middle = m;
    const double chord = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!(chord > 0)) return false;
    if (newton(m)) {
      const double t = ((m.X - a.X) * (b.X - a.X) + (m.Y - a.Y) * (b.Y - a.Y)) / (chord * chord);
      if (t >= 0.25 && t <= 0.75 && std::hypot(m.X - middle.X, m.Y - middle.Y) <= chord) return true;
    }
    const GroundPoint normal{-(b.Y - a.Y) / chord, (b.X - a.X) / chord};
    const auto at = [&](double d) { return GroundPoint{middle.X + normal.X * d, middle.Y + normal.Y * d}; };
    const double f0 = field_(middle) - level_;
    // Out to two cells: a contour that turns round a ridge narrower than a
    // cell comes back across the chord there.
    const double farthest = std::max(chord, 2 * std::hypot(g_.cellWidth(), g_.cellHeight()));
    for (double reach = chord / 16; reach <= farthest; reach *= 2) {
      for (const double side : {1.0, -1.0}) {
        double near = 0, far = side * reach;
        if ((field_(at(far)) - level_ > 0) == (f0 > 0)) continue;
        for (int k = 0; k < 60 && std::abs(far - near) > g_.tolerance * 1e-3; ++k) {
          const double mid = (near + far) / 2;
          ((field_(at(mid)) - level_ > 0) == (f0 > 0) ? near : far) = mid;
        }
        m = at((near + far) / 2);
        return true;
      }
    }
    return false;
  }

  // Fills in the chord from a to b until it lies within a quarter of the
  // tolerance of the contour at its quarter points and middle; a chord that
  // cannot be is marked as a gap.
  void refineChord(GroundPoint a, GroundPoint b, int depth, Segment& s) const {
    bool far = false;
    for (const double t : {0.5, 0.25, 0.75}) {
      if (distance({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}) > g_.tolerance / 4) {
        far = true;
        break;
      }
    }
    if (!far) return;
    GroundPoint m;
    if (depth >= 16 || !project(a, b, m)) {
      s.gaps.push_back(s.between.size());  // after the last point filled in: a, as the line stands
      return;
    }
    refineChord(a, m, depth + 1, s);
    s.between.push_back(m);
    refineChord(m, b, depth + 1, s);
  }

  const ContourGrid& g_;
  const std::vector<double>& nodes_;
  const ScalarField& field_;
  double level_;
  int nx_, ny_;
  Key horizontal_, edges_;
  std::unordered_map<Key, GroundPoint> crossings_;
};

// Joins the segments end to end: first the open lines, from the segments
// nothing leads into, then the closed ones.
std::vector<std::vector<GroundPoint>> chain(Marcher& m, std::vector<Segment>& segments, bool simplifyEdges) {
  std::unordered_map<Key, std::size_t> leaving;
  std::unordered_set<Key> entered;
  leaving.reserve(segments.size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    leaving.emplace(segments[k].from, k);
    entered.insert(segments[k].to);
  }
  std::vector<bool> used(segments.size(), false);
  std::vector<std::vector<GroundPoint>> lines;
  const auto follow = [&](std::size_t k) {
    std::vector<GroundPoint> line;
    std::vector<Key> keys;
    std::vector<std::size_t> gaps;  // the line is open after these of its points
    const Key start = segments[k].from;
    line.push_back(m.point(start));
    keys.push_back(start);
    while (!used[k]) {
      used[k] = true;
      m.refine(segments[k]);
      for (const std::size_t g : segments[k].gaps) gaps.push_back(line.size() - 1 + g);
      line.insert(line.end(), segments[k].between.begin(), segments[k].between.end());
      keys.insert(keys.end(), segments[k].between.size(), Key(0));
      line.push_back(m.point(segments[k].to));
      keys.push_back(segments[k].to);
      const auto next = leaving.find(segments[k].to);
      if (next == leaving.end()) break;
      k = next->second;
    }
    if (simplifyEdges && line.size() > 3) {
      // Nodes of the rectangle's edge between two others are on one straight side.
      std::vector<GroundPoint> kept;
      const std::size_t n = line.size() - 1;  // closed: the last repeats the first
      for (std::size_t i = 0; i < n; ++i) {
        const Key prev = keys[(i + n - 1) % n], here = keys[i], next = keys[i + 1];
        const bool straight = m.isNode(here) && !m.corner(here) && prev != Key(0) && m.isNode(prev) &&
                              next != Key(0) && m.isNode(next);
        if (!straight) kept.push_back(line[i]);
      }
      if (kept.size() >= 3) {
        kept.push_back(kept.front());
        line = std::move(kept);
      }
    }
    if (simplifyEdges || gaps.empty()) {  // a region's boundary stays closed
      lines.push_back(std::move(line));
      return;
    }
    std::vector<std::vector<GroundPoint>> pieces(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      pieces.back().push_back(line[i]);
      if (std::find(gaps.begin(), gaps.end(), i) != gaps.end()) pieces.emplace_back();
    }
    if (keys.back() == keys.front() && pieces.size() > 1) {  // a closed line: its ends join
      pieces.back().insert(pieces.back().end(), pieces.front().begin() + 1, pieces.front().end());
      pieces.front() = std::move(pieces.back());
      pieces.pop_back();
    }
    for (std::vector<GroundPoint>& piece : pieces) {
      if (piece.size() >= 2) lines.push_back(std::move(piece));
    }
  };
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (!used[k] && !entered.count(segments[k].from)) follow(k);
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (!used[k]) follow(k);
  }
  return lines;
}

}  // namespace

std::vector<double> sampleField(const ContourGrid& grid, const ScalarField& field) {
  std::vector<double> nodes;
  nodes.reserve(std::size_t(grid.rows + 1) * std::size_t(grid.columns + 1));
  for (int j = 0; j <= grid.rows; ++j) {
    for (int i = 0; i <= grid.columns; ++i) {
      nodes.push_back(field({grid.south + grid.cellHeight() * j, grid.west + grid.cellWidth() * i}));
    }
  }
  return nodes;
}

std::vector<std::vector<GroundPoint>> isolines(const ContourGrid& grid, const std::vector<double>& nodes,
                                               const ScalarField& field, double level) {
  Marcher m(grid, nodes, field, level);
  std::vector<Segment> segments = m.segments(false);
  return chain(m, segments, false);
}

std::vector<std::vector<GroundPoint>> regionRings(const ContourGrid& grid, const std::vector<double>& nodes,
                                                  const ScalarField& field, double level) {
  Marcher m(grid, nodes, field, level);
  std::vector<Segment> segments = m.segments(true);
  return chain(m, segments, true);
}

bool insideRing(const std::vector<GroundPoint>& ring, GroundPoint p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GroundPoint& a = ring[i];
    const GroundPoint& b = ring[j];
    if ((a.X > p.X) != (b.X > p.X) && p.Y < (b.Y - a.Y) * (p.X - a.X) / (b.X - a.X) + a.Y) in = !in;
  }
  return in;
}

double ringArea2(const std::vector<GroundPoint>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i].Y * ring[i + 1].X - ring[i + 1].Y * ring[i].X;
  return sum;
}

}  // namespace hg::geometry
