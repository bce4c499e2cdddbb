// SPDX-License-Identifier: MIT
// A window showing the chart of the completed runs in a chart view (zoomed
// and panned, see chart_view.h), with
// the sheet's coordinate reference (CRS) above it: a field prefilled with the
// CRS in use and its name and area of use beside it, the model to show, and a
// button to print the overlay, and the chain's coverage (the 2drms contours of
// the first two pairs at round levels spanning the sheet, readings in error by
// σ lanes) over a chart of two pairs or more. The chart is drawn as the overlay's page: the
// sheet with its kilometre grid and the legend, the legend below the sheet or
// beside it (and smaller) where that leaves the sheet more room. Under the
// view a status line reads the lattice under the cursor; a click copies it.
#pragma once

#include <QWidget>

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "geometry/georeference.h"
#include "geometry/model.h"
#include "output/overlay.h"
#include "output/print_layout.h"
#include "plot/fix_marks.h"
#include "plot/lattice_painter.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace hg::app {

class ChartDocument;
class ChartView;
class LatestJob;

class GridPreview : public QWidget {
  Q_OBJECT

 public:
  explicit GridPreview(QWidget* parent = nullptr);
  ~GridPreview() override;

  // Shows `document` and follows its changes: the chart, the CRS and what is
  // known of its place, the model and the true lattice as it is computed,
  // the named sheet's frame. The readout takes its latitude and longitude
  // from the document's place once prepared (the grid coordinates alone
  // until then), and its true readings from the true lattice. The field and
  // the model choice report the user's changes (crsEdited, modelChosen);
  // the document is changed by whoever wires them.
  void watch(ChartDocument* document);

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
  // The chart view (the drawing area).
  ChartView* view() const { return view_; }
  // Whether the view shows its picture for the view as it is now and no
  // computation (the coverage) is under way.
  bool settled() const;

  // What the cursor reads at a point of the view: the grid point, cm on the
  // printed sheet from its south and west edges, WGS 84 (when the CRS can
  // serve), each pair's reading in lanes (the true one when the true lattice
  // is drawn) and its lane's width, and with the coverage the 2drms and the
  // crossing angle of the first two pairs.
  struct Reading {
    QString name;
    double lanes = 0;
    double laneWidth = 0;  // metres; infinite on a baseline's extension
    bool trueModel = false;
  };
  struct Readout {
    geometry::GroundPoint ground;
    double southCm = 0, westCm = 0;
    std::optional<geometry::Wgs84Point> wgs84;
    std::vector<Reading> pairs;
    std::optional<double> drms2;  // metres
    std::optional<double> angle;  // degrees
  };
  std::optional<Readout> readout(QPointF viewPoint) const;
  QString readoutText(const Readout& readout) const;
  // The status line as shown.
  QString statusText() const;
  // Where the sheet's grid points lie on WGS 84, and the true lattice's lines
  // (a document keeping them); unless set, the readout has no latitude and
  // longitude and only plane readings.
  std::function<std::optional<geometry::Wgs84Point>(geometry::GroundPoint)> wgs84Of;
  std::function<const geometry::LineModel*()> trueLines;

  // The CRS field's text, and what is known of the CRS (name, area of use, or
  // why it cannot serve); `rough` marks a transformation to WGS 84 that is
  // only a ballpark.
  void setCrs(const QString& text, const QString& description, bool rough = false);
  QString crsText() const;

  // The chart in the true model, drawn alone or over the plane one (dashed);
  // none to draw the plane one alone. Shared, as setChart's.
  void setTrueChart(std::shared_ptr<const geometry::Chart> chart, bool withPlane);
  // Shows the model chosen without reporting it.
  void setShownModel(geometry::Model model);
  void setModelStatus(const QString& text);
  // The true lattice is being computed: `done` of `total` pairs; a negative
  // `done` hides the indicator.
  void setProgress(int done, int total);

  // The coverage drawn over the chart; nothing when it is not shown or
  // while it is computed (in the background).
  const geometry::CoverageMap* coverage() const { return coverage_.get(); }

  // The navigator's fixes marked on the sheet.
  void setFixMarks(std::vector<plot::FixMark> marks);
  const std::vector<plot::FixMark>& fixMarks() const { return fixMarks_; }
  // Where a point `east_cm`, `north_cm` on the sheet is drawn, in this
  // window's coordinates.
  QPointF sheetPoint(double east_cm, double north_cm) const;
  // Puts `widget` beside the drawing area, at its right.
  void addBeside(QWidget* widget);

 signals:
  // The user chose the model to show.
  void modelChosen(hg::geometry::Model model);
  // The user changed the CRS field (an empty text asks for the default).
  void crsEdited(const QString& text);
  // The user asked to print the overlay.
  void printRequested();

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* bar_ = nullptr;  // the CRS field, then the model and the print button
  struct Pair {
    std::shared_ptr<const geometry::Lattice> lattice;
    QColor colour;
    QString name;
  };
  void retranslate();
  void updateLegend();
  // Computes the coverage again for the chart as it is, or forgets it.
  void updateCoverage();
  void showScene();
  void showReadout(QPointF at);
  // The watched document's chart, CRS, and model with the true lattice.
  void showDocumentChart();
  void showDocumentCrs();
  void showDocumentModel();
  // What the model status line tells of the true lattice.
  QString modelStatusText() const;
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
  quint64 coverageSerial_ = 0;  // of the computation asked for last
  bool coverageComputing_ = false;
  ChartView* view_ = nullptr;
  QLabel* scale_ = nullptr;
  QLabel* readout_ = nullptr;
  std::unique_ptr<LatestJob> coverageJob_;
  std::vector<plot::FixMark> fixMarks_;
  QPointer<ChartDocument> document_;
  QPointF pointer_{-1, -1};  // where the cursor was read last; negative: off the view
};

}  // namespace hg::app
