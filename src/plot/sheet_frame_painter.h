// SPDX-License-Identifier: MIT
// A standard sheet's frame on a drawing of its grid: the lattice only inside
// the trapezoid, the trapezoid's meridians and parallels as the curves they
// are in the grid, and its corners' latitude and longitude.
#pragma once

#include <QRectF>

#include "geometry/sheet_outline.h"
#include "plot/lattice_painter.h"

class QPainter;

namespace hg::plot {

// Paints the lattice cut to the trapezoid (its lines numbered where they
// meet the frame), then the frame itself and each corner's latitude and
// longitude in degrees and minutes, `textHeight` units high, outside the
// trapezoid. Without a sheet, the lattice as paintLattice() paints it.
void paintInSheetFrame(QPainter& painter, const geometry::SheetOutline* sheet, const geometry::Lattice& lattice,
                       const QRectF& frame, double textHeight, const Scale& scale);

// The trapezoid's meridians and parallels and its corners' latitude and
// longitude, for a sheet whose lattice is drawn already. Each corner's text
// stands diagonally outside it, or else beside it or above or below it, on
// the first place that meets no text of `taken` and lies wholly inside
// `within` (when given); it joins `taken`.
void paintSheetOutline(QPainter& painter, const geometry::SheetOutline& sheet, const grid::RunValues& values,
                       const QRectF& frame, double textHeight, const Scale& scale,
                       std::vector<PlacedLabel>* taken = nullptr, const QRectF& within = {});

}  // namespace hg::plot
