#include "plot/lattice_painter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "numeric/text.h"

namespace hg::plot {

namespace {

const QColor kFrameColour(0x20, 0x20, 0x20);
const QColor kLineColour(0x1f, 0x5f, 0xa8);
const QColor kPointColour(0x0b, 0x2e, 0x5a);
const QColor kStationColour(0xb3, 0x26, 0x1e);

QString numberText(grid::Single v) { return QString::fromStdString(numeric::singleText(v)); }

class Painter {
 public:
  Painter(QPainter& p, const geometry::Lattice& l, const QRectF& frame, const Scale& s)
      : p_(p), lattice_(l), v_(l.values), frame_(frame), scale_(s) {}

  void paint() {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::TextAntialiasing);
    p_.setClipRect(frame_.adjusted(-mm(0.5), -mm(0.5), mm(0.5), mm(0.5)),
                   p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // What lies beyond the clip by more than a label's size is not drawn.
    const double reach = mark(25, 8);
    visible_ = p_.clipBoundingRect().adjusted(-reach, -reach, reach, reach);
    lines();
    points();
    edges();
    stations();
    p_.restore();
  }

 private:
  double mm(double millimetres) const { return millimetres * scale_.unitsPerMm; }
  // A mark's size: `millimetres` of paper, or `fonts` times the least font
  // size where that is larger (on a small preview).
  double mark(double millimetres, double fonts) const {
    return std::max(mm(millimetres), fonts * scale_.minimumFont);
  }
  QPen pen(const QColor& c, double widthMm) const {
    QPen pen(c, std::max(mm(widthMm), scale_.minimumPen));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
  void font(double heightMm) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::max(mm(heightMm), scale_.minimumFont)))));
    p_.setFont(f);
  }
  QPointF at(geometry::GroundPoint g) const { return toFrame(v_, frame_, g); }

  // Text placed inside the frame next to `anchor`, moved in from the edges.
  void label(QPointF anchor, const QString& text, const QColor& colour) {
    const QFontMetricsF fm(p_.font());
    QRectF box(0, 0, fm.horizontalAdvance(text) + mm(1), fm.height());
    box.moveCenter(anchor);
    const QRectF inner = frame_.adjusted(mm(1), mm(1), -mm(1), -mm(1));
    box.moveLeft(std::clamp(box.left(), inner.left(), std::max(inner.left(), inner.right() - box.width())));
    box.moveTop(std::clamp(box.top(), inner.top(), std::max(inner.top(), inner.bottom() - box.height())));
    p_.fillRect(box, QColor(255, 255, 255, 220));
    p_.setPen(colour);
    p_.drawText(box, Qt::AlignCenter, text);
  }

  bool seen(QPointF a, QPointF b) const {
    return std::max(a.x(), b.x()) >= visible_.left() && std::min(a.x(), b.x()) <= visible_.right() &&
           std::max(a.y(), b.y()) >= visible_.top() && std::min(a.y(), b.y()) <= visible_.bottom();
  }

  // The parts of a course that come near the clip, each drawn as one polyline.
  void drawVisible(const QPolygonF& course) {
    qsizetype from = -1;
    for (qsizetype i = 1; i <= course.size(); ++i) {
      const bool near = i < course.size() && seen(course[i - 1], course[i]);
      if (near && from < 0) from = i - 1;
      if (!near && from >= 0) {
        p_.drawPolyline(course.constData() + from, int(i - from));
        from = -1;
      }
    }
  }

  void lines() {
    font(2.5);
    for (const geometry::DrawnLine& line : lattice_.lines) {
      for (const auto& piece : line.pieces) {
        QPolygonF course;
        for (const geometry::GroundPoint& g : piece) course << at(g);
        if (course.isEmpty()) continue;
        p_.setPen(pen(kLineColour, 0.25));
        drawVisible(course);
        // The number where the line meets the edge: a little inside, beside it.
        const QPointF start = course.front();
        if (!visible_.contains(start)) continue;
        const QPointF towards = course.size() > 1 ? course[1] - start : QPointF();
        const double length = std::hypot(towards.x(), towards.y());
        const QPointF along = length > 0 ? towards / length : QPointF();
        const QPointF beside(-along.y(), along.x());
        label(start + along * mm(4) + beside * mm(3), numberText(line.G), kLineColour);
      }
    }
  }

  // Each point is a dot: a point drawn with a wide round-capped pen, which renders
  // as a filled circle and costs a PDF a few bytes instead of four curves.
  void points() {
    QPen dot = pen(kPointColour, 0);
    dot.setWidthF(2 * std::max(mm(0.35), scale_.minimumPen));
    p_.setPen(dot);
    for (const geometry::DrawnLine& line : lattice_.lines) {
      for (const grid::ListedPoint& lp : line.listed) {
        const QPointF c = at(geometry::groundPoint(v_, lp));
        if (visible_.contains(c)) p_.drawPoint(c);
      }
    }
  }

  void edges() {
    p_.setPen(pen(kFrameColour, 0.35));
    p_.drawRect(frame_);
    font(3);
    const QFontMetricsF fm(p_.font());
    const double h = fm.height();
    label({frame_.center().x(), frame_.top() + h / 2 + mm(1)}, numberText(v_.Xn), kFrameColour);
    label({frame_.center().x(), frame_.bottom() - h / 2 - mm(1)}, numberText(v_.Xs), kFrameColour);
    label({frame_.left(), frame_.center().y()}, numberText(v_.Yw), kFrameColour);
    label({frame_.right(), frame_.center().y()}, numberText(v_.Ye), kFrameColour);
  }

  // A station on the sheet is marked where it is; one off the sheet by an
  // arrow on the frame pointing towards it.
  void station(geometry::GroundPoint s, const QString& name) {
    const QPointF where = at(s);
    p_.setPen(pen(kStationColour, 0.35));
    font(3.5);
    if (frame_.contains(where)) {
      p_.setBrush(kStationColour);
      p_.drawEllipse(where, mark(1, 0.3), mark(1, 0.3));
      p_.setBrush(Qt::NoBrush);
      label(where + QPointF(0, -mark(4, 1.2)), name, kStationColour);
      return;
    }
    const QPointF centre = frame_.center();
    const QPointF d = where - centre;
    // Where the ray from the centre towards the station leaves the frame.
    double t = 1;
    if (d.x() != 0) t = std::min(t, std::abs(frame_.width() / 2 / d.x()));
    if (d.y() != 0) t = std::min(t, std::abs(frame_.height() / 2 / d.y()));
    const QPointF tip = centre + d * t;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0) return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const QPointF tail = tip - u * mark(8, 2.5);
    const double head = mark(2.5, 0.8), half = mark(1.5, 0.5);
    p_.drawLine(tail, tip);
    p_.drawLine(tip, tip - u * head + n * half);
    p_.drawLine(tip, tip - u * head - n * half);
    label(tail - u * mark(3, 1), name, kStationColour);
  }

  void stations() {
    station({v_.Xa, v_.Ya}, QStringLiteral("ВМ"));
    station({v_.Xb, v_.Yb}, QStringLiteral("ВЩ"));
  }

  QPainter& p_;
  const geometry::Lattice& lattice_;
  const grid::RunValues& v_;
  QRectF frame_;
  Scale scale_;
  QRectF visible_;
};

}  // namespace

QPointF toFrame(const grid::RunValues& v, const QRectF& frame, geometry::GroundPoint p) {
  const double east = double(v.Ye) - v.Yw, north = double(v.Xn) - v.Xs;
  return {frame.left() + (p.Y - v.Yw) / east * frame.width(),
          frame.top() + (double(v.Xn) - p.X) / north * frame.height()};
}

QSizeF printedSizeMm(const grid::RunValues& v) {
  const double metresPerMm = double(v.c) * 100;  // c km per cm
  return {(double(v.Ye) - v.Yw) / metresPerMm, (double(v.Xn) - v.Xs) / metresPerMm};
}

void paintLattice(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale) {
  const grid::RunValues& v = lattice.values;
  if (!(v.Xn > v.Xs && v.Ye > v.Yw) || frame.isEmpty()) return;  // nothing to draw on
  Painter(painter, lattice, frame, scale).paint();
}

void paintCourses(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale, const QColor& colour, Qt::PenStyle style, bool numbered) {
  const grid::RunValues& v = lattice.values;
  if (!(v.Xn > v.Xs && v.Ye > v.Yw) || frame.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(frame);
  QPen pen(colour, std::max(0.3 * scale.unitsPerMm, scale.minimumPen), style);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::max(2.5 * scale.unitsPerMm, scale.minimumFont)))));
  painter.setFont(font);
  for (const geometry::DrawnLine& line : lattice.lines) {
    for (const auto& piece : line.pieces) {
      QPolygonF course;
      for (const geometry::GroundPoint& g : piece) course << toFrame(v, frame, g);
      painter.setPen(pen);
      painter.drawPolyline(course);
      if (numbered && course.size() > 1) {
        // The number a little inside the sheet from where the line meets the edge.
        const QPointF towards = course[1] - course[0];
        const double length = std::hypot(towards.x(), towards.y());
        const QPointF at = course[0] + (length > 0 ? towards / length : QPointF()) * (6 * scale.unitsPerMm);
        painter.drawText(QRectF(at - QPointF(40, 10), QSizeF(80, 20)), Qt::AlignCenter, numberText(line.G));
      }
    }
  }
  painter.restore();
}

namespace {

QFont textFont(double height) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
  return f;
}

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
                        double textHeight, const Scale& scale) {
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
  painter.setPen(pen);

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
  const double tick = std::max(mm(2), 0.5 * textHeight), gap = std::max(mm(1), 0.3 * textHeight);
  painter.setFont(textFont(textHeight));
  const QFontMetricsF metrics(painter.font());
  const double widest = metrics.horizontalAdvance(km(east1)) + 0.5 * textHeight;
  const double everyEast = everyNth(step, spacing, widest);
  const double everyNorth = everyNth(step, spacing, 1.3 * textHeight);
  const double h = metrics.height();
  // Each side's tick and label, drawn where it comes near the clip.
  const auto mark = [&](QPointF from, QPointF to, const QRectF& box, int align, const QString* text) {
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

void paintLegend(QPainter& painter, const QStringList& lines, const QRectF& box, int columns,
                 double columnWidth, double lineHeight, double textHeight) {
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
    painter.drawText(QRectF(left, top, columnWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(lines[i], Qt::ElideRight, columnWidth));
  }
  painter.restore();
}

}  // namespace hg::plot
