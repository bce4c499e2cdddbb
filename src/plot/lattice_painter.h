// SPDX-License-Identifier: MIT
// One picture of a chart's grid for the preview, the PDF, the SVG and the
// tiles of a print: the sheet's frame with its edge coordinates, every pair's
// drawn lines in the pair's colour with their numbers, the listed points, and
// the stations (or the directions to them).
//
// One painter draws it in layers, in this order: the pairs' lines, their
// numbers, the listed points, the frame with its edge captions, the stations.
// Every text's box is placed once for the whole sheet so that no two texts
// overlap, and the same boxes are drawn whatever part of the sheet a tile
// shows.
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>
#include <vector>

#include "geometry/lattice.h"

class QPainter;

namespace hg::plot {

// Sizes of the drawing: device units per millimetre of paper, and the least
// pen width and font size in device units (for a small preview on screen).
struct Scale {
  double unitsPerMm = 1;
  double minimumPen = 0;
  double minimumFont = 0;
};

// Where a ground point falls when the sheet occupies `frame`, north up.
QPointF toFrame(const grid::RunValues& values, const QRectF& frame, geometry::GroundPoint p);

// The printed sheet's size in mm, as geometry::Sheet gives it.
QSizeF printedSizeMm(const grid::RunValues& values);

// The colour of a single run's lines, and of the true lines drawn over the
// plane ones of a single run.
inline const QColor kLineColour{0x1f, 0x5f, 0xa8};
inline const QColor kTrueLineColour{0xc0, 0x30, 0x20};
// The colour of the kilometre grid's crosses, ticks and labels: a neutral
// grey, apart from every pair's colour and from the frame's near-black.
inline const QColor kGridColour{0x80, 0x80, 0x80};

// One pair's lattice as drawn.
struct PairLayer {
  const geometry::Lattice* lattice = nullptr;
  QColor colour = kLineColour;
  Qt::PenStyle style = Qt::SolidLine;
  bool points = true;                               // its listed points dotted
  bool numbered = true;                             // its lines numbered
  QString slave = QStringLiteral("ВЩ");             // the slave station's name; empty to leave it out
  std::shared_ptr<const geometry::Lattice> kept{};  // the lattice drawn, where the layer owns it (cut to a frame)
  int every = 1;  // only the lines whose number is a multiple of `every` drawn steps (all of them: 1)
};

// The drawings' typeface, DejaVu Sans, `height` device units high (one at
// least).
QFont textFont(double height, bool bold = false);

// A pair's true lattice drawn over its plane one: dashed, without numbers,
// points or station; in the pair's colour on a chart of several pairs, in the
// true lines' colour for a single pair.
PairLayer trueOverPlaneLayer(const geometry::Lattice* lattice, const QColor& pairColour, bool ofSeveral);

// Whether line `index` of a layer drawing every `every`-th line is drawn:
// the lines on round numbers (multiples of `every` times the lines' step),
// or every `every`-th from the first where none is.
bool lineDrawn(const geometry::Lattice& lattice, std::size_t index, int every);

// A text as placed on the sheet, in device units.
struct PlacedLabel {
  QRectF box;
  QString text;
  QColor colour;
};

// The chart's picture on a sheet drawn into `frame`. The first layer's sheet
// and master station serve for all.
class ChartPainter {
 public:
  ChartPainter(std::vector<PairLayer> layers, const QRectF& frame, const Scale& scale);

  // Draws every layer; only what comes near the painter's clip is drawn.
  void paint(QPainter& painter);

  // The part of the sheet seen, where only a part is (a zoomed view): the
  // lines' numbers are placed where the lines meet its edges, inside it.
  void setView(const QRectF& view);
  // A drawing no longer wanted: painting and placing stop soon after
  // `stopped` turns true.
  void setStop(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

  // Every text on the sheet: the lines' numbers, the edge captions and the
  // stations' names, placed so that none overlaps another.
  const std::vector<PlacedLabel>& labels();

 private:
  void place();
  bool stopped() const { return stopped_ && stopped_(); }
  std::vector<PairLayer> layers_;
  QRectF frame_;
  QRectF view_;  // empty: the whole sheet
  std::function<bool()> stopped_;
  Scale scale_;
  std::optional<std::vector<PlacedLabel>> labels_;
  std::vector<int> kinds_;                                    // each label's font: caption, station or number
  std::vector<std::tuple<QPointF, QPointF, QColor>> arrows_;  // tail, tip, colour of each station off the sheet
  std::vector<std::pair<QPointF, QColor>> stationDots_;       // stations on the sheet
};

// A single lattice in the overlay's own colour, with its two stations.
void paintLattice(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame, const Scale& scale);

// The sheet's kilometre grid, `stepMetres` of the ground apart: a register
// cross at every intersection on the sheet, and outside the frame a tick and
// the line's value in km (northing beside the sheet, easting above and below
// it), `textHeight` units high, on every line where the labels do not crowd.
// With `taken`, a value that would meet one of its texts, or not lie wholly
// inside `within` (when given), is left out (its tick stays); each value
// drawn joins `taken`.
void paintKilometreGrid(QPainter& painter, const grid::RunValues& values, const QRectF& frame, double stepMetres,
                        double textHeight, const Scale& scale, std::vector<PlacedLabel>* taken = nullptr,
                        const QRectF& within = {});

// The parts of a course inside `box`, each cut where it crosses the box's edge.
std::vector<QPolygonF> partsWithin(const QPolygonF& course, const QRectF& box);
// Whether `box` meets none of the texts of `taken`.
bool clearOf(const QRectF& box, const std::vector<PlacedLabel>& taken);

// Lines of text in `columns` columns of `columnWidth`, filled column by
// column from the top left of `box`, each cut short with "…" to its column.
// A line with a valid colour in `swatches` starts with a square of it.
void paintLegend(QPainter& painter, const QStringList& lines, const QRectF& box, int columns, double columnWidth,
                 double lineHeight, double textHeight, const QList<QColor>& swatches = {});

}  // namespace hg::plot
