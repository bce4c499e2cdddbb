// One picture of a run's grid for the preview, the PDF and the SVG: the sheet's
// frame with its edge coordinates, every drawn line with its number where it
// meets the edge, the listed points, and the directions to the two stations.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>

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

// The printed sheet's size in mm: (Ye - Yw) and (Xn - Xs) at the map's scale.
QSizeF printedSizeMm(const grid::RunValues& values);

// Only what falls into the painter's clip is drawn (a tile of a print holds a
// part of the sheet).
void paintLattice(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale);

// The colour of the kilometre grid's crosses, ticks and labels.
inline const QColor kGridColour{0x0a, 0x7a, 0x3a};

// The sheet's kilometre grid, `stepMetres` of the ground apart: a register
// cross at every intersection on the sheet, and outside the frame a tick and
// the line's value in km (northing beside the sheet, easting above and below
// it), `textHeight` units high, on every line where the labels do not crowd.
void paintKilometreGrid(QPainter& painter, const grid::RunValues& values, const QRectF& frame,
                        double stepMetres, double textHeight, const Scale& scale);

// Lines of text in `columns` columns of `columnWidth`, filled column by
// column from the top left of `box`, each cut short with "…" to its column.
void paintLegend(QPainter& painter, const QStringList& lines, const QRectF& box, int columns,
                 double columnWidth, double lineHeight, double textHeight);

// The courses of a lattice alone, in their own colour and style, each line
// numbered where it meets the edge: another pair of a chart, or the true
// lattice drawn over the plane one (dashed) so that the difference shows.
void paintCourses(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale, const QColor& colour, Qt::PenStyle style = Qt::DashLine,
                  bool numbered = false);

}  // namespace hg::plot
