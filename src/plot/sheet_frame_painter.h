// A standard sheet's frame on a drawing of its grid: the lattice only inside
// the trapezoid, the trapezoid's meridians and parallels as the curves they
// are in the grid, and its corners' latitude and longitude.
#pragma once

#include <QRectF>

#include <functional>

#include "geometry/sheet_outline.h"
#include "plot/lattice_painter.h"

class QPainter;

namespace hg::plot {

// Runs `paint` (the lattice's drawing) clipped to the trapezoid, leaving what
// it draws outside the sheet's rectangle (the lines' numbers in the margin);
// then draws the frame and labels each corner in degrees and minutes,
// `textHeight` units high, outside the trapezoid. Without a sheet only
// `paint` runs.
void paintInSheetFrame(QPainter& painter, const geometry::SheetOutline* sheet, const grid::RunValues& values,
                       const QRectF& frame, double textHeight, const Scale& scale,
                       const std::function<void()>& paint);

}  // namespace hg::plot
