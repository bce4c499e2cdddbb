// A window showing the grid of the last completed run, redrawn at any size.
#pragma once

#include <QWidget>

#include "geometry/lattice.h"

namespace hg::app {

class GridPreview : public QWidget {
  Q_OBJECT

 public:
  explicit GridPreview(QWidget* parent = nullptr);

  void setLattice(geometry::Lattice lattice);
  // Where the sheet is drawn: the largest rectangle of the sheet's shape that
  // fits with a margin.
  QRectF frame() const;
  const geometry::Lattice& lattice() const { return lattice_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  geometry::Lattice lattice_;
};

}  // namespace hg::app
