// SPDX-License-Identifier: MIT
#include "app/chart_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "app/chart_document.h"
#include "app/error_report.h"
#include "app/failure_text.h"
#include "app/fix_dialog.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"
#include "app/main_window.h"
#include "geometry/chart.h"
#include "geometry/nomenclature.h"
#include "grid/calculation.h"
#include "numeric/text.h"
#include "output/number_text.h"
#include "output/safe_file.h"

namespace hg::app {

namespace {

// The recent list that remember writes is cut to this many paths, the newest first.
constexpr int kRecentCharts = 8;
// The QSettings key under which the recent charts' absolute paths are kept; recentCharts reads it
// and remember writes it.
const QString kRecentKey = QStringLiteral("charts/recent");
// Both the open and the save dialogs for charts use this filter; askSavePath adds its extension to
// a path typed without one.
const QString kChartFilter = QStringLiteral("JSON (*.json)");

// A whole number of metres as the form holds a named sheet's edge.
std::string metresText(double value) { return output::shortestText(value); }

QString shown(const std::string& text) { return QString::fromStdString(text); }

// A reason the window words itself, already in its language.
Failure said(const QString& words) { return reported(words.toStdString()); }
// A failure in the window's words, closed by a period as a message.
QString shownFailure(const Failure& failure) {
  // windowText words the failure in the window's language, and shownMessage closes it as a
  // message; the file-writing errors in saveTo and the fix savers are worded through this.
  return shown(numeric::shownMessage(windowText(failure).toStdString()));
}

}  // namespace

ChartMenu::ChartMenu(TForm1& form, const Entries& entries)
    : QObject(&form),
      form_(form),
      entries_(entries),
      actions_(*form.gridActions()),
      document_(form.gridActions()->document()) {
  // Each file question, the unsaved-changes question, the sheet choice and every message below go
  // through these function members; they are set here to Qt dialogs on the form.
  askOpenPath = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(&form_, caption, GridActions::lastFolder(), filter);
  };
  askSavePath = [this](const QString& caption, const QString& filter) {
    // Once the chart has been opened or saved, its own path is suggested; before that, the folder
    // the dialogs last used.
    const QString suggested = path_.isEmpty() ? GridActions::lastFolder() : path_;
    const QString path = QFileDialog::getSaveFileName(&form_, caption, suggested, filter);
    // A cancelled dialog gives an empty path, which is returned as it is so the callers stop; any
    // other path gets the filter's extension.
    return path.isEmpty() ? path : GridActions::withExtension(path, filter);
  };
  askUnsaved = [this](const QString& question) {
    const auto answer = askInBox(&form_, QMessageBox::Question, question,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Save is the default button; any other answer than Save or Discard, closing the box included,
    // counts as Cancel.
    return answer == QMessageBox::Save      ? Unsaved::Save
           : answer == QMessageBox::Discard ? Unsaved::Discard
                                            : Unsaved::Cancel;
  };
  askSheet = [this](const QStringList& sheets) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(&form_, tr("Open a chart"), tr("The file lists several sheets:"),
                                                 sheets, 0, false, &ok);
    // The list cannot be edited, so the chosen text is one of `sheets`; its index is taken back
    // from it, and a cancelled dialog (ok false) gives nothing.
    const qsizetype index = sheets.indexOf(chosen);
    return ok && index >= 0 ? std::optional<std::size_t>(std::size_t(index)) : std::nullopt;
  };
  showMessage = [this](const QString& message) {
    // While the preview is shown, messages open over it rather than over the form.
    QWidget* parent = actions_.preview() && actions_.preview()->isVisible()
                          ? static_cast<QWidget*>(actions_.preview())
                          : &form_;
    showErrorBox(parent, message);
  };
  // The grid actions may outlive this menu (both are the form's): a preview
  // made then gets no menu.
  actions_.previewMade = [self = QPointer<ChartMenu>(this)](GridPreview* preview) {
    // The QPointer turns null once this menu is destroyed, so a preview made after that gets no
    // menu bar and no fixes list.
    if (self) self->attach(preview);
  };
  // The document's changes keep the modified flag and the fixes in step with the chart (see
  // chartChanged).
  connect(&document_, &ChartDocument::chartChanged, this, &ChartMenu::chartChanged);
  // The form's close asks about unsaved changes, and a chart file dropped on it is opened; both go
  // through eventFilter.
  form_.installEventFilter(this);
  form_.setAcceptDrops(true);
}

ChartMenu::~ChartMenu() = default;

QMenuBar* ChartMenu::menuBar() const { return menuBar_; }

QListWidget* ChartMenu::fixList() const { return fixList_; }

// --- Charts as documents -----------------------------------------------------

namespace {

// Why a field of a chart file is refused, in the window's words: the failure
// the field's refusal carries as its reason, else `detail`.
QString fieldReason(const output::ChartFileError& e, const QString& detail) {
  // The reason is used only for a ChartFieldFailure carrying exactly three arguments, the third a
  // reason; any other failure falls back to the text of `detail`.
  const std::vector<FailureArgument>& arguments = e.failure().arguments();
  if (e.failure().code() == FailureCode::ChartFieldFailure && arguments.size() == 3 && arguments[2].isReason())
    return windowText(arguments[2].reason());
  return detail;
}

}  // namespace

QString ChartMenu::fileMessage(const output::ChartFileError& e) const {
  using Kind = output::ChartFileError::Kind;
  const QString file = shown(e.file), field = shown(e.field), detail = shown(e.detail);
  QString why;
  // Each kind words only its reason; all but Other are closed in one sentence that names the file.
  switch (e.kind) {
    case Kind::Folder:
      why = tr("it is a folder, not a chart file");
      break;
    case Kind::Unreadable:
      why = tr("it cannot be read: %1").arg(detail);
      break;
    case Kind::NotJson:
      why = tr("it is not JSON: %1").arg(detail);
      break;
    case Kind::NoChart:
      why = tr("it lists no chart");
      break;
    case Kind::NotObject:
      why = tr("field %1 must be an object").arg(field);
      break;
    case Kind::Missing:
      why = tr("field %1 is missing").arg(field);
      break;
    case Kind::NotText:
      why = tr("field %1 must be a text as typed in the window, in quotes").arg(field);
      break;
    case Kind::NotNumber:
      why = tr("field %1: '%2' is not a valid floating point value").arg(field, detail);
      break;
    case Kind::BadName:
      why = tr("field %1: the name cannot be kept in a table: %2").arg(field, fieldReason(e, detail));
      break;
    case Kind::BadSheet:
      why = tr("field %1: no standard sheet has this name (%2)").arg(field, fieldReason(e, detail));
      break;
    case Kind::NoSlave:
      why = tr("field %1 must list at least one slave").arg(field);
      break;
    case Kind::TooManySlaves:
      // The field and the count are filled in first, then the limit goes into %3.
      why = tr("field %1 lists %2 slaves; a chart holds at most %3").arg(field, detail).arg(output::kMostSlaves);
      break;
    case Kind::BadColour:
      why = tr("field %1: '%2' is not a colour like \"#d01c1c\"").arg(field, detail);
      break;
    case Kind::BadFixes:
      why = tr("field %1 must be a list of fixes").arg(field);
      break;
    case Kind::TooManyFixes:
      why = tr("field %1 lists %2 fixes; a chart keeps at most %3").arg(field, detail).arg(output::kMostFixes);
      break;
    case Kind::BadReadings:
      why = tr("field %1 must list a reading for each of two pairs or more of the chart").arg(field);
      break;
    case Kind::NotReading:
      why = tr("field %1: '%2' is not a line number (a number such as 485.3)").arg(field, detail);
      break;
    case Kind::BadModel:
      why = tr("field %1: '%2' is not \"plane\" or \"ellipsoid\"").arg(field, detail);
      break;
    case Kind::Other:
      // Other has no reason of its own to word: the error's own text is shown, without the file's
      // name.
      return tr("The chart cannot be opened: %1").arg(windowText(e));
  }
  return tr("The chart %1 cannot be opened: %2.").arg(file, why);
}

void ChartMenu::open() {
  // A cancelled dialog returns an empty path and opens nothing.
  const QString path = askOpenPath(tr("Open a chart"), kChartFilter);
  if (!path.isEmpty()) openChart(path);
}

bool ChartMenu::openChart(const QString& path) {
  // Opening clears the chart and presses the form's run button once per slave, so it is refused
  // while a run is under way.
  if (form_.running()) {
    showMessage(tr("A run is under way: open the chart when it has ended."));
    return false;
  }
  std::vector<output::ChartInput> charts;
  try {
    charts = output::readCharts(path.toStdString());
  } catch (const output::ChartFileError& e) {
    showMessage(fileMessage(e));
    return false;
  } catch (const std::exception& e) {  // memory running out
    showMessage(tr("The chart cannot be opened: %1").arg(errorBoxText(windowText(e))));
    return false;
  }
  std::size_t chosen = 0;
  // Several charts in one file: the user picks one from labels numbered from 1, and unnamed charts
  // show as "sheet n". A cancel or an index out of range opens nothing.
  if (charts.size() > 1) {
    QStringList sheets;
    for (std::size_t n = 0; n < charts.size(); ++n) {
      const std::string& name = charts[n].name;
      sheets << (name.empty() ? tr("sheet %1").arg(n + 1)
                              : QStringLiteral("%1. %2").arg(n + 1).arg(shown(numeric::shownText(name))));
    }
    const std::optional<std::size_t> answer = askSheet(sheets);
    if (!answer || *answer >= charts.size()) return false;
    chosen = *answer;
  }
  // Asked once the file is known to be a chart; a chart that then cannot be
  // run leaves the changes still to be saved, whatever was answered.
  const bool wasModified = modified_;
  // mayDiscard may save, which raises saves_, or discard, which clears modified_. If the chart
  // then fails to run and nothing was saved meanwhile, the flag is put back as it was.
  const int savesBefore = saves_;
  if (!mayDiscard()) return false;
  if (const Outcome<void> ran = runChart(charts[chosen]); !ran) {
    if (saves_ == savesBefore) modified_ = wasModified;
    showMessage(tr("The chart %1 cannot be opened: %2")
                    .arg(shown(numeric::shownText(path.toStdString())), windowText(ran.failure())));
    return false;
  }
  // Only a chart that ran becomes the document's file: unmodified and first in the recent list.
  path_ = path;
  modified_ = false;
  remember(path);
  return true;
}

// Checks every pair before the window is touched, then fills the entries and
// runs each pair through the form's calculation.
Outcome<void> ChartMenu::runChart(const output::ChartInput& chart) {
  // A copy, so that a named sheet's edges and scale can replace those the file gives.
  output::ChartInput input = chart;
  std::optional<geometry::NamedSheet> named;
  // A named sheet is parsed and framed through the file's CRS. Its edges go in as whole-metre
  // texts and its scale as an integer, so the pairs are checked against the named frame.
  if (!input.sheetName.empty()) {
    try {
      named = geometry::parseSheetName(input.sheetName);
    } catch (const FailureError& e) {
      return e.failure();
    } catch (const std::exception& e) {
      return reported(e.what());
    }
    const Outcome<geodesy::SheetFrame> frame = ChartDocument::frameOf(*named, input.crs);
    if (!frame) return frame.failure();
    const double edges[] = {frame->edges.Xn, frame->edges.Xs, frame->edges.Yw, frame->edges.Ye};
    for (std::size_t i = 0; i < 4; ++i) input.edgesAndScale[i] = metresText(edges[i]);
    input.edgesAndScale[4] = std::to_string(named->scale);
  }
  std::vector<grid::RunValues> derived;
  // Every pair's values are derived before the window is touched, so a bad pair changes nothing.
  // It is named by its own name, or by its default slave name when it has none.
  for (std::size_t s = 0; s < input.slaves.size(); ++s) {
    try {
      derived.push_back(grid::deriveRunValues(input.entries(s)));
    } catch (const std::exception& e) {
      const std::string pair = input.slaves[s].name.empty() ? geometry::slaveName(s) : input.slaves[s].name;
      return said(shown(numeric::shownText(pair)) + QStringLiteral(": ") + windowText(e));
    }
  }
  if (!input.crs.empty()) {
    // A CRS the file names is checked against the sheet of the first pair; an empty one means the
    // zone's default and is not checked.
    if (const std::optional<Failure> refused = ChartDocument::crsRefusal(input.crs, derived.front())) {
      return said(tr("field crs: %1").arg(shown(numeric::shownMessage(windowText(*refused).toStdString()))));
    }
  }
  // The window as before: the chart emptied, the chart's CRS named.
  opening_ = true;
  // The confirm hook is swapped for one that always agrees, so clearing the chart asks nothing; it
  // is then put back.
  const auto confirm = std::move(actions_.confirm);
  actions_.confirm = [](const QString&) { return true; };
  actions_.clearChart();
  actions_.confirm = confirm;
  fixes_.clear();
  using grid::Entry;
  if (named) {
    // The CRS is named before the sheet is placed, so the frame comes from the chart's CRS rather
    // than from the one in use before.
    document_.setCrsText(shown(input.crs));  // the sheet is framed in the chart's CRS
    if (Outcome<void> placed = actions_.placeNamedSheet(shown(input.sheetName)); !placed) {
      // The chart has already been cleared here. opening_ is reset so later changes count again,
      // and the placing failure is returned.
      opening_ = false;
      return placed;
    }
  } else {
    // Without a named sheet, the file's edges and scale are typed in just as it gives them.
    const Entry sheet[] = {Entry::North, Entry::South, Entry::West, Entry::East, Entry::Scale};
    for (std::size_t i = 0; i < 5; ++i) entry(sheet[i])->setText(shown(input.edgesAndScale[i]));
  }
  entry(Entry::Xa)->setText(shown(input.masterX));
  entry(Entry::Ya)->setText(shown(input.masterY));
  // For each slave, its entries are typed and the form's run button is pressed, just as a user
  // would do.
  for (std::size_t s = 0; s < input.slaves.size(); ++s) {
    const output::SlaveInput& slave = input.slaves[s];
    entry(Entry::Xb)->setText(shown(slave.x));
    entry(Entry::Yb)->setText(shown(slave.y));
    entry(Entry::Wavelength)->setText(shown(slave.wavelength));
    const std::size_t before = document_.pairCount();
    form_.Button1Click();
    // The loop stops only when a run added no pair while the chart held just the earlier slaves'
    // pairs. For example, with slave s = 2 and two pairs both before and after the run, it stops.
    if (document_.pairCount() == before && before == s) break;  // the run failed and said so
    if (!slave.name.empty() || !slave.colour.empty()) {
      // The style goes to the pair the document reports as last run, not to index `s`.
      const std::size_t n = document_.lastRun();
      document_.stylePair(n, slave.name.empty() ? geometry::slaveName(n) : slave.name,
                          slave.colour.empty() ? geometry::pairColour(n) : slave.colour);
    }
  }
  // The chart's CRS, checked against its sheet above.
  actions_.setCrs(shown(input.crs));
  name_ = input.name;
  opening_ = false;
  // The file's fixes come in without rows or failure; recomputeFixes then finds each one on the
  // chart just run.
  for (const output::FixInput& f : input.fixes) fixes_.push_back({f, {}, {}});
  recomputeFixes();
  return {};
}

Outcome<output::ChartInput> ChartMenu::chartInput() const {
  const std::shared_ptr<const geometry::Chart> chart = document_.chart();
  if (!chart || chart->pairs.empty())
    return said(tr("There is no chart to save: press «Рассчет» to compute a pair."));
  using grid::Entry;
  // The sheet's edges and scale, and the master, are taken from the first pair's entries as they
  // were typed, not from derived values.
  const geometry::Lattice& first = chart->pairs.front().lattice;
  output::ChartInput input;
  input.name = name_;
  const Entry sheet[] = {Entry::North, Entry::South, Entry::West, Entry::East, Entry::Scale};
  for (std::size_t i = 0; i < 5; ++i) input.edgesAndScale[i] = first.entries[sheet[i]];
  // The sheet's name is written only while a named frame is kept and the first pair's typed scale,
  // trimmed, equals that frame's scale. Such a chart, if unnamed, takes the sheet's name.
  if (const auto& frame = document_.frame();
      frame &&
      QString::fromStdString(first.entries[Entry::Scale]).trimmed() == QString::number(frame->sheet.scale)) {
    input.sheetName = frame->sheet.name;
    if (input.name.empty()) input.name = input.sheetName;
  }
  input.crs = document_.crsText().toStdString();
  input.masterX = first.entries[Entry::Xa];
  input.masterY = first.entries[Entry::Ya];
  for (const geometry::ChartPair& pair : chart->pairs) {
    const grid::RunValues& v = pair.lattice.values;
    // The derived master coordinates of every pair must equal the first pair's exactly, since a
    // chart file holds a single master.
    if (v.Xa != first.values.Xa || v.Ya != first.values.Ya) {
      return said(
          tr("The pairs of this chart have different masters (%1 has its own): a chart file holds one master.")
              .arg(shown(pair.name)));
    }
    // Slaves are written in the chart's pair order, with each pair's name and colour, so runChart
    // rebuilds the same pairs in the same order.
    input.slaves.push_back({pair.lattice.entries[Entry::Xb], pair.lattice.entries[Entry::Yb],
                            pair.lattice.entries[Entry::Wavelength], pair.name, pair.colour});
  }
  for (const Fix& f : fixes_) input.fixes.push_back(f.input);
  return input;
}

// A chart never saved or opened has no path, so Save asks for one.
bool ChartMenu::save() { return path_.isEmpty() ? saveAs() : saveTo(path_); }

bool ChartMenu::saveAs() {
  // The chart is checked before the dialog, so no path is asked for a chart that cannot be saved;
  // saveTo builds the input again.
  if (const Outcome<output::ChartInput> input = chartInput(); !input) {
    showMessage(windowText(input.failure()));
    return false;
  }
  const QString path = askSavePath(tr("Save the chart"), kChartFilter);
  return !path.isEmpty() && saveTo(path);
}

bool ChartMenu::saveTo(const QString& path) {
  const Outcome<output::ChartInput> input = chartInput();
  if (!input) {
    showMessage(windowText(input.failure()));
    return false;
  }
  if (const Outcome<void> written = output::writeFile(path.toStdString(), output::chartText(*input)); !written) {
    showMessage(tr("The chart is not saved: %1").arg(shownFailure(written.failure())));
    return false;
  }
  path_ = path;
  modified_ = false;
  // saves_ counts successful writes; openChart compares it to learn whether mayDiscard saved.
  ++saves_;
  remember(path);
  return true;
}

QStringList ChartMenu::recentCharts() { return QSettings().value(kRecentKey).toStringList(); }

void ChartMenu::remember(const QString& path) {
  QStringList recent = recentCharts();
  // Absolute paths keep each file once: an earlier entry is removed, the path goes first, and the
  // list is cut to kRecentCharts.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kRecentCharts) recent.removeLast();
  QSettings().setValue(kRecentKey, recent);
  // The chart's folder is also stored under dialogs/folder.
  QSettings().setValue(QStringLiteral("dialogs/folder"), QFileInfo(path).absolutePath());
}

bool ChartMenu::mayDiscard() {
  // Nothing is asked when there are no changes or the chart is empty.
  if (!modified_ || document_.empty()) return true;
  switch (askUnsaved(tr("The chart has unsaved changes. Save it?"))) {
    case Unsaved::Save:
      // A cancelled or failed save returns false, so the caller (open, close) stops as on Cancel.
      return save();
    case Unsaved::Discard:
      modified_ = false;
      return true;
    case Unsaved::Cancel:
      break;
  }
  return false;
}

void ChartMenu::chartChanged() {
  // runChart handles its own changes and leaves the flag settled itself.
  if (opening_) return;
  // An emptied chart drops its fixes, name and path, so the next run starts an unsaved, unnamed
  // chart.
  if (document_.empty()) {
    fixes_.clear();
    name_.clear();
    path_.clear();
    modified_ = false;
  } else {
    modified_ = true;
    // Readings of more pairs than the chart holds have no fix now.
    recomputeFixes();
  }
  showFixes();
}

// --- Fixes -------------------------------------------------------------------

bool ChartMenu::trueModelShown() const { return document_.model() != ChartDocument::Model::Plane; }

Outcome<std::vector<geometry::FixRow>> ChartMenu::findFix(const std::vector<std::string>& readings, bool ellipsoid) {
  const std::shared_ptr<const geometry::Chart> chart = document_.chart();
  if (!chart) return said(tr("There is no chart: press «Рассчет» to compute a pair."));
  // Between two readings and one per pair of the chart: for a chart of three pairs, two or three
  // readings.
  if (readings.size() < 2 || readings.size() > chart->pairs.size()) {
    return said(tr("Give a reading for each of two pairs or more of the chart (it has %n pair(s)).", nullptr,
                   int(chart->pairs.size())));
  }
  std::vector<double> lines;
  for (std::size_t n = 0; n < readings.size(); ++n) {
    // Every reading must parse before anything is computed; the first bad one is quoted in the
    // failure.
    const std::optional<double> line = geometry::readingValue(readings[n]);
    if (!line) {
      return said(
          tr("'%1' is not a line number (a number such as 485.3)").arg(shown(numeric::shownText(readings[n]))));
    }
    lines.push_back(*line);
  }
  std::vector<grid::RunValues> derived;
  for (const geometry::ChartPair& pair : chart->pairs) derived.push_back(pair.lattice.values);
  // The place is asked for even in the plane model, waiting for its preparation; when it cannot be
  // had, plane fixes are still found, with a null place.
  const Outcome<const geodesy::Placement*> placed = document_.place();
  const geodesy::Placement* place = placed ? *placed : nullptr;
  std::shared_ptr<const geometry::Chart> read = chart;
  geometry::TrueFixSearch trueFix;
  if (ellipsoid) {
    const Outcome<std::shared_ptr<const geometry::Chart>> found = document_.trueChart();
    if (!found || !place) {
      // The true chart's failure is reported first; the place's failure only when the true chart
      // was had.
      const Failure& why = !found ? found.failure() : placed.failure();
      return said(tr("The true lattice cannot be had: %1").arg(windowText(why)));
    }
    read = *found;
    // The true fix for two pairs and their readings is delegated to the document's place, given
    // the plane crossings.
    trueFix = [place](const grid::RunValues& first, double a, const grid::RunValues& second, double b,
                      const std::vector<geometry::GroundPoint>& crossings) {
      return place->trueFix(first, a, second, b, crossings);
    };
  }
  try {
    return geometry::fixRows(*read, derived, lines, 0.01, place, trueFix);
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const std::exception& e) {
    return said(errorBoxText(windowText(e)));
  }
}

void ChartMenu::addFix(output::FixInput input, std::vector<geometry::FixRow> rows) {
  // The same limit a chart file keeps, so a saved chart can always be opened again.
  if (fixes_.size() >= output::kMostFixes) {
    showMessage(tr("A chart keeps at most %1 fixes: remove some first.").arg(output::kMostFixes));
    return;
  }
  fixes_.push_back({std::move(input), std::move(rows), {}});
  modified_ = true;
  showFixes();
}

void ChartMenu::removeFix(std::size_t n) {
  // An index past the end, such as a list with no row selected, is ignored.
  if (n >= fixes_.size()) return;
  fixes_.erase(fixes_.begin() + std::ptrdiff_t(n));
  modified_ = true;
  showFixes();
}

void ChartMenu::recomputeFixes() {
  for (Fix& f : fixes_) {
    // Each fix is found again from its readings and model; one that now fails keeps its readings
    // and shows the failure instead of rows.
    f.failure.reset();
    f.rows.clear();
    Outcome<std::vector<geometry::FixRow>> rows = findFix(f.input.readings,
                                                          geometry::showsTrueLattice(f.input.lattice));
    if (rows) {
      f.rows = std::move(rows).value();
    } else {
      f.failure = rows.failure();
    }
  }
  showFixes();
}

QString ChartMenu::fixText(std::size_t n) const {
  if (n >= fixes_.size()) return {};
  const Fix& f = fixes_[n];
  bool latLon = false;
  // The table gets latitude and longitude columns when any row has both.
  for (const geometry::FixRow& r : f.rows) latLon = latLon || (r.lat && r.lon);
  return shown(output::fixTableTsv(f.rows, latLon));
}

std::vector<output::FixRecord> ChartMenu::records() const {
  std::vector<output::FixRecord> records;
  for (const Fix& f : fixes_) records.push_back({f.input.readings, f.input.lattice, f.rows});
  return records;
}

bool ChartMenu::saveFixesCsv(const QString& path) {
  const Outcome<void> written = output::writeFile(path.toStdString(), output::fixesCsv(records()));
  if (!written) showMessage(tr("The fixes are not saved: %1").arg(shownFailure(written.failure())));
  return written.ok();
}

bool ChartMenu::saveFixesGeoJson(const QString& path) {
  // GeoJSON is written only once the place is known, waiting for it if needed; CSV needs no place.
  if (const Outcome<const geodesy::Placement*> place = document_.place(); !place) {
    showMessage(tr("The fixes need the sheet's place on the Earth: %1").arg(windowText(place.failure())));
    return false;
  }
  const Outcome<void> written = output::writeFile(path.toStdString(), output::fixesGeoJson(records()));
  if (!written) showMessage(tr("The fixes are not saved: %1").arg(shownFailure(written.failure())));
  return written.ok();
}

void ChartMenu::fixFromReadings() {
  const std::shared_ptr<const geometry::Chart> chart = document_.chart();
  // Checked before the dialog: a fix needs readings of at least two pairs.
  if (!chart || chart->pairs.size() < 2) {
    showMessage(tr("A fix needs a chart of two pairs or more: compute another pair for this sheet."));
    return;
  }
  QStringList pairs;
  for (const geometry::ChartPair& pair : chart->pairs) pairs << shown(pair.name);
  FixDialog dialog(pairs, trueModelShown(), actions_.preview() ? static_cast<QWidget*>(actions_.preview()) : &form_);
  dialog.find = [this](const std::vector<std::string>& readings, bool ellipsoid) {
    return findFix(readings, ellipsoid);
  };
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog's model choice is kept with the readings, so recomputeFixes finds the fix in the
  // same model again.
  addFix({dialog.readings(), dialog.ellipsoid() ? geometry::Model::Ellipsoid : geometry::Model::Plane},
         dialog.rows());
}

void ChartMenu::showFixes() {
  std::vector<plot::FixMark> marks;
  const std::shared_ptr<const geometry::Chart> chart = document_.empty() ? nullptr : document_.chart();
  // A mark's circle is the row's 2drms divided by this value. It is zero when there is no chart,
  // and the circle is then dropped.
  const double cmOnGround = chart ? double(chart->pairs.front().lattice.values.c) * 1000 : 0;
  // The list and the marks are rebuilt from fixes_ each time, one list item per fix in order, so a
  // list row is also the index of its fix.
  if (fixList_) fixList_->clear();
  for (std::size_t n = 0; n < fixes_.size(); ++n) {
    const Fix& f = fixes_[n];
    QStringList readings;
    for (const std::string& r : f.input.readings) readings << shown(r);
    QString text = tr("%1. readings %2 (%3)")
                       .arg(n + 1)
                       .arg(readings.join(QStringLiteral("; ")), ChartDocument::modelName(f.input.lattice));
    if (f.failure) text += u'\n' + windowText(*f.failure);
    for (std::size_t k = 0; k < f.rows.size(); ++k) {
      const geometry::FixRow& r = f.rows[k];
      // Rows are labelled by fix number, with a row number added only when a fix has several: the
      // second row of fix 3 is "3.2", and a fix of one row is just "3".
      const std::string label = std::to_string(n + 1) + (f.rows.size() > 1 ? "." + std::to_string(k + 1) : "");
      if (cmOnGround > 0 && r.drms2_m)
        marks.push_back({r.north_cm, r.east_cm, *r.drms2_m / cmOnGround, label});
      else
        marks.push_back({r.north_cm, r.east_cm, 0, label});
      text += u'\n' + tr("%1: X %2 Y %3, %4 cm N %5 cm E")
                          .arg(shown(label))
                          .arg(r.x, 0, 'f', 3)
                          .arg(r.y, 0, 'f', 3)
                          .arg(r.north_cm, 0, 'f', 2)
                          .arg(r.east_cm, 0, 'f', 2);
      if (r.lat && r.lon) text += u'\n' + tr("   %1° N %2° E").arg(*r.lat, 0, 'f', 6).arg(*r.lon, 0, 'f', 6);
      // A missing or infinite 2drms shows as ∞, and a missing or infinite angle as a dash.
      text += u'\n' + tr("   2drms %1 m, angle %2°")
                          .arg(r.drms2_m && std::isfinite(*r.drms2_m) ? QString::number(*r.drms2_m, 'f', 2)
                                                                      : QStringLiteral("∞"))
                          .arg(r.angle_deg && std::isfinite(*r.angle_deg) ? QString::number(*r.angle_deg, 'f', 2)
                                                                          : QStringLiteral("—"));
    }
    if (fixList_) fixList_->addItem(text);
  }
  // The marks go to the preview only while one exists; otherwise only the list, if any, is filled.
  if (GridPreview* preview = actions_.preview()) preview->setFixMarks(std::move(marks));
}

// --- The preview's menu bar and fixes list -----------------------------------

void ChartMenu::attach(GridPreview* preview) {
  // Each preview gets its own menu bar and fixes panel; menuBar_ and fixList_ then point to the
  // latest ones.
  auto* bar = new QMenuBar(preview);
  bar->setObjectName(QStringLiteral("chartMenuBar"));
  QMenu* chart = bar->addMenu(tr("Chart"));
  chart->setObjectName(QStringLiteral("chartMenu"));
  QAction* openAction = chart->addAction(tr("Open…"), this, &ChartMenu::open);
  openAction->setObjectName(QStringLiteral("actionOpenChart"));
  openAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  QAction* saveAction = chart->addAction(tr("Save"), this, [this] { save(); });
  saveAction->setObjectName(QStringLiteral("actionSaveChart"));
  saveAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  QAction* saveAsAction = chart->addAction(tr("Save as…"), this, [this] { saveAs(); });
  saveAsAction->setObjectName(QStringLiteral("actionSaveChartAs"));
  QMenu* recent = chart->addMenu(tr("Recent charts"));
  recent->setObjectName(QStringLiteral("recentCharts"));
  // Rebuilt from the settings each time it opens, so paths remembered since the last showing
  // appear.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] {
    recent->clear();
    const QStringList paths = recentCharts();
    if (paths.isEmpty()) recent->addAction(tr("(none)"))->setEnabled(false);
    for (const QString& path : paths) {
      recent->addAction(QDir::toNativeSeparators(path), this, [this, path] { openChart(path); });
    }
  });
  QMenu* place = bar->addMenu(tr("Position"));
  place->setObjectName(QStringLiteral("positionMenu"));
  QAction* fixAction = place->addAction(tr("Position from readings…"), this, &ChartMenu::fixFromReadings);
  fixAction->setObjectName(QStringLiteral("actionFix"));
  QAction* csvAction = place->addAction(tr("Save the fixes as CSV…"), this, [this] {
    const QString path = askSavePath(tr("Save the fixes"), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) saveFixesCsv(path);
  });
  csvAction->setObjectName(QStringLiteral("actionSaveFixesCsv"));
  QAction* geoJsonAction = place->addAction(tr("Save the fixes as GeoJSON…"), this, [this] {
    const QString path = askSavePath(tr("Save the fixes"), QStringLiteral("GeoJSON (*.geojson *.json)"));
    if (!path.isEmpty()) saveFixesGeoJson(path);
  });
  geoJsonAction->setObjectName(QStringLiteral("actionSaveFixesGeoJson"));
  // The bar is set as the menu bar only when the preview has a layout.
  if (preview->layout()) preview->layout()->setMenuBar(bar);
  menuBar_ = bar;

  // The fixes beside the chart: removable, copied as text.
  auto* side = new QWidget(preview);
  side->setObjectName(QStringLiteral("fixPanel"));
  side->setMaximumWidth(280);
  auto* list = new QListWidget(side);
  list->setObjectName(QStringLiteral("fixList"));
  list->setWordWrap(true);
  auto* copy = new QPushButton(tr("Copy"), side);
  copy->setObjectName(QStringLiteral("copyFix"));
  auto* remove = new QPushButton(tr("Remove"), side);
  remove->setObjectName(QStringLiteral("removeFix"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(remove);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(list, 1);
  column->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, [this, list] {
    // The selected row's fix is copied as a tab-separated table, the same one fixText builds.
    if (list->currentRow() >= 0) QApplication::clipboard()->setText(fixText(std::size_t(list->currentRow())));
  });
  connect(remove, &QPushButton::clicked, this, [this, list] {
    if (list->currentRow() >= 0) removeFix(std::size_t(list->currentRow()));
  });
  preview->addBeside(side);
  fixList_ = list;
  // The preview also takes chart files dropped on it; only the form's close is checked for unsaved
  // changes.
  preview->installEventFilter(this);
  preview->setAcceptDrops(true);
  showFixes();
}

bool ChartMenu::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // A close is ignored when the user cancels the unsaved-changes question or the save fails.
      if (watched == &form_ && !mayDiscard()) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // A drag is accepted only when its first URL is a local file; other drags go on to the
      // default handling.
      if (drag->mimeData()->hasUrls() && !drag->mimeData()->urls().isEmpty() &&
          drag->mimeData()->urls().front().isLocalFile()) {
        drag->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasUrls() && !drop->mimeData()->urls().isEmpty()) {
        const QString path = drop->mimeData()->urls().front().toLocalFile();
        drop->acceptProposedAction();
        if (!path.isEmpty()) {
          // Opened once the drop has ended: the questions may open dialogs.
          QMetaObject::invokeMethod(
              this, [this, path] { openChart(path); }, Qt::QueuedConnection);
        }
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace hg::app
