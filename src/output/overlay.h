// The overlay at true scale, 1 cm of the printed sheet on 1 cm of paper, north
// up, for printing on film to lay over the map sheet: PDF and SVG, drawn with
// Qt by the one painter of the grid. The page is the sheet with a margin
// around it: the kilometre grid's values beside the frame and the legend below.
#pragma once

#include <QStringList>

#include "output/exports.h"
#include "output/print_layout.h"
#include "plot/lattice_painter.h"

class QPainter;

namespace hg::output {

// The renderer; needs a Qt application object for its fonts. A PDF is one
// page of the overlay's size, or with OverlayOptions::paper the tiled print
// (output/print.h).
const Drawing& overlayDrawing();
// The overlay alone: one page of its size (PDF) or SVG, whatever the paper.
const Drawing& overlayPageDrawing();

// "Hyperbolic grid, lines 210 to 814": the files' title.
QString overlayTitle(const geometry::Lattice& lattice);

// The legend's lines as Qt texts.
QStringList legendTexts(const grid::RunValues& values, const LegendNotes& notes);

// Draws the overlay's page laid out as `page` (in the painter's units, as
// overlayPage() gives it for `legend`): the sheet's grid in the frame, the
// kilometre grid with its register crosses and values, and the legend. What
// lies outside the painter's clip is left out.
void paintOverlayPage(QPainter& painter, const geometry::Lattice& lattice, const QStringList& legend,
                      const OverlayPage& page, const plot::Scale& scale);

}  // namespace hg::output
