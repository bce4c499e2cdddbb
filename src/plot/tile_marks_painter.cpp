// SPDX-License-Identifier: MIT
#include "plot/tile_marks_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>

namespace hg::plot {

namespace {

const QColor kMarkColour(0, 0, 0);

class TileMarksPainter {
 public:
  TileMarksPainter(QPainter& painter, const TileMarks& tile)
      : p_(painter), w_(tile.left, tile.top, tile.width, tile.height), tile_(tile) {}

  void paint() {
    cutMarks();
    overlapMarks();
  }

 private:
  double mm(double millimetres) const { return millimetres * tile_.unitsPerMm; }

  void pen(double widthMm) {
    QPen pen(kMarkColour, mm(widthMm), Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
  }

  // Corner marks on the lines of the window's edges, outside it: cut along
  // them.
  void cutMarks() {
    pen(0.15);
    const double gap = mm(1), length = mm(6);
    for (const QPointF corner : {w_.topLeft(), w_.topRight(), w_.bottomLeft(), w_.bottomRight()}) {
      const double dx = corner.x() == w_.left() ? -1 : 1, dy = corner.y() == w_.top() ? -1 : 1;
      p_.drawLine(corner + QPointF(dx * gap, 0), corner + QPointF(dx * (gap + length), 0));
      p_.drawLine(corner + QPointF(0, dy * gap), corner + QPointF(0, dy * (gap + length)));
    }
  }

  // Alignment marks: a circle with a cross, at the same place of the overlay
  // on both tiles of an overlap.
  void alignmentMark(QPointF c) {
    p_.drawEllipse(c, mm(1.5), mm(1.5));
    p_.drawLine(c - QPointF(mm(2.5), 0), c + QPointF(mm(2.5), 0));
    p_.drawLine(c - QPointF(0, mm(2.5)), c + QPointF(0, mm(2.5)));
  }

  void overlapMarks() {
    const double overlap = mm(tile_.overlapMm), half = overlap / 2;
    pen(0.1);
    for (double f : {0.25, 0.5, 0.75}) {
      const double x = w_.left() + f * w_.width(), y = w_.top() + f * w_.height();
      if (tile_.west) alignmentMark({w_.left() + half, y});
      if (tile_.east) alignmentMark({w_.right() - half, y});
      if (tile_.north) alignmentMark({x, w_.top() + half});
      if (tile_.south) alignmentMark({x, w_.bottom() - half});
    }
    // Ticks in the band where the next tile's window begins: its cut edge
    // goes there.
    pen(0.2);
    const double from = mm(1), to = mm(5);
    if (tile_.east) {
      const double x = w_.right() - overlap;
      p_.drawLine(QPointF(x, w_.top() - from), QPointF(x, w_.top() - to));
      p_.drawLine(QPointF(x, w_.bottom() + from), QPointF(x, w_.bottom() + to));
    }
    if (tile_.south) {
      const double y = w_.bottom() - overlap;
      p_.drawLine(QPointF(w_.left() - from, y), QPointF(w_.left() - to, y));
      p_.drawLine(QPointF(w_.right() + from, y), QPointF(w_.right() + to, y));
    }
  }

  QPainter& p_;
  const QRectF w_;
  const TileMarks& tile_;
};

}  // namespace

void paintTileMarks(QPainter& painter, const TileMarks& tile) {
  painter.save();
  TileMarksPainter(painter, tile).paint();
  painter.restore();
}

}  // namespace hg::plot
