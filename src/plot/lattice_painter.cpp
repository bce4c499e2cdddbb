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
    p_.setClipRect(frame_.adjusted(-mm(0.5), -mm(0.5), mm(0.5), mm(0.5)));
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

  void lines() {
    font(2.5);
    for (const geometry::DrawnLine& line : lattice_.lines) {
      for (const auto& piece : line.pieces) {
        QPolygonF course;
        for (const geometry::GroundPoint& g : piece) course << at(g);
        p_.setPen(pen(kLineColour, 0.25));
        p_.drawPolyline(course);
        // The number where the line meets the edge: a little inside, beside it.
        const QPointF start = course.front();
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
        p_.drawPoint(c);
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

}  // namespace hg::plot
