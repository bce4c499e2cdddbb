// A window showing the grid of the last completed run, redrawn at any size,
// with the sheet's coordinate reference (CRS) above it: a field prefilled with
// the CRS in use and its name and area of use beside it, and a button to print
// the overlay. The grid is drawn as the overlay's page: the sheet with its
// kilometre grid and the legend.
#pragma once

#include <QWidget>

#include <QColor>

#include <optional>
#include <utility>
#include <vector>

#include "geometry/lattice.h"
#include "output/print_layout.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hg::app {

class GridPreview : public QWidget {
  Q_OBJECT

 public:
  explicit GridPreview(QWidget* parent = nullptr);
  ~GridPreview() override;

  void setLattice(geometry::Lattice lattice);
  // The other pairs of the chart, drawn in their colours with the lattice.
  void setOtherPairs(std::vector<std::pair<geometry::Lattice, QColor>> pairs);
  // What the legend tells beyond the run.
  void setNotes(const output::LegendNotes& notes);
  // Where the sheet is drawn, in this window's coordinates: its frame on the
  // largest overlay page that fits the drawing area with a margin.
  QRectF frame() const;
  const geometry::Lattice& lattice() const { return lattice_; }

  // The CRS field's text, and what is known of the CRS (name, area of use, or
  // why it cannot serve).
  void setCrs(const QString& text, const QString& description);
  QString crsText() const;

  // The true lattice drawn over the plane one in its own style; none to draw
  // the plane one alone.
  void setTrueLattice(const geometry::Lattice* lattice, bool withPlane);
  void setModelStatus(const QString& text);

 signals:
  // The user chose the model to show: 0 plane, 1 ellipsoid, 2 both.
  void modelChosen(int model);
  // The user changed the CRS field (an empty text asks for the default).
  void crsEdited(const QString& text);
  // The user asked to print the overlay.
  void printRequested();

 private:
  class Canvas;
  geometry::Lattice lattice_;
  QStringList legend_;
  output::LegendNotes notes_;
  QLineEdit* crsEdit_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QLabel* crsInfo_ = nullptr;
  QComboBox* model_ = nullptr;
  QLabel* modelStatus_ = nullptr;
  std::optional<geometry::Lattice> trueLattice_;
  std::vector<std::pair<geometry::Lattice, QColor>> otherPairs_;
  bool planeShown_ = true;
  Canvas* canvas_ = nullptr;
};

}  // namespace hg::app
