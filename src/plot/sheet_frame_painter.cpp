// SPDX-License-Identifier: MIT
#include "plot/sheet_frame_painter.h"

#include <QFont>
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
                       const QRectF& frame, double textHeight, const Scale& scale) {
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

  // Each corner's latitude over its longitude, diagonally outside it.
  const geometry::NamedSheet& s = sheet->sheet;
  const QFont font = textFont(std::max(textHeight * 0.8, scale.minimumFont));
  painter.setFont(font);
  const double gap = 0.8 * scale.unitsPerMm, width = 20 * textHeight, height = 2.4 * textHeight;
  const int lats[] = {s.north, s.north, s.south, s.south};
  const int lons[] = {s.west, s.east, s.west, s.east};
  for (std::size_t i = 0; i < 4; ++i) {
    const bool north = i < 2, west = i % 2 == 0;
    const QPointF at = toFrame(values, frame, sheet->corners[i].grid);
    const QRectF box(west ? at.x() - gap - width : at.x() + gap, north ? at.y() - gap - height : at.y() + gap, width,
                     height);
    const Qt::Alignment align = (west ? Qt::AlignRight : Qt::AlignLeft) | (north ? Qt::AlignBottom : Qt::AlignTop);
    // East of 180° the longitude is west of Greenwich.
    const int lon = lons[i] > 180 * 3600 ? lons[i] - 360 * 3600 : lons[i];
    painter.drawText(
        box, align,
        QString::fromStdString(geometry::degreesMinutesText(lats[i]) + "\n" + geometry::degreesMinutesText(lon)));
  }
  painter.restore();
}

}  // namespace hg::plot
