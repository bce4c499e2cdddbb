// One picture of a run's grid for the preview, the PDF and the SVG: the sheet's
// frame with its edge coordinates, every drawn line with its number where it
// meets the edge, the listed points, and the directions to the two stations.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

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

void paintLattice(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale);

// The courses of a lattice alone, in their own colour and style, each line
// numbered where it meets the edge: another pair of a chart, or the true
// lattice drawn over the plane one (dashed) so that the difference shows.
void paintCourses(QPainter& painter, const geometry::Lattice& lattice, const QRectF& frame,
                  const Scale& scale, const QColor& colour, Qt::PenStyle style = Qt::DashLine,
                  bool numbered = false);

}  // namespace hg::plot
