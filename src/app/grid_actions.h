// SPDX-License-Identifier: MIT
// What the window offers beyond its form: the lists' context menu, the grid
// preview and the files written from the last completed run. The form reports
// each completed run; everything here acts on the chart of the runs. The
// chart, the CRS, the model and what is computed from them are the
// document's (ChartDocument), which signals each change; the preview listens
// to it. Here are the menu's wiring, the dialogs and the files.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/chart_document.h"
#include "geometry/lattice.h"
#include "numeric/failure.h"
#include "output/exports.h"
#include "output/print.h"

class QAction;
class QLineEdit;
class QListView;
class QPrinter;
class QWidget;

namespace hg::app {

class GridPreview;
class LineListModel;

class GridActions : public QObject {
  Q_OBJECT

 public:
  // The form's entries of the sheet a named sheet fills: its north, south,
  // west and east edges and its scale.
  using SheetEntries = std::array<QLineEdit*, 5>;
  // The two lists with their lines and the sheet's entries; `window` parents
  // the dialogs and boxes.
  GridActions(QWidget* window, QListView* north, QListView* east, LineListModel* northLines,
              LineListModel* eastLines, const SheetEntries& sheetEntries);

  ~GridActions() override;

  // Asks for the file to save to; an empty answer cancels. A file dialog
  // unless replaced, opened in the folder used last with `suggested` (a file
  // name from the chart) filled in; the filter's extension is added to a
  // name typed without one.
  std::function<QString(const QString& caption, const QString& filter)> askSavePath;
  // Asks the user a yes-or-no question; a message box unless replaced.
  std::function<bool(const QString& question)> confirm;

  // The file name a save dialog suggests: what the file holds, the sheet and
  // the model, with the filter's extension ("накладка X5530000-5600000
  // Y4300000-4400000 плоскость.pdf").
  QString suggestedName(output::FileKind kind) const;
  // The same for a file holding the model `held` (a print of both models
  // draws both).
  QString suggestedName(output::FileKind kind, ChartDocument::Model held) const;
  // The folder the save dialogs open in: the one used last (remembered), or
  // the user's documents.
  static QString lastFolder();
  // `path` with the first extension of `filter` added when it has none of
  // the filter's.
  static QString withExtension(const QString& path, const QString& filter);

  // Shows the print preview of the overlay on `printer`, from which the user
  // sets up the page and prints. A print preview dialog unless replaced.
  std::function<void(QPrinter& printer)> showPrintPreview;

  // Prints the chart's overlay, as the preview shows it, at true scale in
  // tiles on the printer as it is set up: every page drawn, or stopped (by
  // `progress`, or after the first `pageLimit` pages when `pageLimit` > 0:
  // the print preview of a long print), or the failure. `progress` as
  // output::printTiles takes it.
  Outcome<output::Printed> printOverlayTo(QPrinter& printer, int pageLimit = 0,
                                          const std::function<bool(int, int)>& progress = {});
  // The same into the PDF file `path`, written whole or not at all: the
  // pages go to a temporary file in its folder, which becomes `path` once the
  // last page is drawn. Stopped or failed, nothing is written and an older
  // file of that name stays as it was.
  Outcome<output::Printed> printOverlayToPdf(QPrinter& printer, const QString& path,
                                             const std::function<bool(int, int)>& progress = {});
  // Asks for the PDF file a print goes to; an empty answer cancels.
  QString askPdfPath();
  // What the window tells of a print to `path` that was stopped.
  static QString stoppedPrintText(const QString& path);
  // The pages the print takes on the printer as it is set up; 0 when it
  // cannot be printed there.
  int printPages(const QPrinter& printer);
  // Asks before a print of more than kAskPages pages, once per print (again
  // only when the paper chosen since takes more pages); whether to go on.
  bool confirmLongPrint(const QPrinter& printer);
  static constexpr int kAskPages = 100;
  // The print preview draws at most this many pages of a longer print.
  static constexpr int kPreviewPages = 12;

  GridPreview* preview() const { return preview_; }
  // Called with the preview each time one is made, before it is first shown.
  std::function<void(GridPreview*)> previewMade;

  // Places the standard sheet named `name` (its nomenclature) in its zone's
  // grid through the CRS named in the preview, or the zone's default: fills
  // the form's four edges with the whole metres enclosing its frame and the
  // scale with the sheet's, and remembers the frame for the drawings and GIS
  // files of the runs for exactly those edges. Or why the name cannot be
  // placed (the form is then left as it was).
  Outcome<void> placeNamedSheet(const QString& name);
  // With a CRS typed in the field, a named sheet of another zone, outside the CRS's area
  // of use or outside its projection is said before it is placed, and the default of the
  // sheet's zone offered (the field then emptied). False when the user goes back to the
  // dialog.
  bool namedSheetAgrees(const QString& name);

  // Which lattice the preview shows and the files hold: the plane one (the
  // lists'), the true one on the ellipsoid, or both (the files then hold the
  // true one; the drawings show both).
  using Model = ChartDocument::Model;
  // The chart, the CRS (remembered between launches), the model and what is
  // made from them.
  ChartDocument& document() const { return *document_; }

 public slots:
  void setLastRun(std::shared_ptr<geometry::Lattice> run);
  // Empties the chart; the next run starts a new one.
  void clearChart();

  void copyPoints();
  void copyAllPoints();
  // Asks for a standard sheet's name and places it (placeNamedSheet); the
  // dialog stays open with the reason while the name cannot be placed.
  void sheetByName();
  void showGrid();
  void placePreview();
  void savePointsCsv();
  void saveOverlayPdf();
  void saveOverlaySvg();
  // Opens the print preview of the overlay (its print button opens the print
  // dialog).
  void printOverlay();
  void saveLinesGeoJson();
  void saveLinesKml();
  void saveLinesShapefile();
  // Names the sheets' CRS as typed in the preview's field and remembers it
  // between launches; an empty text returns to the zone's default. A text
  // that cannot serve is kept in the field with why, and not taken.
  void setCrs(const QString& text);

 private:
  void createMenu();
  // Enables the actions on the chart, or disables them and says why.
  void enableActions(bool enabled, const QString& why = {});
  // The chart and the options an overlay of `model` is drawn with.
  Outcome<std::shared_ptr<const geometry::Chart>> drawnChart(Model model, output::OverlayOptions& options);
  // The chart in the true model, awaited with the wait cursor when not yet
  // known.
  Outcome<std::shared_ptr<const geometry::Chart>> trueChart();
  // Writes the chart to a file the user names, reporting a failure.
  void save(output::FileKind kind, const QString& caption, const QString& filter);

  QWidget* window_;
  QListView* north_;
  QListView* east_;
  LineListModel* northLines_;
  LineListModel* eastLines_;
  SheetEntries sheetEntries_;
  ChartDocument* document_;
  output::FileKind pendingKind_ = output::FileKind::PointsCsv;  // the file a dialog asks for
  QListView* menuList_ = nullptr;                               // the list whose menu was opened last
  QPointer<GridPreview> preview_;
  QList<QAction*> runActions_;  // act on the chart of the completed runs
  int agreedPages_ = 0;         // the pages of a long print the user agreed to
};

}  // namespace hg::app
