// SPDX-License-Identifier: MIT
#include "plot/coverage_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "numeric/text.h"

namespace hg::plot {

namespace {

// The legend's grey.
const QColor kCoverageColour(0x20, 0x20, 0x20);

constexpr double kContourPenMm = 0.15;
constexpr double kHatchPenMm = 0.1;
constexpr double kHatchSpacingMm = 3;
constexpr double kLabelEveryMm = 100;  // along a contour
constexpr double kLabelTextMm = 2.2;

QString levelText(double metres) {
  // The shortest text that reads back the same, with a point whatever the locale.
  QString text = QString::number(metres, 'g', 15);
  return text + QStringLiteral(" м");
}

// Hatching at 45°: each line x − y = c of the frame cut by the rings' edges,
// drawn between every two of its crossings (even–odd), so that no clipping
// path is needed in any output.
void hatch(QPainter& painter, const std::vector<QPolygonF>& rings, const QRectF& frame, double spacing) {
  const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect().intersected(frame) : frame;
  if (visible.isEmpty() || rings.empty()) return;
  const double low = visible.left() - visible.bottom(), high = visible.right() - visible.top();
  const double first = std::ceil(low / spacing), last = std::floor(high / spacing);
  if (!(last >= first) || last - first > 1e6) return;
  std::vector<double> cuts;
  for (double k = first; k <= last; ++k) {
    const double c = k * spacing;
    cuts.clear();
    for (const QPolygonF& ring : rings) {
      for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        const QPointF a = ring[i], b = ring[i + 1];
        const double fa = a.x() - a.y() - c, fb = b.x() - b.y() - c;
        if ((fa < 0) == (fb < 0)) continue;
        const double t = fa / (fa - fb);
        cuts.push_back(a.x() + (b.x() - a.x()) * t);  // x along the line
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
      painter.drawLine(QPointF(cuts[i], cuts[i] - c), QPointF(cuts[i + 1], cuts[i + 1] - c));
    }
  }
}

// Labels along a contour, one every kLabelEveryMm of paper (one in the
// middle of a shorter one), each on a white ground across the line. A place
// whose box meets a text already placed (`taken`) or leaves `inside` moves
// along the contour, up to half the spacing either way; where none is free
// the label is left out there. Each label placed joins `taken`.
void labels(QPainter& painter, const QPolygonF& line, const QString& text, double unitsPerMm,
            std::vector<PlacedLabel>& taken, const QRectF& inside) {
  double length = 0;
  std::vector<double> at{0};
  for (qsizetype i = 1; i < line.size(); ++i) {
    length += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    at.push_back(length);
  }
  if (length < 10 * unitsPerMm) return;
  const double every = kLabelEveryMm * unitsPerMm;
  const double start = length < every ? length / 2 : every / 2;
  const QFontMetricsF metrics(painter.font());
  QRectF box(0, 0, metrics.horizontalAdvance(text) + unitsPerMm, metrics.height());
  const auto pointAt = [&](double distance) {
    const auto upper = std::upper_bound(at.begin(), at.end(), distance);
    const std::size_t i = std::clamp<std::size_t>(std::size_t(upper - at.begin()), 1, at.size() - 1);
    const double step = at[i] - at[i - 1];
    const double t = step > 0 ? std::clamp((distance - at[i - 1]) / step, 0.0, 1.0) : 0;
    return line[qsizetype(i - 1)] + (line[qsizetype(i)] - line[qsizetype(i - 1)]) * t;
  };
  const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
  const double shift = std::max(box.width(), box.height());
  for (double next = start; next <= length; next += every) {
    for (int k = 0; k < 2 * int(every / 2 / shift) + 1; ++k) {
      const double distance = next + (k % 2 ? 1 : -1) * ((k + 1) / 2) * shift;
      if (distance < 0 || distance > length) continue;
      box.moveCenter(pointAt(distance));
      if (!inside.contains(box) || !clearOf(box, taken)) continue;
      taken.push_back({box, text, kCoverageColour});
      if (visible.isNull() || visible.intersects(box)) {
        painter.fillRect(box, QColor(255, 255, 255, 220));
        painter.drawText(box, Qt::AlignCenter, text);
      }
      break;
    }
  }
}

}  // namespace

void paintCoverage(QPainter& painter, const grid::RunValues& v, const geometry::CoverageMap& coverage,
                   const QRectF& frame, const Scale& scale, const std::vector<PlacedLabel>& avoid) {
  std::vector<PlacedLabel> taken = avoid;
  paintCoverage(painter, v, coverage, frame, scale, taken, QRectF());
}

void paintCoverage(QPainter& painter, const grid::RunValues& v, const geometry::CoverageMap& coverage,
                   const QRectF& frame, const Scale& scale, std::vector<PlacedLabel>& taken, const QRectF& view) {
  if (!(v.Xn > v.Xs && v.Ye > v.Yw) || frame.isEmpty()) return;
  const auto mm = [&scale](double millimetres) { return millimetres * scale.unitsPerMm; };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(frame, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);

  std::vector<QPolygonF> rings;
  for (const auto& ring : coverage.lowAngle) {
    QPolygonF polygon;
    for (const geometry::GroundPoint& p : ring) polygon << toFrame(v, frame, p);
    rings.push_back(std::move(polygon));
  }
  QPen hatchPen(kCoverageColour, std::max(mm(kHatchPenMm), scale.minimumPen));
  hatchPen.setCapStyle(Qt::FlatCap);
  painter.setPen(hatchPen);
  hatch(painter, rings, frame, std::max(mm(kHatchSpacingMm), 4 * scale.minimumPen));

  QPen line(kCoverageColour, std::max(mm(kContourPenMm), scale.minimumPen));
  line.setCapStyle(Qt::RoundCap);
  line.setJoinStyle(Qt::RoundJoin);
  painter.setFont(textFont(std::max(mm(kLabelTextMm), scale.minimumFont)));
  std::vector<QPolygonF> lines;
  for (const geometry::CoverageContour& contour : coverage.contours) {
    QPolygonF polygon;
    for (const geometry::GroundPoint& p : contour.points) polygon << toFrame(v, frame, p);
    painter.setPen(line);
    painter.drawPolyline(polygon);
    lines.push_back(std::move(polygon));
  }
  painter.setPen(kCoverageColour);
  // Inside the sheet (and the part of it seen), a little in from its edges.
  const double margin = std::max(mm(0.5), 2.0);
  QRectF inside = frame.adjusted(mm(0.5), mm(0.5), -mm(0.5), -mm(0.5));
  if (!view.isEmpty() && !view.contains(frame)) {
    inside = inside.intersected(view.adjusted(margin, margin, -margin, -margin));
  }
  for (std::size_t k = 0; k < lines.size() && !inside.isEmpty(); ++k) {
    const QString text = levelText(coverage.contours[k].level);
    if (inside.contains(lines[k].boundingRect())) {
      labels(painter, lines[k], text, scale.unitsPerMm, taken, inside);
    } else {
      for (const QPolygonF& piece : partsWithin(lines[k], inside)) {
        labels(painter, piece, text, scale.unitsPerMm, taken, inside);
      }
    }
  }
  painter.restore();
}

}  // namespace hg::plot
