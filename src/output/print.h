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

#include <string>

#include "geometry/coverage.h"
#include "output/exports.h"

class QPagedPaintDevice;

namespace hg::output {

// Prints the lattice's overlay on the device as it is set up (paper,
// orientation, margins); returns an empty string or the message for the user,
// before any page when the printable area cannot hold the overlay at 100 %.
// `paperName` names the paper on the assembly sheet.
// `coverage`, when given, is drawn over the grid on every tile.
std::string printTiles(QPagedPaintDevice& device, const geometry::Lattice& lattice, const LegendNotes& notes,
                       const QString& paperName, const geometry::CoverageMap* coverage = nullptr);

// The tiled print as a PDF on `options.paper`, in the orientation that takes
// fewer pages, its drawing kept kPdfPrinterMarginMm inside the paper's edges.
std::string tiledPdf(const geometry::Lattice& lattice, const OverlayOptions& options, std::string& bytes);

}  // namespace hg::output
