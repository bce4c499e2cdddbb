// What the window offers beyond its form: the lists' context menu, the grid
// preview and the files written from the last completed run. The form reports
// each completed run; everything here acts on the last one.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "geodesy/place.h"
#include "geodesy/true_model.h"
#include "geometry/lattice.h"
#include "output/exports.h"

class QAction;
class QListView;
class QPrinter;
class QWidget;

namespace hg::app {

class GridPreview;
class LineListModel;

class GridActions : public QObject {
  Q_OBJECT

 public:
  // The two lists with their lines; `window` parents the dialogs and boxes.
  GridActions(QWidget* window, QListView* north, QListView* east, LineListModel* northLines,
              LineListModel* eastLines);

  // Asks for the file to save to; an empty answer cancels. A file dialog
  // unless replaced.
  std::function<QString(const QString& caption, const QString& filter)> askSavePath;

  // Shows the print preview of the overlay on `printer`, from which the user
  // sets up the page and prints. A print preview dialog unless replaced.
  std::function<void(QPrinter& printer)> showPrintPreview;

  // Prints the last run's overlay at true scale in tiles on the printer as it
  // is set up; returns an empty text or the message for the user.
  QString printOverlayOn(QPrinter& printer);

  // What the overlay's legend tells beyond the run: the sheet's CRS where it
  // is known, the model of the lines, today's date and the version.
  output::LegendNotes legendNotes();

  // The grid of the last run that completed, with its lines' courses traced.
  const geometry::Lattice* lastRun();
  // The chart the completed runs for one sheet make, courses traced: each run
  // joins it as a pair of the master with its slave.
  const geometry::Chart* chart();
  GridPreview* preview() const { return preview_; }

  // The CRS the user named (remembered between launches); empty for the
  // default of the sheet's zone.
  QString crsText() const { return crsText_; }
  // The last run's place on the Earth; nothing, with `error` set, when its CRS
  // is not known.
  const geodesy::SheetPlace* place(std::string& error);

  // Which lattice the preview shows and the files hold: the plane one (the
  // lists'), the true one on the ellipsoid, or both (the files then hold the
  // true one; the drawings show both).
  enum class Model { Plane, Ellipsoid, Both };
  Model model() const { return model_; }
  // The chart in the true model, computed once asked for; nothing, with
  // `error` set, when it cannot be (no CRS, a station outside its domain, …).
  const geometry::Chart* trueChart(std::string& error);
  // The largest difference between the models on the sheet, as the preview
  // states it, or why the true lattice cannot be had.
  QString modelStatus();

 public slots:
  void setLastRun(std::shared_ptr<geometry::Lattice> run);
  // Empties the chart; the next run starts a new one.
  void clearChart();

  void copyPoints();
  void showGrid();
  void savePointsCsv();
  void saveOverlayPdf();
  void saveOverlaySvg();
  // Opens the print preview of the overlay (its print button opens the print
  // dialog).
  void printOverlay();
  void saveLinesGeoJson();
  void saveLinesKml();
  void saveLinesShapefile();
  // Names the sheets' CRS; an empty text returns to the zone's default.
  void setCrs(const QString& text);
  void setModel(hg::app::GridActions::Model model);

 private:
  void createMenu();
  const geometry::Lattice* trueLatticeOfLastRun();
  // Draws the chart's other pairs in the preview.
  void showOtherPairs();
  // Shows the CRS in use in the preview.
  void showCrs();
  // Writes the last run to a file the user names, reporting a failure.
  void save(output::FileKind kind, const QString& caption, const QString& filter);

  QWidget* window_;
  QListView* north_;
  QListView* east_;
  LineListModel* northLines_;
  LineListModel* eastLines_;
  geometry::Chart chart_;
  std::size_t lastRun_ = 0;  // the pair of the last completed run
  bool chartTraced_ = false;
  QString crsText_;
  std::unique_ptr<geodesy::SheetPlace> place_;  // of the last run, once asked for
  std::string placeError_;
  bool placeKnown_ = false;
  Model model_ = Model::Plane;
  // The chart in the true model: its lattices, their lines' model and the
  // largest difference from the plane; made again after a run or a new CRS.
  std::optional<geometry::Chart> trueChart_;
  std::vector<std::unique_ptr<output::LineModel>> trueLines_;
  std::optional<geodesy::LineDifference> largestDifference_;
  std::string trueError_;
  bool trueKnown_ = false;
  QListView* menuList_ = nullptr;  // the list whose menu was opened last
  QPointer<GridPreview> preview_;
  QList<QAction*> runActions_;  // act on the last completed run
};

}  // namespace hg::app
