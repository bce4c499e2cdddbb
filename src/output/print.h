// SPDX-License-Identifier: MIT
// The overlay printed at true scale on paper of any size, in tiles: page 1 is
// the assembly sheet (the tiles on a small picture of the overlay and how to
// put them together), then one page per tile, row by row from the north-west.
// Each tile holds a window of the overlay's page at 1 cm to 1 cm, overlapping
// its neighbours by kTileOverlapMm; around the window, in a band of
// kTileBandMm, its cut marks, the overlap's ticks, its row and column, its
// neighbours and a 100 mm bar to check the print's scale with a ruler.
//
// One code for the printer and the PDF file: any paged device (QPrinter,
// QPdfWriter), whose printable area in mm sets the tiles.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "geometry/coverage.h"
#include "numeric/failure.h"
#include "output/exports.h"
#include "plot/lattice_painter.h"

class QPagedPaintDevice;

namespace hg::output {

// How a print that did not fail ended: every page drawn, or stopped by its
// progress callback before page `stoppedAt` was drawn.
struct Printed {
  int pages = 0;      // of the whole print
  int stoppedAt = 0;  // 0: every page drawn
  bool stopped() const noexcept { return stoppedAt > 0; }
};

// Prints the overlay of `first` and the further pairs of `options` (the
// whole chart, as the drawings show it) on the device as it is set up (paper,
// orientation, margins); fails before any page when the printable area
// cannot hold the overlay at 100 %. `paperName` names the paper on the
// assembly sheet. `progress`, when given, is told each page before it is
// drawn (from 1) and the count; it returns false to stop the print there.
// `over` is drawn over the chart: the true lines over the plane ones.
Outcome<Printed> printTiles(QPagedPaintDevice& device, const geometry::Lattice& first, const OverlayOptions& options,
                            const QString& paperName, const std::function<bool(int page, int pages)>& progress = {},
                            const std::vector<plot::PairLayer>& over = {});

// The pages a print of the overlay takes on the device as it is set up (the
// assembly sheet and the tiles), or why it cannot be printed there.
Outcome<int> printPages(const QPagedPaintDevice& device, const grid::RunValues& values, const LegendNotes& notes);

// The tiled print as a PDF on `options.paper`, in the orientation that takes
// fewer pages, its drawing kept kPdfPrinterMarginMm inside the paper's edges.
Outcome<std::string> tiledPdf(const geometry::Lattice& lattice, const OverlayOptions& options);

}  // namespace hg::output
