// SPDX-License-Identifier: MIT
// The sheet and its legend laid out in a view of any size: the sheet as large
// as the room allows with the kilometre grid's labels around it, the legend
// below it (in up to four columns) or beside it (one column at the right),
// in smaller text where room is short, left out only so that the sheet is
// never lost.
#pragma once

#include <QRectF>

#include <cstddef>
#include <functional>

namespace hg::plot {

struct PageLayout {
  QRectF frame;  // the whole sheet
  QRectF area;   // the sheet's part of the view (the view without the legend)
  double unitsPerMm = 0;
  double text = 11;  // the kilometre grid's labels
  bool gridLabels = true;
  QRectF legend;  // empty when the legend is left out
  int columns = 1;
  double columnWidth = 0, lineHeight = 0, legendText = 11;
};

// The text sizes of the legend, in pixels: the usual one, and the smaller
// one taken where room is short.
inline constexpr double kLegendText = 11, kSmallLegendText = 9;
// The sheet's least size, in pixels of its shorter side, before the legend
// gives way.
inline constexpr double kUsableSheet = 200;

// The layout of a sheet of `widthMm` × `heightMm` on paper in `room` (view
// pixels) with a legend of `legendLines` lines, whose widest line at text
// size t is `widestLine(t)` pixels. Empty (no frame) when the sheet or the
// room has no area.
PageLayout layOutPage(double widthMm, double heightMm, const QRectF& room, std::size_t legendLines,
                      const std::function<double(double text)>& widestLine);

}  // namespace hg::plot
