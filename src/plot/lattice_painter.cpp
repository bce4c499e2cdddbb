// SPDX-License-Identifier: MIT
#include "plot/lattice_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "geometry/sheet.h"
#include "numeric/text.h"

namespace hg::plot {

namespace {

const QColor kFrameColour(0x20, 0x20, 0x20);
const QColor kPointColour(0x0b, 0x2e, 0x5a);
const QColor kStationColour(0xb3, 0x26, 0x1e);

QString numberText(grid::Single v) { return QString::fromStdString(numeric::singleText(v)); }

// The point `distance` along a course from its start, or nothing past its end.
std::optional<QPointF> along(const QPolygonF& course, double distance) {
  for (qsizetype i = 1; i < course.size(); ++i) {
    const QPointF d = course[i] - course[i - 1];
    const double length = std::hypot(d.x(), d.y());
    if (distance <= length) return length > 0 ? course[i - 1] + d * (distance / length) : course[i - 1];
    distance -= length;
  }
  return std::nullopt;
}

// The boxes already taken on the sheet, looked up by a coarse grid of cells.
class Occupied {
 public:
  explicit Occupied(double cell) : cell_(std::max(cell, 1e-9)) {}
  bool free(const QRectF& box) const {
    bool clear = true;
    forCells(box, [&](long long key) {
      const auto found = cells_.find(key);
      if (found == cells_.end()) return;
      for (std::size_t i : found->second) {
        if (boxes_[i].intersects(box)) clear = false;
      }
    });
    return clear;
  }
  void take(const QRectF& box) {
    const std::size_t index = boxes_.size();
    boxes_.push_back(box);
    forCells(box, [&](long long key) { cells_[key].push_back(index); });
  }

 private:
  template <typename F>
  void forCells(const QRectF& box, F f) const {
    const long long x0 = std::llround(std::floor(box.left() / cell_)),
                    x1 = std::llround(std::floor(box.right() / cell_));
    const long long y0 = std::llround(std::floor(box.top() / cell_)),
                    y1 = std::llround(std::floor(box.bottom() / cell_));
    for (long long y = y0; y <= y1; ++y) {
      for (long long x = x0; x <= x1; ++x) f(y * 4000037LL + x);
    }
  }
  double cell_;
  std::vector<QRectF> boxes_;
  std::unordered_map<long long, std::vector<std::size_t>> cells_;
};

}  // namespace

QPointF toFrame(const grid::RunValues& v, const QRectF& frame, geometry::GroundPoint p) {
  const double east = double(v.Ye) - v.Yw, north = double(v.Xn) - v.Xs;
  return {frame.left() + (p.Y - v.Yw) / east * frame.width(),
          frame.top() + (double(v.Xn) - p.X) / north * frame.height()};
}

QSizeF printedSizeMm(const grid::RunValues& v) {
  const geometry::Sheet sheet = geometry::sheetOf(v);
  return {sheet.widthMm(), sheet.heightMm()};
}

QFont textFont(double height, bool bold) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
  f.setBold(bold);
  return f;
}

PairLayer trueOverPlaneLayer(const geometry::Lattice* lattice, const QColor& pairColour, bool ofSeveral) {
  PairLayer layer{lattice, ofSeveral ? pairColour : kTrueLineColour};
  layer.style = Qt::DashLine;
  layer.points = layer.numbered = false;
  layer.slave.clear();
  return layer;
}

bool lineDrawn(const geometry::Lattice& lattice, std::size_t index, int every) {
  if (every <= 1 || lattice.lines.size() < 2) return true;
  const auto& lines = lattice.lines;
  const double step = std::abs(double(lines[1].G) - double(lines[0].G));
  const double round = step * every;
  const auto onRound = [round](double G) {
    const double r = std::fmod(std::abs(G), round);
    return r < 1e-6 * round || round - r < 1e-6 * round;
  };
  // Whether any line falls on a round number: decided once per lattice
  // drawn, by the first `every` lines.
  bool any = false;
  for (std::size_t i = 0; i < lines.size() && i < std::size_t(every) && !any; ++i) any = onRound(lines[i].G);
  return any ? onRound(lines[index].G) : index % std::size_t(every) == 0;
}

void ChartPainter::setView(const QRectF& view) {
  view_ = view.contains(frame_) ? QRectF() : view;
  labels_.reset();
}

ChartPainter::ChartPainter(std::vector<PairLayer> layers, const QRectF& frame, const Scale& scale)
    : frame_(frame), scale_(scale) {
  for (PairLayer& layer : layers) {
    if (!layer.lattice) continue;
    const grid::RunValues& v = layer.lattice->values;
    if (v.Xn > v.Xs && v.Ye > v.Yw) layers_.push_back(std::move(layer));
  }
}

namespace {

// Sizes of the marks and texts: `millimetres` of paper, or `fonts` times the
// least font size where that is larger (on a small preview).
struct Sizes {
  Scale scale;
  double mm(double millimetres) const { return millimetres * scale.unitsPerMm; }
  double mark(double millimetres, double fonts) const {
    return std::max(mm(millimetres), fonts * scale.minimumFont);
  }
  double text(double millimetres) const { return std::max(mm(millimetres), scale.minimumFont); }
  QPen pen(const QColor& c, double widthMm, Qt::PenStyle style = Qt::SolidLine) const {
    QPen pen(c, std::max(mm(widthMm), scale.minimumPen), style);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
};

constexpr double kNumberMm = 2.5, kCaptionMm = 3, kStationMm = 3.5;

QPolygonF courseOf(const grid::RunValues& v, const QRectF& frame, const std::vector<geometry::GroundPoint>& piece) {
  QPolygonF course;
  course.reserve(qsizetype(piece.size()));
  for (const geometry::GroundPoint& g : piece) course << toFrame(v, frame, g);
  return course;
}

}  // namespace

std::vector<QPolygonF> partsWithin(const QPolygonF& course, const QRectF& box) {
  std::vector<QPolygonF> parts;
  QPolygonF part;
  const auto flush = [&] {
    if (part.size() >= 2) parts.push_back(part);
    part.clear();
  };
  for (qsizetype i = 1; i < course.size(); ++i) {
    // Liang–Barsky: the segment's part inside the box.
    const QPointF a = course[i - 1], d = course[i] - a;
    double t0 = 0, t1 = 1;
    const double pq[4][2] = {{-d.x(), a.x() - box.left()},
                             {d.x(), box.right() - a.x()},
                             {-d.y(), a.y() - box.top()},
                             {d.y(), box.bottom() - a.y()}};
    bool inside = true;
    for (const auto& [pp, q] : pq) {
      if (pp == 0) {
        if (q < 0) inside = false;
      } else {
        const double r = q / pp;
        if (pp < 0)
          t0 = std::max(t0, r);
        else
          t1 = std::min(t1, r);
      }
    }
    if (!inside || t0 > t1) {
      flush();
      continue;
    }
    const QPointF from = a + d * t0, to = a + d * t1;
    if (part.isEmpty() || t0 > 0) {
      flush();
      part << from;
    }
    part << to;
    if (t1 < 1) flush();
  }
  flush();
  return parts;
}

bool clearOf(const QRectF& box, const std::vector<PlacedLabel>& taken) {
  return std::none_of(taken.begin(), taken.end(), [&box](const PlacedLabel& t) { return t.box.intersects(box); });
}

// Texts are placed in order of importance: the edge captions, the stations,
// then every line's number. A number sits on its line, a little in from where
// the line meets the edge; where that place is taken it moves along the line
// inward, then tries the line's other end; a piece whose every place is taken
// goes without a number.
void ChartPainter::place() {
  labels_.emplace();
  kinds_.clear();
  arrows_.clear();
  stationDots_.clear();
  if (layers_.empty() || frame_.isEmpty()) return;
  const Sizes s{scale_};
  const grid::RunValues& v = layers_.front().lattice->values;
  const QRectF sheetInner = frame_.adjusted(s.mm(0.5), s.mm(0.5), -s.mm(0.5), -s.mm(0.5));
  // Texts stay inside the part of the sheet seen, a little in from its edges.
  const double margin = std::max(s.mm(0.5), 2.0);
  const QRectF inner = view_.isEmpty() ? sheetInner
                                       : sheetInner.intersected(view_.adjusted(margin, margin, -margin, -margin));
  if (inner.isEmpty()) return;
  const QPointF middle = inner.center();
  Occupied taken(std::max(s.text(kCaptionMm) * 4, 1.0));
  const auto boxOf = [](const QFont& font, const QString& text, QPointF centre) {
    const QFontMetricsF fm(font);
    QRectF box(0, 0, fm.horizontalAdvance(text) + fm.height() * 0.3, fm.height());
    box.moveCenter(centre);
    return box;
  };
  int kind = 0;  // captions, stations, numbers: the fonts' order in paint()
  const auto put = [&](const QRectF& box, const QString& text, const QColor& colour) {
    taken.take(box);
    labels_->push_back({box, text, colour});
    kinds_.push_back(kind);
  };

  // The edge captions, centred on each edge inside the frame.
  const QFont caption = textFont(s.text(kCaptionMm));
  const double h = QFontMetricsF(caption).height();
  const auto clampInto = [&](QRectF box) {
    box.moveLeft(std::clamp(box.left(), inner.left(), std::max(inner.left(), inner.right() - box.width())));
    box.moveTop(std::clamp(box.top(), inner.top(), std::max(inner.top(), inner.bottom() - box.height())));
    return box;
  };
  // On a zoomed view, each edge seen carries its caption in the middle of
  // the part seen; an edge out of view none.
  const bool whole = view_.isEmpty();
  const double across = whole ? frame_.center().x() : middle.x(), down = whole ? frame_.center().y() : middle.y();
  const auto seenEdge = [&](double at, bool vertical) {
    if (whole) return true;
    return vertical ? at >= view_.left() && at <= view_.right() : at >= view_.top() && at <= view_.bottom();
  };
  if (seenEdge(frame_.top(), false)) {
    put(clampInto(boxOf(caption, numberText(v.Xn), {across, frame_.top() + h / 2 + s.mm(1)})), numberText(v.Xn),
        kFrameColour);
  }
  if (seenEdge(frame_.bottom(), false)) {
    put(clampInto(boxOf(caption, numberText(v.Xs), {across, frame_.bottom() - h / 2 - s.mm(1)})), numberText(v.Xs),
        kFrameColour);
  }
  if (seenEdge(frame_.left(), true)) {
    put(clampInto(boxOf(caption, numberText(v.Yw), {frame_.left(), down})), numberText(v.Yw), kFrameColour);
  }
  if (seenEdge(frame_.right(), true)) {
    put(clampInto(boxOf(caption, numberText(v.Ye), {frame_.right(), down})), numberText(v.Ye), kFrameColour);
  }

  // The stations: the master once, each pair's slave in its colour.
  std::vector<std::tuple<geometry::GroundPoint, QString, QColor>> stations;
  stations.emplace_back(geometry::GroundPoint{v.Xa, v.Ya}, QStringLiteral("ВМ"), kStationColour);
  for (const PairLayer& layer : layers_) {
    if (layer.slave.isEmpty()) continue;
    const grid::RunValues& p = layer.lattice->values;
    const QColor colour = layers_.size() > 1 ? layer.colour : kStationColour;
    bool repeated = false;
    for (const auto& [at, name, c] : stations)
      repeated = repeated || (at.X == p.Xb && at.Y == p.Yb && name == layer.slave);
    if (!repeated) stations.emplace_back(geometry::GroundPoint{p.Xb, p.Yb}, layer.slave, colour);
  }
  const QFont stationFont = textFont(s.text(kStationMm));
  kind = 1;
  for (const auto& [at, name, colour] : stations) {
    const QPointF where = toFrame(v, frame_, at);
    QPointF labelAt, away;
    if (frame_.contains(where)) {
      stationDots_.emplace_back(where, colour);
      labelAt = where + QPointF(0, -s.mark(4, 1.2));
      away = QPointF(0, -1);
    } else {
      const QPointF centre = frame_.center();
      const QPointF d = where - centre;
      const double length = std::hypot(d.x(), d.y());
      if (length == 0) continue;
      // Where the ray from the centre towards the station leaves the frame.
      double t = 1;
      if (d.x() != 0) t = std::min(t, std::abs(frame_.width() / 2 / d.x()));
      if (d.y() != 0) t = std::min(t, std::abs(frame_.height() / 2 / d.y()));
      const QPointF tip = centre + d * t;
      const QPointF u = d / length;
      const QPointF tail = tip - u * s.mark(8, 2.5);
      arrows_.emplace_back(tail, tip, colour);
      labelAt = tail - u * s.mark(3, 1);
      away = -u;
    }
    if (!whole && !view_.contains(labelAt)) continue;  // out of view
    // Moved further from the station while another text is there.
    const QFontMetricsF fm(stationFont);
    for (int step = 0; step < 12; ++step) {
      const QRectF box = clampInto(boxOf(stationFont, name, labelAt + away * (step * fm.height())));
      if (taken.free(box) || step == 11) {
        put(box, name, colour);
        break;
      }
    }
  }

  // The lines' numbers.
  kind = 2;
  const QFont numbers = textFont(s.text(kNumberMm));
  const QFontMetricsF fm(numbers);
  const double first = std::max(s.mm(4), 1.2 * fm.height()), step = std::max(s.mm(3), 1.1 * fm.height());
  const double gap = s.mm(0.3);
  for (const PairLayer& layer : layers_) {
    if (!layer.numbered) continue;
    const grid::RunValues& p = layer.lattice->values;
    const auto& lines = layer.lattice->lines;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (!lineDrawn(*layer.lattice, index, layer.every)) continue;
      if (stopped()) return;
      const geometry::DrawnLine& line = lines[index];
      const QString text = numberText(line.G);
      std::vector<QPolygonF> seen;
      for (const auto& piece : line.pieces) {
        if (whole) {
          seen.push_back(courseOf(p, frame_, piece));
        } else {
          for (QPolygonF& part : partsWithin(courseOf(p, frame_, piece), inner)) seen.push_back(std::move(part));
        }
      }
      for (const QPolygonF& course : seen) {
        if (course.size() < 2) continue;
        const QPolygonF backwards(course.rbegin(), course.rend());
        bool placed = false;
        for (int k = 0; k < 16 && !placed; ++k) {
          for (const QPolygonF* from : {&course, &backwards}) {
            const std::optional<QPointF> at = along(*from, first + k * step);
            if (!at) continue;
            const QRectF box = boxOf(numbers, text, *at);
            if (!inner.contains(box) || !taken.free(box.adjusted(-gap, -gap, gap, gap))) continue;
            put(box, text, layer.colour);
            placed = true;
            break;
          }
        }
      }
    }
  }
}

const std::vector<PlacedLabel>& ChartPainter::labels() {
  if (!labels_) place();
  return *labels_;
}

void ChartPainter::paint(QPainter& p) {
  if (layers_.empty() || frame_.isEmpty()) return;
  labels();
  const Sizes s{scale_};
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setClipRect(frame_.adjusted(-s.mm(0.5), -s.mm(0.5), s.mm(0.5), s.mm(0.5)),
                p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // What lies beyond the clip by more than a label's size is not drawn.
  const double reach = s.mark(25, 8);
  const QRectF visible = p.clipBoundingRect().adjusted(-reach, -reach, reach, reach);
  const auto seen = [&visible](QPointF a, QPointF b) {
    return std::max(a.x(), b.x()) >= visible.left() && std::min(a.x(), b.x()) <= visible.right() &&
           std::max(a.y(), b.y()) >= visible.top() && std::min(a.y(), b.y()) <= visible.bottom();
  };

  // The lines: the parts of each course that come near the clip.
  for (const PairLayer& layer : layers_) {
    p.setPen(s.pen(layer.colour, layer.style == Qt::SolidLine ? 0.25 : 0.3, layer.style));
    const auto& lines = layer.lattice->lines;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (!lineDrawn(*layer.lattice, index, layer.every)) continue;
      if (stopped()) {
        p.restore();
        return;
      }
      for (const auto& piece : lines[index].pieces) {
        const QPolygonF course = courseOf(layer.lattice->values, frame_, piece);
        qsizetype from = -1;
        for (qsizetype i = 1; i <= course.size(); ++i) {
          const bool near = i < course.size() && seen(course[i - 1], course[i]);
          if (near && from < 0) from = i - 1;
          if (!near && from >= 0) {
            p.drawPolyline(course.constData() + from, int(i - from));
            from = -1;
          }
        }
      }
    }
  }

  // The numbers, captions and names on a veil that keeps them readable over the lines.
  for (const PlacedLabel& label : *labels_) {
    if (label.box.intersects(visible)) p.fillRect(label.box, QColor(255, 255, 255, 220));
  }

  // Each point is a dot: a point drawn with a wide round-capped pen, which
  // renders as a filled circle and costs a PDF a few bytes instead of four curves.
  QPen dot = s.pen(kPointColour, 0);
  dot.setWidthF(2 * std::max(s.mm(0.35), scale_.minimumPen));
  p.setPen(dot);
  for (const PairLayer& layer : layers_) {
    if (!layer.points) continue;
    const grid::RunValues& lv = layer.lattice->values;
    const auto& lines = layer.lattice->lines;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (!lineDrawn(*layer.lattice, index, layer.every)) continue;
      const geometry::DrawnLine& line = lines[index];
      for (std::size_t i = 0; i < line.listed.size(); ++i) {
        const QPointF c = toFrame(lv, frame_, geometry::listedPlace(lv, line, i));
        if (visible.contains(c)) p.drawPoint(c);
      }
    }
  }

  // The frame, the stations and every text over them.
  p.setPen(s.pen(kFrameColour, 0.35));
  p.drawRect(frame_);
  for (const auto& [where, colour] : stationDots_) {
    p.setPen(s.pen(colour, 0.35));
    p.setBrush(colour);
    p.drawEllipse(where, s.mark(1, 0.3), s.mark(1, 0.3));
    p.setBrush(Qt::NoBrush);
  }
  const double head = s.mark(2.5, 0.8), half = s.mark(1.5, 0.5);
  for (const auto& [tail, tip, colour] : arrows_) {
    const QPointF d = tip - tail;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0) continue;
    const QPointF u = d / length, n(-u.y(), u.x());
    p.setPen(s.pen(colour, 0.35));
    p.drawLine(tail, tip);
    p.drawLine(tip, tip - u * head + n * half);
    p.drawLine(tip, tip - u * head - n * half);
  }
  const QFont fonts[] = {textFont(s.text(kCaptionMm)), textFont(s.text(kStationMm)), textFont(s.text(kNumberMm))};
  for (std::size_t i = 0; i < labels_->size(); ++i) {
    const PlacedLabel& label = (*labels_)[i];
    if (!label.box.intersects(visible)) continue;
    p.setFont(fonts[kinds_[i]]);
    p.setPen(label.colour);
    p.drawText(label.box, Qt::AlignCenter, label.text);
  }
  p.restore();
}

void paintLattice(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame, const Scale& scale) {
  ChartPainter({PairLayer{&lattice}}, frame, scale).paint(painter);
}

namespace {

// The whole multiples of `step` from `from` to `to`, as indices; none when
// there would be absurdly many.
std::pair<double, double> gridIndices(double from, double to, double step) {
  const double first = std::ceil(from / step - 1e-9), last = std::floor(to / step + 1e-9);
  if (!(last >= first) || last - first > 100000) return {1, 0};
  return {first, last};
}

// How many grid steps apart to draw what needs `least` units of room, when
// a step is `spacing` units: 1, or the ratio to a larger step of the series 1,
// 2, 5, 10 ... km that is a whole number of steps, so that what is drawn
// falls on round values.
double everyNth(double step, double spacing, double least) {
  if (!(spacing > 0) || spacing >= least) return 1;
  double decade = 1000;
  for (int i = 0; i < 40; ++i, decade *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double ratio = factor * decade / step;
      if (ratio * spacing >= least && std::abs(ratio - std::round(ratio)) < 1e-9) return std::round(ratio);
    }
  }
  return std::ceil(least / spacing);
}

}  // namespace

void paintKilometreGrid(QPainter& painter, const grid::RunValues& v, const QRectF& frame, double step,
                        double textHeight, const Scale& scale, std::vector<PlacedLabel>* taken,
                        const QRectF& within) {
  if (!(v.Xn > v.Xs && v.Ye > v.Yw) || frame.isEmpty() || !(step > 0)) return;
  const auto mm = [&scale](double millimetres) { return millimetres * scale.unitsPerMm; };
  const auto [north0, north1] = gridIndices(v.Xs, v.Xn, step);
  const auto [east0, east1] = gridIndices(v.Yw, v.Ye, step);
  if (north0 > north1 || east0 > east1) return;
  const auto yOf = [&](double n) { return toFrame(v, frame, {n * step, double(v.Yw)}).y(); };
  const auto xOf = [&](double e) { return toFrame(v, frame, {double(v.Xs), e * step}).x(); };
  const auto km = [step](double index) { return QString::number(index * step / 1000, 'f', 0); };

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
  const auto near = [&visible](QRectF r) { return visible.isNull() || visible.intersects(r); };
  QPen pen(kGridColour, std::max(mm(0.2), scale.minimumPen));
  pen.setCapStyle(Qt::FlatCap);
  // On screen the crosses are twice the least pen, to stand out of the lines.
  QPen crossPen = pen;
  crossPen.setWidthF(std::max(mm(0.2), 2 * scale.minimumPen));
  painter.setPen(crossPen);

  // The crosses: arms of 2 mm, or of less than the text where that is
  // larger; on a small preview only on round values, where they do not crowd.
  const double spacing = std::abs(xOf(east0 + 1) - xOf(east0));
  const double arm = std::max(mm(2), 0.4 * textHeight);
  const double everyCross = everyNth(step, spacing, 6 * arm);
  for (double n = north0; n <= north1; ++n) {
    const double y = yOf(n);
    if (std::fmod(std::abs(n), everyCross) != 0) continue;
    if (!near(QRectF(frame.left() - arm, y - arm, frame.width() + 2 * arm, 2 * arm))) continue;
    for (double e = east0; e <= east1; ++e) {
      if (std::fmod(std::abs(e), everyCross) != 0) continue;
      const double x = xOf(e);
      if (!near(QRectF(x - arm, y - arm, 2 * arm, 2 * arm))) continue;
      painter.drawLine(QPointF(x - arm, y), QPointF(x + arm, y));
      painter.drawLine(QPointF(x, y - arm), QPointF(x, y + arm));
    }
  }

  // Outside the frame: the ticks and the values, as the page's margins place them.
  painter.setPen(pen);
  const double tick = std::max(mm(2), 0.5 * textHeight), gap = std::max(mm(1), 0.3 * textHeight);
  painter.setFont(textFont(textHeight));
  const QFontMetricsF metrics(painter.font());
  const double widest = metrics.horizontalAdvance(km(east1)) + 0.5 * textHeight;
  const double everyEast = everyNth(step, spacing, widest);
  const double everyNorth = everyNth(step, spacing, 1.3 * textHeight);
  const double h = metrics.height();
  // Each side's tick and label, drawn where it comes near the clip. The
  // text's own box (as wide as its advance) is what it takes.
  const auto mark = [&](QPointF from, QPointF to, const QRectF& box, int align, const QString* text) {
    if (text && taken) {
      const double advance = metrics.horizontalAdvance(*text);
      QRectF own(0, box.top(), advance, box.height());
      if (align & Qt::AlignRight) {
        own.moveRight(box.right());
      } else if (align & Qt::AlignLeft) {
        own.moveLeft(box.left());
      } else {
        own.moveLeft(box.center().x() - advance / 2);
      }
      if ((!within.isEmpty() && !within.contains(own)) || !clearOf(own, *taken)) {
        text = nullptr;
      } else {
        taken->push_back({own, *text, kGridColour});
      }
    }
    if (!near(box.united(QRectF(from, to).normalized()))) return;
    painter.drawLine(from, to);
    if (text) painter.drawText(box, align, *text);
  };
  for (double e = east0; e <= east1; ++e) {
    const double x = xOf(e);
    const QString text = km(e);
    const QString* shown = std::fmod(std::abs(e), everyEast) == 0 ? &text : nullptr;
    const double w = metrics.horizontalAdvance(text) + textHeight;
    mark({x, frame.top() - tick}, {x, frame.top()}, QRectF(x - w / 2, frame.top() - tick - gap - h, w, h),
         Qt::AlignHCenter | Qt::AlignBottom, shown);
    mark({x, frame.bottom()}, {x, frame.bottom() + tick}, QRectF(x - w / 2, frame.bottom() + tick + gap, w, h),
         Qt::AlignHCenter | Qt::AlignTop, shown);
  }
  for (double n = north0; n <= north1; ++n) {
    const double y = yOf(n);
    const QString text = km(n);
    const QString* shown = std::fmod(std::abs(n), everyNorth) == 0 ? &text : nullptr;
    const double w = metrics.horizontalAdvance(text) + textHeight;
    mark({frame.left() - tick, y}, {frame.left(), y}, QRectF(frame.left() - tick - gap - w, y - h / 2, w, h),
         Qt::AlignRight | Qt::AlignVCenter, shown);
    mark({frame.right(), y}, {frame.right() + tick, y}, QRectF(frame.right() + tick + gap, y - h / 2, w, h),
         Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  painter.restore();
}

void paintLegend(QPainter& painter, const QStringList& lines, const QRectF& box, int columns, double columnWidth,
                 double lineHeight, double textHeight, const QList<QColor>& swatches) {
  if (lines.isEmpty() || columns < 1) return;
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(textFont(textHeight));
  painter.setPen(kFrameColour);
  const QFontMetricsF metrics(painter.font());
  const qsizetype rows = (lines.size() + columns - 1) / columns;
  const double columnGap = columns > 1 ? (box.width() - columns * columnWidth) / (columns - 1) : 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double left = box.left() + double(i / rows) * (columnWidth + columnGap);
    const double top = box.top() + double(i % rows) * lineHeight;
    double indent = 0;
    if (i < swatches.size() && swatches[i].isValid()) {
      const double side = 0.8 * textHeight;
      painter.fillRect(QRectF(left, top + (lineHeight - side) / 2, side, side), swatches[i]);
      indent = 1.4 * textHeight;
    }
    painter.drawText(QRectF(left + indent, top, columnWidth - indent, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(lines[i], Qt::ElideRight, columnWidth - indent));
  }
  painter.restore();
}

}  // namespace hg::plot
