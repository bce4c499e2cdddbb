// SPDX-License-Identifier: MIT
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
// A drawing that would need more memory than the process may still take is
// refused with a message before painting starts.
const Drawing& overlayDrawing();

// What a drawing of the lattice (and options.otherPairs) needs at most, in
// bytes, and the message refusing it when the process cannot take that much
// more; an empty string when it can.
enum class DrawingKind { Svg, Pdf };
double drawingMemory(const geometry::Lattice& lattice, const OverlayOptions& options, DrawingKind kind);
std::optional<Failure> drawingMemoryRefusal(const geometry::Lattice& lattice, const OverlayOptions& options,
                                            DrawingKind kind);
// The overlay alone: one page of its size (PDF) or SVG, whatever the paper.
const Drawing& overlayPageDrawing();

// The files' title: "Hyperbolic grid, lines 210 to 814" for a single run;
// a chart's names every pair with its lines.
QString overlayTitle(const geometry::Lattice& lattice, const LegendNotes& notes = {});

// The legend's lines as Qt texts, with the colour each is marked with (an
// invalid colour for none).
struct OverlayLegend {
  QStringList lines;
  QList<QColor> swatches;
};
OverlayLegend overlayLegend(const grid::RunValues& values, const LegendNotes& notes);

// The layers an overlay draws: `first` and the further pairs of `options`,
// each in its colour (a single run in the overlay's own blue), each slave
// named as the legend names it.
std::vector<plot::PairLayer> overlayLayers(const geometry::Lattice& first, const OverlayOptions& options);

// Draws the overlay's page laid out as `page` (in the painter's units, as
// overlayPage() gives it for the legend): the chart in the frame (`chart`
// painting into page.frame), the kilometre grid with its register crosses and
// values, and the legend. What lies outside the painter's clip is left out.
// A standard sheet's frame (`sheet`, the layers cut to it) and the chain's
// coverage are drawn over the chart when given. No text meets another or
// leaves the page; `placed`, when given, receives every text on the sheet
// and around it.
void paintOverlayPage(QPainter& painter, plot::ChartPainter& chart, const grid::RunValues& values,
                      const OverlayLegend& legend, const OverlayPage& page, const plot::Scale& scale,
                      const geometry::SheetOutline* sheet = nullptr, const geometry::CoverageMap* coverage = nullptr,
                      std::vector<plot::PlacedLabel>* placed = nullptr);

// The frame of an overlay page as a rectangle.
inline QRectF frameOf(const OverlayPage& page) {
  return {page.frame.left, page.frame.top, page.frame.width, page.frame.height};
}

}  // namespace hg::output
