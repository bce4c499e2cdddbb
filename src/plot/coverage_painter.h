// SPDX-License-Identifier: MIT
// The chain's coverage over the grid: each 2drms contour a thin line in the
// legend's grey labelled with its level, and the areas where the first two
// pairs' lines cross at under 15° hatched.
#pragma once

#include <QRectF>

#include "geometry/coverage.h"
#include "plot/lattice_painter.h"

class QPainter;

namespace hg::plot {

// The sheet occupies `frame`, north up; only what falls into the painter's
// clip is seen (a tile of a print).
// The contours' levels stand once per 10 cm of each contour, never on
// another level's text nor on one of `avoid` (the chart's own texts).
void paintCoverage(QPainter& painter, const grid::RunValues& sheet, const geometry::CoverageMap& coverage,
                   const QRectF& frame, const Scale& scale, const std::vector<PlacedLabel>& avoid = {});
// The same, the levels placed among the texts of `taken` (each level drawn
// joins them), wholly inside the sheet; with a `view` (the part of the sheet
// seen), once per 10 cm of each piece of a contour seen, wholly inside it.
void paintCoverage(QPainter& painter, const grid::RunValues& sheet, const geometry::CoverageMap& coverage,
                   const QRectF& frame, const Scale& scale, std::vector<PlacedLabel>& taken, const QRectF& view);

}  // namespace hg::plot
