// SPDX-License-Identifier: MIT
// Charts kept as files and the navigator's fixes, for the window: the grid
// preview's menu bar ("Карта": open, save, save as, recent charts; "Место":
// a fix from readings, the fixes' files), the list of fixes beside the chart,
// a chart opened at start or dropped on a window, and the question before
// unsaved changes are lost. A chart file is the one hypergrid-calc --chart
// reads; opening it fills the form's entries and presses «Рассчет» for each
// pair in the chart's order, exactly as typed runs would.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grid/entries.h"
#include "numeric/failure.h"
#include "output/chart_file.h"
#include "output/fix_files.h"

class QLineEdit;
class QListWidget;
class QMenuBar;
class QWidget;

namespace hg::app {

class ChartDocument;
class GridActions;
class GridPreview;
class TForm1;

class ChartMenu : public QObject {
  Q_OBJECT

 public:
  // The form's ten entries, in the order of grid::Entry.
  using Entries = std::array<QLineEdit*, 10>;
  // Works on `form`'s `entries`, button and chart (its grid actions);
  // watches the form for closing and dropped files.
  ChartMenu(TForm1& form, const Entries& entries);
  ~ChartMenu() override;

  // --- Dialogs, replaceable ----------------------------------------------
  // The file to open or save to; an empty answer cancels.
  std::function<QString(const QString& caption, const QString& filter)> askOpenPath;
  std::function<QString(const QString& caption, const QString& filter)> askSavePath;
  // What to do with unsaved changes.
  enum class Unsaved { Save, Discard, Cancel };
  std::function<Unsaved(const QString& question)> askUnsaved;
  // Which chart of a list to open (its index); nothing cancels.
  std::function<std::optional<std::size_t>(const QStringList& sheets)> askSheet;
  // Tells of a failure.
  std::function<void(const QString& message)> showMessage;

  // --- Charts as documents ------------------------------------------------
  // Opens the chart file at `path` (asking first about unsaved changes, and
  // which chart of a list); whether it was opened. A file that cannot be
  // read or run says why and leaves the window as it was.
  bool openChart(const QString& path);
  // Saves to the chart's file, or asks for one; whether it was saved.
  bool save();
  bool saveAs();
  // Saves the chart to `path` through the safe writer; whether it was saved
  // (a failure is shown).
  bool saveTo(const QString& path);
  // The chart as its file holds it, or why there is none or it cannot be
  // kept in one file.
  Outcome<output::ChartInput> chartInput() const;
  // Whether the chart changed since it was opened or saved.
  bool modified() const { return modified_; }
  // The chart's file, once opened or saved.
  const QString& path() const { return path_; }
  // The charts opened or saved last, the latest first.
  static QStringList recentCharts();
  // Asks what to do with unsaved changes; whether the chart may go.
  bool mayDiscard();

  // --- Fixes ---------------------------------------------------------------
  struct Fix {
    output::FixInput input;
    std::vector<geometry::FixRow> rows;  // every crossing, nearest the sheet first
    std::optional<Failure> failure;      // why there are none
  };
  const std::vector<Fix>& fixes() const { return fixes_; }
  // The crossings of `readings` (a line number per pair from the first, at
  // least two; texts as typed) in the true model or the plane one, as
  // hypergrid-calc --fix gives them; or why not, when the readings are not
  // good or their lines do not cross.
  Outcome<std::vector<geometry::FixRow>> findFix(const std::vector<std::string>& readings, bool ellipsoid);
  // Keeps a fix found by findFix with the chart and marks it.
  void addFix(output::FixInput input, std::vector<geometry::FixRow> rows);
  void removeFix(std::size_t n);
  // Fix n's crossings as hypergrid-calc --fix prints them (tsv).
  QString fixText(std::size_t n) const;
  // Writes every fix's crossings as CSV or GeoJSON points; whether written.
  bool saveFixesCsv(const QString& path);
  bool saveFixesGeoJson(const QString& path);
  // The model the view shows, for new fixes: true readings unless plane.
  bool trueModelShown() const;

  // The menu bar of a preview (made by previewMade).
  QMenuBar* menuBar() const;
  QListWidget* fixList() const;

 public slots:
  // Asks for a chart file and opens it.
  void open();
  // Asks for the readings of a fix.
  void fixFromReadings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach(GridPreview* preview);
  void chartChanged();
  void recomputeFixes();
  void showFixes();
  void remember(const QString& path);
  QString fileMessage(const output::ChartFileError& e) const;
  Outcome<void> runChart(const output::ChartInput& chart);
  QLineEdit* entry(grid::Entry which) const { return entries_[static_cast<std::size_t>(which)]; }
  std::vector<output::FixRecord> records() const;

  TForm1& form_;
  Entries entries_;
  GridActions& actions_;
  ChartDocument& document_;
  QString path_;
  std::string name_;  // the opened chart's name
  bool modified_ = false;
  int saves_ = 0;  // the chart's saves so far
  bool opening_ = false;
  std::vector<Fix> fixes_;
  QPointer<QMenuBar> menuBar_;
  QPointer<QListWidget> fixList_;
};

}  // namespace hg::app
