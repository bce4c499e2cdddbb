// A window showing the chart of the completed runs, redrawn at any size, with
// the sheet's coordinate reference (CRS) above it: a field prefilled with the
// CRS in use and its name and area of use beside it, the model to show, and a
// button to print the overlay, and the chain's coverage (the 2drms contours of
// the first two pairs at round levels spanning the sheet, readings in error by
// σ lanes) over a chart of two pairs or more. The chart is drawn as the overlay's page: the
// sheet with its kilometre grid and the legend, the legend below the sheet or
// beside it (and smaller) where that leaves the sheet more room.
#pragma once

#include <QWidget>

#include <QColor>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "output/overlay.h"
#include "output/print_layout.h"
#include "plot/fix_marks.h"
#include "plot/lattice_painter.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace hg::app {

class GridPreview : public QWidget {
  Q_OBJECT

 public:
  explicit GridPreview(QWidget* parent = nullptr);
  ~GridPreview() override;

  // A single run, drawn in the overlay's own colour. The lattice is shared,
  // not copied: its holder changes it no more.
  void setLattice(std::shared_ptr<const geometry::Lattice> lattice);
  void setLattice(geometry::Lattice lattice);
  // Every pair of a chart in its colour; `last` is the pair of the last run.
  // The chart is shared, not copied: its holder changes it no more.
  void setChart(std::shared_ptr<const geometry::Chart> chart, std::size_t last);
  void setChart(const geometry::Chart& chart, std::size_t last);
  // Shows no chart, with `message` in the drawing area.
  void clearChart(const QString& message);
  // What the legend tells beyond the runs (the model is the one drawn).
  void setNotes(const output::LegendNotes& notes);
  // Where the sheet is drawn, in this window's coordinates; never empty once
  // a run with an area is shown.
  QRectF frame() const;
  // The last run's lattice.
  const geometry::Lattice& lattice() const;
  // The legend's lines as drawn.
  QStringList legend() const;
  // Every text placed on the sheet, in the drawing area's coordinates.
  std::vector<plot::PlacedLabel> labels() const;

  // The CRS field's text, and what is known of the CRS (name, area of use, or
  // why it cannot serve); `rough` marks a transformation to WGS 84 that is
  // only a ballpark.
  void setCrs(const QString& text, const QString& description, bool rough = false);
  QString crsText() const;

  // The chart in the true model, drawn alone or over the plane one (dashed);
  // none to draw the plane one alone. Shared, as setChart's.
  void setTrueChart(std::shared_ptr<const geometry::Chart> chart, bool withPlane);
  // Shows the model chosen (0 plane, 1 ellipsoid, 2 both) without reporting it.
  void setModelIndex(int index);
  void setModelStatus(const QString& text);
  // The true lattice is being computed: `done` of `total` pairs; a negative
  // `done` hides the indicator.
  void setProgress(int done, int total);

  // The coverage drawn over the chart; nothing when it is not shown.
  const geometry::CoverageMap* coverage() const { return coverage_.get(); }
  // Where the coverage of the pairs shown comes from at σ lanes (a document
  // keeping it); unless set, it is computed from the pairs as they are shown.
  std::function<std::shared_ptr<const geometry::CoverageMap>(double sigma)> coverageSource;

  // The navigator's fixes marked on the sheet.
  void setFixMarks(std::vector<plot::FixMark> marks);
  const std::vector<plot::FixMark>& fixMarks() const { return fixMarks_; }
  // Where a point `east_cm`, `north_cm` on the sheet is drawn, in this
  // window's coordinates.
  QPointF sheetPoint(double east_cm, double north_cm) const;
  // Puts `widget` beside the drawing area, at its right.
  void addBeside(QWidget* widget);

 signals:
  // The user chose the model to show: 0 plane, 1 ellipsoid, 2 both.
  void modelChosen(int model);
  // The user changed the CRS field (an empty text asks for the default).
  void crsEdited(const QString& text);
  // The user asked to print the overlay.
  void printRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  class Canvas;
  struct Pair {
    std::shared_ptr<const geometry::Lattice> lattice;
    QColor colour;
    QString name;
  };
  void retranslate();
  void updateLegend();
  // Computes the coverage again for the chart as it is, or forgets it.
  void updateCoverage();
  std::vector<plot::PairLayer> layers() const;
  const grid::RunValues* values() const;

  std::vector<Pair> pairs_;
  QString emptyText_;
  std::size_t last_ = 0;
  std::vector<std::shared_ptr<const geometry::Lattice>> trueLattices_;
  bool planeShown_ = true;
  output::LegendNotes notes_;
  output::LegendNotes shownNotes_;
  output::OverlayLegend shownLegend_;
  QLineEdit* crsEdit_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QLabel* crsLabel_ = nullptr;
  QLabel* modelLabel_ = nullptr;
  QLabel* crsInfo_ = nullptr;
  QComboBox* model_ = nullptr;
  QLabel* modelStatus_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* coverageCheck_ = nullptr;
  QLabel* sigmaLabel_ = nullptr;
  QDoubleSpinBox* sigma_ = nullptr;
  std::shared_ptr<const geometry::CoverageMap> coverage_;
  std::vector<plot::FixMark> fixMarks_;
  Canvas* canvas_ = nullptr;
};

}  // namespace hg::app
