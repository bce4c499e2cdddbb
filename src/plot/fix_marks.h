// SPDX-License-Identifier: MIT
// The navigator's fixes on the chart: at each crossing a cross and the circle
// of its 2drms at true scale, labelled with the fix's number.
#pragma once

#include <QColor>
#include <QPainter>
#include <QTransform>

#include <string>
#include <vector>

namespace hg::plot {

struct FixMark {
  double north_cm = 0, east_cm = 0;  // on the printed sheet, from its south and west edges
  double drms2_cm = 0;               // the 2drms on paper (not drawn unless finite and positive)
  std::string label;                 // "3", or "3.2" for a fix's second crossing
};

// The marks, placed through `paperCmToDevice` (cm east and cm north on the
// sheet from its south-west corner to the device); the cross and label keep
// their size on the device (`pixel` device units to a pixel), the circle is
// the 2drms at the sheet's scale.
void paintFixMarks(QPainter& painter, const QTransform& paperCmToDevice, const std::vector<FixMark>& marks,
                   double pixel = 1, const QColor& colour = QColor(0xcc, 0x00, 0x66));

// The transform for a sheet drawn in `frame` (device units) that is `widthCm`
// by `heightCm` on paper, north up.
QTransform sheetCmToFrame(const QRectF& frame, double widthCm, double heightCm);

}  // namespace hg::plot
