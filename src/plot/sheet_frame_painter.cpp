// SPDX-License-Identifier: MIT
#include "plot/sheet_frame_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace hg::plot {

void paintInSheetFrame(QPainter& painter, const geometry::SheetOutline* sheet, const geometry::Lattice& lattice,
                       const QRectF& frame, double textHeight, const Scale& scale) {
  if (!sheet || sheet->ring.size() < 4 || frame.isEmpty()) {
    paintLattice(painter, lattice, frame, scale);
    return;
  }
  // Cut in ground metres rather than by the painter's clip, which an SVG
  // does not keep.
  paintLattice(painter, geometry::clippedToOutline(lattice, *sheet), frame, scale);
  paintSheetOutline(painter, *sheet, lattice.values, frame, textHeight, scale);
}

void paintSheetOutline(QPainter& painter, const geometry::SheetOutline& outline, const grid::RunValues& values,
                       const QRectF& frame, double textHeight, const Scale& scale, std::vector<PlacedLabel>* taken,
                       const QRectF& within) {
  const geometry::SheetOutline* sheet = &outline;
  QPolygonF trapezoid;
  for (const geometry::GroundPoint& p : sheet->ring) trapezoid << toFrame(values, frame, p);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QPen pen(Qt::black, std::max(0.35 * scale.unitsPerMm, scale.minimumPen));
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(trapezoid);

  // Each corner's latitude over its longitude.
  const geometry::NamedSheet& s = sheet->sheet;
  const QFont font = textFont(std::max(textHeight * 0.8, scale.minimumFont));
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double gap = std::max(0.8 * scale.unitsPerMm, 0.2 * metrics.height());
  const int lats[] = {s.north, s.north, s.south, s.south};
  const int lons[] = {s.west, s.east, s.west, s.east};
  std::vector<PlacedLabel> none;
  std::vector<PlacedLabel>& placed = taken ? *taken : none;
  for (std::size_t i = 0; i < 4; ++i) {
    const bool north = i < 2, west = i % 2 == 0;
    const QPointF at = toFrame(values, frame, sheet->corners[i].grid);
    // East of 180° the longitude is west of Greenwich.
    const int lon = lons[i] > 180 * 3600 ? lons[i] - 360 * 3600 : lons[i];
    const QString lat = QString::fromStdString(geometry::degreesMinutesText(lats[i]));
    const QString lng = QString::fromStdString(geometry::degreesMinutesText(lon));
    const QSizeF size(
        std::max(metrics.horizontalAdvance(lat), metrics.horizontalAdvance(lng)) + 0.3 * metrics.height(),
        2 * metrics.lineSpacing());
    // Outward from the corner: diagonally, beside, above or below, then
    // diagonally further out.
    const double sx = west ? -1 : 1, sy = north ? -1 : 1;
    const auto boxAt = [&](double dx, double dy) {
      // 1: the box outward of the corner (less a gap), 0: centred on it,
      // -1: inward of it.
      const auto start = [&](double c, double d, double length) {
        return d == 0 ? c - length / 2 : d < 0 ? c - gap - length : c + gap;
      };
      return QRectF(QPointF(start(at.x(), dx * sx, size.width()), start(at.y(), dy * sy, size.height())), size);
    };
    const QRectF diagonal = boxAt(1, 1);
    const QRectF candidates[] = {diagonal,      boxAt(1, 0),
                                 boxAt(0, 1),   diagonal.translated(sx * size.width() / 2, sy * size.height() / 2),
                                 boxAt(-1, 1),  boxAt(1, -1),
                                 boxAt(-1, -1), boxAt(-1, 0),
                                 boxAt(0, -1)};
    QRectF box = diagonal;
    bool found = within.isEmpty() && clearOf(diagonal, placed);
    for (const QRectF& c : candidates) {
      if (found) break;
      if ((within.isEmpty() || within.contains(c)) && clearOf(c, placed)) {
        box = c;
        found = true;
      }
    }
    // On a part of the sheet seen, a corner out of it, or without a free
    // place in it, goes without its text; on a whole page the corner keeps
    // it where it stands first.
    if (!found && !within.isEmpty()) continue;
    placed.push_back({box, lat + u'\n' + lng, Qt::black});
    const Qt::Alignment align = (west ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.fillRect(box, QColor(255, 255, 255, 220));
    painter.drawText(box, align, lat + u'\n' + lng);
  }
  painter.restore();
}

}  // namespace hg::plot
