// SPDX-License-Identifier: MIT
#include "output/gis_course.h"

#include <algorithm>
#include <cmath>

#include "geometry/sheet.h"
#include "output/points_table.h"

namespace hg::output {

namespace {

// A tenth below the tolerance keeps a margin for the first-order distance.
constexpr double kSplitBeyond = kGisSegmentToleranceM * 0.9;
constexpr int kDeepest = 24;  // 2^24 pieces of a 100 km segment: 6 mm

// A longitude brought into -180..180.
double wrapped(double lon) {
  while (lon > 180) lon -= 360;
  while (lon < -180) lon += 360;
  return lon;
}

// Longitude b - a the short way round the Earth.
double eastward(double a, double b) { return wrapped(b - a); }

struct Vertex {
  geometry::GroundPoint ground;
  Wgs84Point place;
};

// Splits a segment whose midpoint strays too far, depth first, so the vertices
// come out in order along the line. A GIS draws the segment straight in
// longitude and latitude (the short way across the antimeridian) for the
// WGS 84 files, straight in grid metres for the Shapefile.
class Densifier {
 public:
  Densifier(const geometry::Lattice& lattice, grid::Single G, const Georeference* place, const LineModel& lines)
      : values_(lattice.values), sheet_(geometry::sheetOf(lattice.values)), G_(G), place_(place), lines_(lines) {}

  Vertex vertex(geometry::GroundPoint p) const {
    const geometry::GroundPoint on = lines_.ontoLine(values_, G_, p);
    return {on, place_ ? place_->toWgs84(on) : Wgs84Point{}};
  }

  void add(const Vertex& a, const Vertex& b, int depth, std::vector<Vertex>& out) const {
    const double dx = b.ground.X - a.ground.X, dy = b.ground.Y - a.ground.Y, length = std::hypot(dx, dy);
    if (depth < kDeepest && length > 0) {
      // Where the line crosses the segment's normal through its middle: how
      // far the straight segment strays there, and the vertex that splits it,
      // between a and b on the line. A crossing off the sheet is not taken.
      const geometry::GroundPoint q = middle(a, b);
      const auto m = geometry::crossingAlong(lines_, values_, G_, q, {-dy / length, dx / length}, length);
      if (m && std::hypot(m->X - q.X, m->Y - q.Y) > kSplitBeyond && sheet_.contains(*m, kOnSheetMarginM)) {
        const Vertex split{*m, place_ ? place_->toWgs84(*m) : Wgs84Point{}};
        add(a, split, depth + 1, out);
        add(split, b, depth + 1, out);
        return;
      }
    }
    out.push_back(b);
  }

  // The vertices of a piece, each moved onto the line (the calculation's
  // single precision puts listed points up to metres beside it), densified.
  // A listed point that cannot be brought onto the line on the sheet is left
  // out; the densification fills in from the line itself.
  std::vector<Vertex> course(const std::vector<geometry::GroundPoint>& piece) const {
    std::vector<Vertex> out;
    if (piece.empty()) return out;
    out.push_back(vertex(piece.front()));
    for (std::size_t i = 1; i < piece.size(); ++i) {
      const geometry::GroundPoint to = lines_.ontoLine(values_, G_, piece[i]);
      const bool kept = to.X != piece[i].X || to.Y != piece[i].Y ||
                        lines_.distanceToLine(values_, G_, to) <= kOnSheetMarginM;
      if (i + 1 < piece.size() && (!kept || !sheet_.contains(to, kOnSheetMarginM))) continue;
      const Vertex from = out.back();
      add(from, {to, place_ ? place_->toWgs84(to) : Wgs84Point{}}, 0, out);
    }
    return out;
  }

  // Where the line crosses the antimeridian between two vertices on either
  // side of it: halved along the line until the two ends are a millimetre
  // apart on the ground.
  Wgs84Point antimeridianCrossing(const Vertex& a, const Vertex& b) const {
    Vertex west = a, east = b;  // `west` on a's side
    const bool aEast = a.place.lon > 0;
    for (int i = 0; i < 64 && std::hypot(west.ground.X - east.ground.X, west.ground.Y - east.ground.Y) > 1e-3; ++i) {
      const Vertex m = vertex({(west.ground.X + east.ground.X) / 2, (west.ground.Y + east.ground.Y) / 2});
      ((m.place.lon > 0) == aEast ? west : east) = m;
    }
    return {(west.place.lat + east.place.lat) / 2, aEast ? 180.0 : -180.0};
  }

 private:
  geometry::GroundPoint middle(const Vertex& a, const Vertex& b) const {
    if (!place_) return {(a.ground.X + b.ground.X) / 2, (a.ground.Y + b.ground.Y) / 2};
    const Wgs84Point m{(a.place.lat + b.place.lat) / 2,
                       wrapped(a.place.lon + eastward(a.place.lon, b.place.lon) / 2)};
    return place_->fromWgs84(m);
  }

  const grid::RunValues& values_;
  const geometry::Sheet sheet_;
  grid::Single G_;
  const Georeference* place_;
  const LineModel& lines_;
};

}  // namespace

std::vector<std::vector<Wgs84Point>> gisCourse(const geometry::Lattice& lattice, grid::Single G,
                                               const std::vector<geometry::GroundPoint>& piece,
                                               const Georeference& place, const LineModel& lines) {
  const Densifier densifier(lattice, G, &place, lines);
  const std::vector<Vertex> vertices = densifier.course(piece);
  std::vector<std::vector<Wgs84Point>> parts;
  if (vertices.empty()) return parts;
  parts.emplace_back();
  parts.back().push_back(vertices.front().place);
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const Vertex& a = vertices[i - 1];
    const Vertex& b = vertices[i];
    // A segment crossing the antimeridian is cut there: the cut point on
    // both parts, at 180 on the eastern one and -180 on the western.
    if (std::abs(b.place.lon - a.place.lon) > 180) {
      const Wgs84Point cut = densifier.antimeridianCrossing(a, b);
      parts.back().push_back(cut);
      parts.emplace_back();
      parts.back().push_back({cut.lat, -cut.lon});
    }
    parts.back().push_back(b.place);
  }
  return parts;
}

std::vector<geometry::GroundPoint> gridCourse(const geometry::Lattice& lattice, grid::Single G,
                                              const std::vector<geometry::GroundPoint>& piece,
                                              const LineModel& lines) {
  std::vector<geometry::GroundPoint> course;
  for (const Vertex& v : Densifier(lattice, G, nullptr, lines).course(piece)) course.push_back(v.ground);
  return course;
}

namespace {

// The longitudes made continuous from the first vertex on.
std::vector<Wgs84Point> unwrapped(const std::vector<Wgs84Point>& points) {
  std::vector<Wgs84Point> out = points;
  for (std::size_t i = 1; i < out.size(); ++i) out[i].lon = out[i - 1].lon + eastward(out[i - 1].lon, out[i].lon);
  return out;
}

// The meridian (an odd multiple of 180) an unwrapped vertex lies beyond, as
// the number of the 360° band it lies in.
long band(double lon) { return static_cast<long>(std::floor((lon + 180) / 360)); }

Wgs84Point shifted(Wgs84Point p, long by) { return {p.lat, p.lon - 360.0 * static_cast<double>(by)}; }

// A vertex this close to the antimeridian lies on it (1e-9° is 0.1 mm): it
// ends the part it belongs to rather than starting a part of its own, and a
// ring's part no wider than this is an edge lying on the meridian, no area.
constexpr double kOnMeridianDegrees = 1e-9;

// The band of an unwrapped vertex, seen from the band the course is in: a
// vertex on the meridian between them stays in the course's band.
long bandFrom(double lon, long current) {
  const long b = band(lon);
  if (b == current) return b;
  const double meridian = 360.0 * static_cast<double>(std::max(b, current)) - 180;
  return std::abs(lon - meridian) <= kOnMeridianDegrees ? current : b;
}

}  // namespace

std::vector<std::vector<Wgs84Point>> cutLineAtAntimeridian(const std::vector<Wgs84Point>& line) {
  const std::vector<Wgs84Point> u = unwrapped(line);
  std::vector<std::vector<Wgs84Point>> parts;
  if (u.empty()) return parts;
  // The band of the first vertex off the meridian: a course starting on it
  // starts in the band it goes into.
  long current = band(u.front().lon);
  for (const Wgs84Point& p : u) {
    if (bandFrom(p.lon, current) != current) {
      current = bandFrom(p.lon, current);
      break;
    }
    if (std::abs(p.lon - (360.0 * static_cast<double>(current) - 180)) > kOnMeridianDegrees &&
        std::abs(p.lon - (360.0 * static_cast<double>(current) + 180)) > kOnMeridianDegrees)
      break;
  }
  parts.push_back({shifted(u.front(), current)});
  for (std::size_t i = 1; i < u.size(); ++i) {
    const long next = bandFrom(u[i].lon, current);
    if (next != current) {
      const double meridian = 360.0 * static_cast<double>(std::max(current, next)) - 180;
      const double k = (meridian - u[i - 1].lon) / (u[i].lon - u[i - 1].lon);
      const Wgs84Point cut{u[i - 1].lat + k * (u[i].lat - u[i - 1].lat), meridian};
      parts.back().push_back(shifted(cut, current));
      parts.push_back({shifted(cut, next)});
      current = next;
    }
    parts.back().push_back(shifted(u[i], current));
  }
  if (parts.size() == 1) parts.front() = line;
  return parts;
}

std::vector<std::vector<Wgs84Point>> cutRingAtAntimeridian(const std::vector<Wgs84Point>& ring) {
  const std::vector<Wgs84Point> u = unwrapped(ring);
  long low = 0, high = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    low = i ? std::min(low, band(u[i].lon)) : band(u[i].lon);
    high = i ? std::max(high, band(u[i].lon)) : band(u[i].lon);
  }
  if (u.empty() || low == high) return {ring};
  // Each band's part of the ring: the ring clipped to the band's 360° of
  // longitude, then moved into -180..180.
  std::vector<std::vector<Wgs84Point>> parts;
  for (long b = low; b <= high; ++b) {
    std::vector<Wgs84Point> part = u;
    for (const bool west : {true, false}) {
      const double edge = 360.0 * static_cast<double>(b) + (west ? -180 : 180);
      const auto inside = [&](const Wgs84Point& p) { return west ? p.lon >= edge : p.lon <= edge; };
      std::vector<Wgs84Point> kept;
      for (std::size_t i = 0; i < part.size(); ++i) {
        const Wgs84Point& a = part[i];
        const Wgs84Point& c = part[(i + 1) % part.size()];
        if (inside(a)) kept.push_back(a);
        if (inside(a) != inside(c)) {
          const double k = (edge - a.lon) / (c.lon - a.lon);
          kept.push_back({a.lat + k * (c.lat - a.lat), edge});
        }
      }
      part = std::move(kept);
    }
    if (part.size() < 3) continue;
    const auto [westmost, eastmost] = std::minmax_element(
        part.begin(), part.end(), [](const Wgs84Point& a, const Wgs84Point& c) { return a.lon < c.lon; });
    if (eastmost->lon - westmost->lon <= kOnMeridianDegrees) continue;
    for (Wgs84Point& p : part) p = shifted(p, b);
    if (part.front().lat != part.back().lat || part.front().lon != part.back().lon) part.push_back(part.front());
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<std::vector<std::vector<Wgs84Point>>> cutPolygonAtAntimeridian(
    const std::vector<std::vector<Wgs84Point>>& rings) {
  std::vector<std::vector<std::vector<Wgs84Point>>> polygons;
  if (rings.empty()) return polygons;
  for (std::vector<Wgs84Point>& outer : cutRingAtAntimeridian(rings.front())) polygons.push_back({std::move(outer)});
  const auto east = [](const std::vector<Wgs84Point>& ring) {
    double sum = 0;
    for (const Wgs84Point& p : ring) sum += p.lon;
    return sum > 0;
  };
  for (std::size_t h = 1; h < rings.size(); ++h) {
    for (std::vector<Wgs84Point>& hole : cutRingAtAntimeridian(rings[h])) {
      for (auto& polygon : polygons) {
        if (polygons.size() == 1 || east(polygon.front()) == east(hole)) {
          polygon.push_back(std::move(hole));
          break;
        }
      }
    }
  }
  return polygons;
}

std::string geoJsonPositions(const std::vector<Wgs84Point>& points) {
  std::string out;
  for (const Wgs84Point& p : points)
    out += (out.empty() ? "[" : ",[") + degreesText(p.lon) + "," + degreesText(p.lat) + "]";
  return out;
}

std::string kmlPositions(const std::vector<Wgs84Point>& points) {
  std::string out;
  for (const Wgs84Point& p : points) out += degreesText(p.lon) + "," + degreesText(p.lat) + ",0 ";
  return out;
}

}  // namespace hg::output
