// SPDX-License-Identifier: MIT
#include "plot/fix_marks.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>

#include <cmath>

#include "plot/lattice_painter.h"

namespace hg::plot {

void paintFixMarks(QPainter& painter, const QTransform& paperCmToDevice, const std::vector<FixMark>& marks,
                   double pixel, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The arm and pen widths are multiples of `pixel`, so the cross keeps its device size at any
  // zoom.
  const double arm = 6 * pixel;
  QPen pen(colour, 1.6 * pixel);
  pen.setCapStyle(Qt::FlatCap);
  const QFont font = textFont(11 * pixel, true);
  painter.setFont(font);
  for (const FixMark& m : marks) {
    const QPointF at = paperCmToDevice.map(QPointF(m.east_cm, m.north_cm));
    // A transform that maps the fix to a non-finite point drops the whole mark: cross, circle and
    // label.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(at - QPointF(arm, 0), at + QPointF(arm, 0));
    painter.drawLine(at - QPointF(0, arm), at + QPointF(0, arm));
    if (std::isfinite(m.drms2_cm) && m.drms2_cm > 0) {
      // The circle at the sheet's own scale, whatever its size on the device.
      const QPointF edge = paperCmToDevice.map(QPointF(m.east_cm + m.drms2_cm, m.north_cm));
      // The radius is the device length of the 2drms mapped eastward. With sheetCmToFrame, a frame
      // 200 units wide for 20 cm gives sx = 10, so a 1.5 cm 2drms draws r = 15.
      const double r = std::hypot(edge.x() - at.x(), edge.y() - at.y());
      if (r < 1e6 * pixel) painter.drawEllipse(at, r, r);
    }
    if (!m.label.empty()) {
      const QString text = QString::fromStdString(m.label);
      // The label sits up and to the right of the cross's arm ends.
      const QPointF place = at + QPointF(arm + 2 * pixel, -arm - 2 * pixel);
      // A white halo keeps the number legible over the lines.
      painter.setPen(QPen(Qt::white, 3 * pixel));
      QPainterPath path;
      path.addText(place, font, text);
      painter.drawPath(path);
      // The second pass fills the same path with no outline over the white stroke, so the white
      // shows only as a rim around the glyphs.
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawPath(path);
    }
  }
  painter.restore();
}

QTransform sheetCmToFrame(const QRectF& frame, double widthCm, double heightCm) {
  // A zero, negative or NaN size gives the identity transform.
  if (!(widthCm > 0) || !(heightCm > 0)) return {};
  const double sx = frame.width() / widthCm, sy = frame.height() / heightCm;
  // The y scale is negated with its origin at frame.bottom(), so north 0 cm lies on the bottom
  // edge and larger north values move up.
  return QTransform(sx, 0, 0, -sy, frame.left(), frame.bottom());
}

}  // namespace hg::plot
