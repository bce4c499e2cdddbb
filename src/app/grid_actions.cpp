#include "app/grid_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <charconv>

#include "app/error_report.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "geodesy/sheet_frame.h"
#include "geometry/nomenclature.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/overlay.h"
#include "output/print.h"

namespace hg::app {

namespace {

// A message of the shared code (English, as the command line gives it) in the
// window's language: under a Russian locale the known ones in Russian, the
// names and reasons they hold kept as they are; the rest as given.
QString windowMessage(const std::string& message) {
  const QString text = QString::fromStdString(message);
  if (QLocale().language() != QLocale::Russian) return text;
  struct Known {
    const char* pattern;
    const char* translation;
  };
  static const Known kKnown[] = {
      {R"(^Cannot write (.+): ([^:]+)$)", QT_TRANSLATE_NOOP("Messages", "Cannot write %1: %2")},
      {R"(^The printable area of this paper, (.+) mm, is too small to print the overlay at 100 %.*$)",
       QT_TRANSLATE_NOOP("Messages", "The printable area of this paper, %1 mm, is too small to print the overlay at "
                                     "100 %: choose larger paper or smaller margins")},
      {R"(^The overlay would take (\d+) pages of this paper, more than (\d+): choose larger paper$)",
       QT_TRANSLATE_NOOP("Messages", "The overlay would take %1 pages of this paper, more than %2: choose larger paper")},
      {R"(^The sheet's coordinate reference is not known: name it to export GIS files$)",
       QT_TRANSLATE_NOOP("Messages", "The sheet's coordinate reference is not known: name it to export GIS files")},
      {R"(^Cannot print the overlay: (.+)$)", QT_TRANSLATE_NOOP("Messages", "Cannot print the overlay: %1")},
  };
  for (const Known& known : kKnown) {
    const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(known.pattern)).match(text);
    if (!match.hasMatch()) continue;
    QString shown = QCoreApplication::translate("Messages", known.translation);
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) shown = shown.arg(match.captured(i));
    return shown;
  }
  return text;
}

// A whole number of metres as the form holds an edge, whatever the locale.
QString metresText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return QString::fromLatin1(text, int(result.ptr - text));
}

constexpr grid::Entry kEdges[] = {grid::Entry::North, grid::Entry::South, grid::Entry::West, grid::Entry::East};

QString sheetText(const grid::RunValues& v) {
  const auto t = [](grid::Single x) { return QString::fromStdString(numeric::singleText(x)); };
  return QStringLiteral("X%1-%2 Y%3-%4").arg(t(v.Xs), t(v.Xn), t(v.Yw), t(v.Ye));
}

}  // namespace

// The true lattice of a chart, computed off the window's thread with its own
// place on the Earth (PROJ's objects are not shared between threads).
struct GridActions::TrueJob {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::atomic<int> done{0};
  std::string crsText;
  geometry::Chart plane;
  // The results, read once `finished`.
  std::unique_ptr<geodesy::SheetPlace> place;
  std::optional<geometry::Chart> chart;
  std::vector<std::unique_ptr<output::LineModel>> lines;
  std::optional<geodesy::LineDifference> largest;
  std::string error;

  void run(const std::function<void()>& progress) {
    place = geodesy::placeSheet(crsText, plane.pairs.front().lattice.values,
                                "the field \"Система координат\" of the grid window", error);
    if (place) {
      try {
        geometry::Chart result;
        result.namedPairs = plane.namedPairs;
        result.frame = plane.frame;
        for (const geometry::ChartPair& pair : plane.pairs) {
          if (cancelled) break;
          geodesy::TrueRun run = geodesy::runTrueModel(pair.lattice.values, *place, true);
          run.lattice.entries = pair.lattice.entries;
          if (!largest || run.comparison->largest.metres > largest->metres) largest = run.comparison->largest;
          result.pairs.push_back({pair.name, pair.colour, std::move(run.lattice)});
          lines.push_back(std::move(run.lines));
          ++done;
          progress();
        }
        chart = std::move(result);
      } catch (const std::exception& failure) {
        error = failure.what();
      }
    }
    finished = true;
  }
};

GridActions::GridActions(QWidget* window, QListView* north, QListView* east,
                         LineListModel* northLines, LineListModel* eastLines)
    : QObject(window),
      window_(window),
      north_(north),
      east_(east),
      northLines_(northLines),
      eastLines_(eastLines) {
  setObjectName(QStringLiteral("gridActions"));
  askSavePath = [this](const QString& caption, const QString& filter) {
    const QString suggested = QDir(lastFolder()).filePath(suggestedName(pendingKind_));
    QString chosenFilter = filter;
    QString path = QFileDialog::getSaveFileName(window_, caption, suggested, filter, &chosenFilter);
    if (path.isEmpty()) return path;
    const QString typed = path;
    path = withExtension(path, chosenFilter);
    // The dialog asked about replacing the name as typed, not the one with
    // its extension.
    if (path != typed && QFileInfo::exists(path) &&
        !confirm(tr("%1 already exists. Replace it?").arg(QFileInfo(path).fileName()))) {
      return QString();
    }
    QSettings().setValue(QStringLiteral("dialogs/folder"), QFileInfo(path).absolutePath());
    return path;
  };
  confirm = [this](const QString& question) {
    return QMessageBox::question(window_, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  showPrintPreview = [this](QPrinter& printer) {
    QPrintPreviewDialog dialog(&printer, window_);
    dialog.setWindowTitle(tr("Print the overlay"));
    bool printing = false;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &dialog, &printing](QPrinter* target) {
      QString error;
      if (printing) {  // the print itself: every page, with its progress and a way to stop
        const int pages = printPages(*target);
        QProgressDialog progress(tr("Printing the overlay…"), tr("Stop"), 0, pages, &dialog);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        error = printOverlayOn(*target, 0, [&progress](int page, int count) {
          progress.setLabelText(tr("Printing page %1 of %2…").arg(page).arg(count));
          progress.setValue(page - 1);
          QCoreApplication::processEvents();
          return !progress.wasCanceled();
        });
        if (error == QString::fromLatin1(output::kPrintCancelled)) return;
        if (!error.isEmpty()) showErrorBox(&dialog, error);
        return;
      }
      // The preview of a long print shows its first pages only: they are
      // drawn at once, and the print draws them all.
      const int pages = printPages(*target);
      const bool cut = pages > 2 * kPreviewPages;
      dialog.setWindowTitle(cut ? tr("Print the overlay: the first %1 of %2 pages shown").arg(kPreviewPages).arg(pages)
                                : tr("Print the overlay"));
      error = printOverlayOn(*target, cut ? kPreviewPages : 0);
      if (error.isEmpty() || error == QString::fromLatin1(output::kPrintCancelled)) return;
      // The preview shows why nothing is printed on this paper.
      QPainter painter(target);
      QFont font = painter.font();
      font.setPointSizeF(12);
      painter.setFont(font);
      painter.drawText(QRectF(0, 0, painter.device()->width(), painter.device()->height()),
                       Qt::AlignCenter | Qt::TextWordWrap, error);
    });
    // Printing goes through the printer's dialog, or for a PDF through a save
    // dialog; cancelling either returns to the preview.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    for (QAction* action : dialog.findChildren<QAction*>()) {
      if (action->text() != printText || !widget) continue;
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, &dialog, [this, &dialog, &printer, &printing, widget] {
        if (printer.outputFormat() == QPrinter::NativeFormat) {
          QPrintDialog choose(&printer, &dialog);
          if (choose.exec() != QDialog::Accepted) return;
        } else {
          pendingKind_ = output::FileKind::OverlayPdf;
          const QString path = askSavePath(tr("Print the overlay to PDF"), QStringLiteral("PDF (*.pdf)"));
          if (path.isEmpty()) return;
          printer.setOutputFileName(path);
        }
        if (!confirmLongPrint(printer)) return;
        printing = true;
        widget->print();
        printing = false;
        dialog.accept();
      });
    }
    dialog.exec();
  };
  crsText_ = QSettings().value(QStringLiteral("grid/crs")).toString();
  createMenu();
  // An edge changed by hand to another value forgets the named sheet.
  for (std::size_t i = 0; i < 4; ++i) {
    auto* edit = window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(static_cast<int>(kEdges[i]) + 1));
    if (!edit) continue;
    connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] {
      if (namedFrame_ && edit->isModified() && edit->text().trimmed() != namedEdges_[i]) namedFrame_.reset();
    });
  }
}

GridActions::~GridActions() {
  for (auto& [thread, job] : workers_) {
    job->cancelled = true;
    if (thread.joinable()) thread.join();
  }
}

QString GridActions::lastFolder() {
  const QString folder = QSettings().value(QStringLiteral("dialogs/folder")).toString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString GridActions::withExtension(const QString& path, const QString& filter) {
  // The patterns in the filter's parentheses: "GeoJSON (*.geojson *.json)".
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(\(([^)]*)\))")).match(filter);
  if (!match.hasMatch()) return path;
  QStringList extensions;
  for (const QString& pattern : match.captured(1).split(u' ', Qt::SkipEmptyParts)) {
    if (pattern.startsWith(QStringLiteral("*."))) extensions << pattern.mid(1);
  }
  if (extensions.isEmpty()) return path;
  const QString name = QFileInfo(path).fileName();
  for (const QString& extension : extensions) {
    if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size()) return path;
  }
  return path + extensions.front();
}

QString GridActions::suggestedName(output::FileKind kind) const {
  QString what, extension;
  switch (kind) {
    case output::FileKind::PointsCsv: what = tr("points"); extension = QStringLiteral(".csv"); break;
    case output::FileKind::OverlayPdf: what = tr("overlay"); extension = QStringLiteral(".pdf"); break;
    case output::FileKind::OverlaySvg: what = tr("overlay"); extension = QStringLiteral(".svg"); break;
    case output::FileKind::GeoJson: what = tr("lines"); extension = QStringLiteral(".geojson"); break;
    case output::FileKind::Kml: what = tr("lines"); extension = QStringLiteral(".kml"); break;
    case output::FileKind::Shapefile: what = tr("lines"); extension = QStringLiteral(".shp"); break;
  }
  QString name = what;
  if (!chart_.pairs.empty()) {
    name += u' ' + sheetText(chart_.pairs.front().lattice.values);
    if (chart_.pairs.size() > 1) name += u' ' + tr("%n pair(s)", nullptr, int(chart_.pairs.size()));
  }
  name += u' ' + (model_ == Model::Plane ? tr("plane") : tr("true"));
  return name + extension;
}

// The lists' context menu, in the window's language. Copy works on what the
// lists show; the rest on the chart of the completed runs.
void GridActions::createMenu() {
  auto action = [this](const char* name, const QString& text, void (GridActions::*slot)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QAction* copy = action("actionCopy", tr("Copy"), &GridActions::copyPoints);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  runActions_ = {
      action("actionSaveCsv", tr("Save points as CSV…"), &GridActions::savePointsCsv),
      action("actionShowGrid", tr("Show the grid"), &GridActions::showGrid),
      action("actionSavePdf", tr("Save the overlay as PDF…"), &GridActions::saveOverlayPdf),
      action("actionSaveSvg", tr("Save the overlay as SVG…"), &GridActions::saveOverlaySvg),
      action("actionPrint", tr("Print the overlay…"), &GridActions::printOverlay),
      action("actionSaveGeoJson", tr("Save lines as GeoJSON…"), &GridActions::saveLinesGeoJson),
      action("actionSaveKml", tr("Save lines as KML…"), &GridActions::saveLinesKml),
      action("actionSaveShapefile", tr("Save lines as Shapefile…"), &GridActions::saveLinesShapefile),
      action("actionClearChart", tr("Clear the chart"), &GridActions::clearChart),
  };
  enableActions(false, tr("There is no completed run yet: press «Рассчет» to compute one."));
  QAction* byName = action("actionSheetByName", tr("Sheet by its nomenclature…"), &GridActions::sheetByName);
  byName->setToolTip(tr("Fill the sheet's edges and scale from a standard sheet's name, as M-34-37-А"));

  for (QListView* list : {north_, east_}) {
    list->addAction(copy);  // for its shortcut
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, copy, byName](const QPoint& pos) {
      menuList_ = list;
      QMenu menu(window_);
      menu.setToolTipsVisible(true);  // why an action is not available
      menu.addAction(copy);
      menu.addSeparator();
      menu.addAction(byName);
      menu.addSeparator();
      menu.addActions(runActions_);
      menu.exec(list->viewport()->mapToGlobal(pos));
    });
  }
}

void GridActions::enableActions(bool enabled, const QString& why) {
  for (QAction* a : runActions_) {
    a->setEnabled(enabled);
    a->setToolTip(enabled ? a->text().remove(QStringLiteral("…")) : why);
    a->setStatusTip(enabled ? QString() : why);
  }
}

void GridActions::setLastRun(std::shared_ptr<geometry::Lattice> run) {
  // The named sheet's frame goes with a run for exactly its edges.
  bool named = namedFrame_ != nullptr;
  for (std::size_t i = 0; i < 4 && named; ++i) {
    named = QString::fromStdString(run->entries[kEdges[i]]).trimmed() == namedEdges_[i];
  }
  if (!named) namedFrame_.reset();
  lastRun_ = geometry::addRun(chart_, std::move(*run));
  chart_.frame = namedFrame_;
  chartTraced_ = false;
  placeKnown_ = false;
  cancelTrueChart();
  enableActions(true);
  if (preview_ && preview_->isVisible()) {  // keep it current
    showChart();
    showCrs();
    setModel(model_);
  }
}

void GridActions::clearChart() {
  if (chart_.pairs.size() > 1 &&
      !confirm(tr("Clear the chart of %n pair(s)? Its pairs are lost; the lists keep their points.", nullptr,
                  int(chart_.pairs.size())))) {
    return;
  }
  chart_ = {};
  placeKnown_ = false;
  cancelTrueChart();
  enableActions(false, tr("The chart is empty: press «Рассчет» to compute a pair."));
  if (preview_) {
    preview_->clearChart(tr("The chart is empty: press «Рассчет» in the main window to compute a pair."));
    showTrueChart();
  }
}

const geodesy::SheetPlace* GridActions::place(std::string& error) {
  if (chart_.pairs.empty()) return nullptr;
  if (!placeKnown_) {
    placeError_.clear();
    place_ = geodesy::placeSheet(crsText_.toStdString(), chart_.pairs.front().lattice.values,
                                 "the field \"Система координат\" of the grid window", placeError_);
    placeKnown_ = true;
  }
  error = placeError_;
  return place_.get();
}

void GridActions::setCrs(const QString& text) {
  if (!text.isEmpty()) {
    const grid::RunValues* sheet = chart_.pairs.empty() ? nullptr : &chart_.pairs.front().lattice.values;
    if (const std::string refused = geodesy::crsRefusal(text.toStdString(), sheet); !refused.empty()) {
      if (preview_) preview_->setCrs(text, windowMessage(refused), false);
      return;
    }
  }
  crsText_ = text;
  QSettings().setValue(QStringLiteral("grid/crs"), crsText_);
  placeKnown_ = false;
  cancelTrueChart();
  showCrs();
  setModel(model_);
}

void GridActions::showChart() {
  if (!preview_) return;
  if (const geometry::Chart* runs = chart()) preview_->setChart(*runs, lastRun_);
}

void GridActions::setModel(Model model) {
  // The plane model wants no true lattice: a computation under way stops.
  if (model != model_ && model == Model::Plane && job_) cancelTrueChart();
  model_ = model;
  if (model_ != Model::Plane && !trueKnown_ && !job_ && chart()) startTrueChart();
  showTrueChart();
}

void GridActions::showTrueChart() {
  if (!preview_) return;
  preview_->setModelIndex(static_cast<int>(model_));
  if (model_ == Model::Plane || chart_.pairs.empty()) {
    preview_->setTrueChart(nullptr, true);
    preview_->setProgress(-1, 0);
    preview_->setModelStatus({});
  } else if (trueKnown_) {
    preview_->setTrueChart(trueChart_ ? &*trueChart_ : nullptr, model_ == Model::Both);
    preview_->setProgress(-1, 0);
    preview_->setModelStatus(modelStatus());
  } else {  // the plane lattice meanwhile; the legend says so
    preview_->setTrueChart(nullptr, true);
    preview_->setProgress(job_ ? job_->done.load() : 0, int(chart_.pairs.size()));
    preview_->setModelStatus(tr("Computing the true lattice…"));
  }
  preview_->setNotes(legendNotes());
}

void GridActions::startTrueChart() {
  cancelTrueChart();
  const geometry::Chart* runs = chart();
  if (!runs) return;
  auto job = std::make_shared<TrueJob>();
  job->crsText = crsText_.toStdString();
  job->plane = *runs;
  job_ = job;
  // Threads of computations that ended are joined; the others are told to stop.
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->second->finished) {
      it->first.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  const QPointer<GridActions> self(this);
  workers_.emplace_back(std::thread([job, self] {
    job->run([job, self] {
      QMetaObject::invokeMethod(qApp, [job, self] {
        if (self && self->job_ == job) self->showTrueChart();
      }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(qApp, [job, self] {
      if (self) self->trueChartDone(job);
    }, Qt::QueuedConnection);
  }), job);
}

void GridActions::cancelTrueChart() {
  if (job_) job_->cancelled = true;
  job_.reset();
  trueKnown_ = false;
}

void GridActions::trueChartDone(std::shared_ptr<TrueJob> job) {
  if (job != job_ || !job->finished || job->cancelled) return;  // a stale computation
  trueChart_ = std::move(job->chart);
  trueLines_ = std::move(job->lines);
  largestDifference_ = job->largest;
  trueError_ = job->error;
  truePlace_ = std::move(job->place);
  trueKnown_ = true;
  job_.reset();
  showTrueChart();
}

const geometry::Chart* GridActions::trueChart(std::string& error) {
  if (!chart()) return nullptr;
  if (!trueKnown_) {
    // Asked for now (a file): the computation under way is awaited.
    if (!job_) startTrueChart();
    const std::shared_ptr<TrueJob> job = job_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (auto& [thread, owner] : workers_) {
      if (owner == job && thread.joinable()) thread.join();
    }
    QApplication::restoreOverrideCursor();
    trueChartDone(job);
  }
  error = trueError_;
  return trueKnown_ && trueChart_ ? &*trueChart_ : nullptr;
}

const geometry::Lattice* GridActions::trueLatticeOfLastRun() {
  std::string error;
  const geometry::Chart* runs = trueChart(error);
  return runs ? &runs->pairs.at(lastRun_).lattice : nullptr;
}

QString GridActions::modelStatus() {
  if (model_ == Model::Plane) return {};
  if (!trueKnown_) return tr("Computing the true lattice…");
  if (!trueChart_) return windowMessage(numeric::shownMessage(trueError_));
  if (!largestDifference_) return {};
  return tr("Largest difference between the plane and the true lattice: %1 mm on paper, %2 m on the ground (line %3)")
      .arg(QLocale::c().toString(largestDifference_->paperMm, 'f', 2))
      .arg(QLocale::c().toString(largestDifference_->metres, 'f', 1))
      .arg(QString::fromStdString(numeric::singleText(largestDifference_->G)));
}

void GridActions::showCrs() {
  if (!preview_) return;
  preview_->setNotes(legendNotes());
  std::string error;
  const geodesy::SheetPlace* sheet = place(error);
  if (!sheet) {
    preview_->setCrs(crsText_, windowMessage(error), false);
    return;
  }
  const geodesy::SheetCrs& crs = sheet->crs();
  const std::string id = crs.identifier();
  const bool rough = sheet->ballpark();
  QString description = QString::fromStdString(crs.name()) +
                        (crsText_.isEmpty() ? tr(" (the default of the zone)") : QString()) + u'\n' +
                        tr("Area of use: %1").arg(QString::fromStdString(crs.areaOfUseText())) + u'\n' +
                        tr("Transformation to WGS 84: %1").arg(QString::fromStdString(crs.transformationName()));
  if (const auto accuracy = crs.transformationAccuracy()) {
    description += tr(" (accuracy %1 m)").arg(QLocale::c().toString(*accuracy));
  }
  if (rough) description += u'\n' + tr("Only a ballpark transformation: positions on the Earth may be off by 100 m and more.");
  preview_->setCrs(crsText_.isEmpty() ? QString::fromStdString(id) : crsText_, description, rough);
}

const geometry::Chart* GridActions::chart() {
  if (chart_.pairs.empty()) return nullptr;
  if (!chartTraced_) {
    for (geometry::ChartPair& pair : chart_.pairs) geometry::traceCourses(pair.lattice);
    chartTraced_ = true;
  }
  return &chart_;
}

const geometry::Lattice* GridActions::lastRun() {
  const geometry::Chart* runs = chart();
  return runs ? &runs->pairs.at(lastRun_).lattice : nullptr;
}

// The selected row of the list in use (with the focus, or whose menu was
// opened), or else every row, as "north<TAB>east" lines.
void GridActions::copyPoints() {
  QListView* list = east_->hasFocus() ? east_ : north_->hasFocus() ? north_ : menuList_;
  QList<int> rows;
  const QModelIndexList selected =
      list ? list->selectionModel()->selectedIndexes() : QModelIndexList();
  for (const QModelIndex& index : selected) rows << index.row();
  if (rows.isEmpty()) {
    for (int row = 0; row < northLines_->rowCount(); ++row) rows << row;
  }
  QString text;
  for (int row : rows) text += northLines_->line(row) + u'\t' + eastLines_->line(row) + u'\n';
  QGuiApplication::clipboard()->setText(text);
}

QString GridActions::placeNamedSheet(const QString& name) {
  geodesy::SheetFrame frame;
  try {
    frame = geodesy::frameSheet(geometry::parseSheetName(name.toStdString()), crsText_.toStdString());
  } catch (const std::exception& e) {
    return windowMessage(e.what());
  }
  const double edges[] = {frame.edges.Xn, frame.edges.Xs, frame.edges.Yw, frame.edges.Ye};
  for (std::size_t i = 0; i < 4; ++i) namedEdges_[i] = metresText(edges[i]);
  auto outline = std::make_shared<geometry::SheetOutline>();
  outline->sheet = frame.sheet;
  for (const geometry::GroundPoint& p : frame.ring) outline->ring.push_back({p.X, p.Y});
  for (std::size_t i = 0; i < 4; ++i) outline->corners[i] = {frame.corners[i].grid.X, frame.corners[i].grid.Y};
  namedFrame_ = std::move(outline);
  const auto fill = [this](grid::Entry entry, const QString& text) {
    if (auto* edit = window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(static_cast<int>(entry) + 1))) {
      edit->setText(text);
    }
  };
  for (std::size_t i = 0; i < 4; ++i) fill(kEdges[i], namedEdges_[i]);
  fill(grid::Entry::Scale, QString::number(frame.sheet.scale));
  return {};
}

void GridActions::sheetByName() {
  QDialog dialog(window_);
  dialog.setObjectName(QStringLiteral("sheetByNameDialog"));
  dialog.setWindowTitle(tr("Sheet by its nomenclature"));
  auto* prompt = new QLabel(tr("Name of the sheet (M-34, M-34-37, M-34-37-А-а-1, …):"), &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("sheetNameEdit"));
  if (namedFrame_) edit->setText(QString::fromStdString(namedFrame_->sheet.name));
  prompt->setBuddy(edit);
  auto* error = new QLabel(&dialog);
  error->setObjectName(QStringLiteral("sheetNameError"));
  error->setWordWrap(true);
  error->setStyleSheet(QStringLiteral("color: #c01010;"));
  error->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(prompt);
  layout->addWidget(edit);
  layout->addWidget(error);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog, edit, error] {
    const QString refused = placeNamedSheet(edit->text());
    if (refused.isEmpty()) {
      dialog.accept();
      return;
    }
    error->setText(refused);
    error->show();
    edit->setFocus();
    edit->selectAll();
  });
  dialog.exec();
}

void GridActions::showGrid() {
  if (!chart()) return;
  if (!preview_) {
    preview_ = new GridPreview(window_);
    connect(preview_, &GridPreview::crsEdited, this, &GridActions::setCrs);
    connect(preview_, &GridPreview::modelChosen, this, [this](int model) { setModel(static_cast<Model>(model)); });
    connect(preview_, &GridPreview::printRequested, this, &GridActions::printOverlay);
    // Within the screen's available area, whatever its scaling.
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QRect room = screen->availableGeometry();
      const QSize size = QSize(800, 640).boundedTo(room.size() - QSize(40, 60)).expandedTo(preview_->minimumSize());
      preview_->resize(size);
      preview_->move(room.left() + std::max(0, (room.width() - size.width()) / 2),
                     room.top() + std::max(0, (room.height() - size.height() - 30) / 2));
    }
  }
  showChart();
  showCrs();
  setModel(model_);
  preview_->show();
  preview_->raise();
}

output::LegendNotes GridActions::legendNotes() {
  output::LegendNotes notes;
  std::string error;
  if (const geodesy::SheetPlace* sheet = place(error)) {
    const std::string id = sheet->identifier();
    notes.crs = sheet->name() + (id.empty() ? "" : " (" + id + ")");
  }
  if (model_ != Model::Plane) notes.model = "эллипсоид";
  if (!chart_.pairs.empty()) notes.pairs = output::legendPairs(chart_);
  notes.sheet = chart_.frame;
  notes.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  notes.version = HYPERGRID_VERSION;
  return notes;
}

const geometry::Chart* GridActions::drawnChart(Model model, output::OverlayOptions& options, std::string& error) {
  const geometry::Chart* chosen = model == Model::Plane ? chart() : trueChart(error);
  if (!chosen || chosen->pairs.empty()) {
    if (error.empty()) error = "There is no completed run to print";
    return nullptr;
  }
  options.legend = legendNotes();
  options.legend.model = model == Model::Plane ? "плоскость" : "эллипсоид";
  options.legend.pairs = output::legendPairs(*chosen);
  options.otherPairs.clear();
  for (std::size_t n = 1; n < chosen->pairs.size(); ++n) {
    options.otherPairs.push_back({&chosen->pairs[n].lattice, chosen->pairs[n].colour});
  }
  return chosen;
}

void GridActions::save(output::FileKind kind, const QString& caption, const QString& filter) {
  const geometry::Chart* runs = chart();
  if (!runs) return;
  pendingKind_ = kind;
  // A sheet that cannot be exported is told before a file is asked for.
  std::string error = output::exportRefusal(kind, runs->pairs.front().lattice.values);
  if (error.empty()) {
    const QString path = askSavePath(caption, filter);
    if (path.isEmpty()) return;
    // The points gain latitude and longitude where the sheet's place is known.
    std::string placeError;
    output::ExportTools tools{&output::overlayDrawing(), place(placeError), {legendNotes(), {}, {}}};
    // The files hold the model the preview shows (the true one for both).
    const geometry::Chart* chosen = runs;
    if (model_ != Model::Plane) {
      chosen = trueChart(placeError);
      if (chosen && !trueLines_.empty()) tools.lines = trueLines_.front().get();
    }
    if (!chosen) {
      error = placeError;
    } else if (output::needsPlace(kind) && !tools.place) {
      error = placeError;
    } else {
      tools.overlay.legend.pairs = output::legendPairs(*chosen);
      error = output::exportFile(kind, *chosen, path.toStdString(), tools);
    }
  }
  if (!error.empty()) showErrorBox(window_, windowMessage(error));
}

void GridActions::savePointsCsv() {
  save(output::FileKind::PointsCsv, tr("Save the points"), QStringLiteral("CSV (*.csv)"));
}

void GridActions::saveOverlayPdf() {
  save(output::FileKind::OverlayPdf, tr("Save the overlay"), QStringLiteral("PDF (*.pdf)"));
}

void GridActions::saveOverlaySvg() {
  save(output::FileKind::OverlaySvg, tr("Save the overlay"), QStringLiteral("SVG (*.svg)"));
}

void GridActions::saveLinesKml() {
  save(output::FileKind::Kml, tr("Save the lines"), QStringLiteral("KML (*.kml)"));
}

void GridActions::saveLinesShapefile() {
  save(output::FileKind::Shapefile, tr("Save the lines"), QStringLiteral("Shapefile (*.shp)"));
}

void GridActions::saveLinesGeoJson() {
  save(output::FileKind::GeoJson, tr("Save the lines"), QStringLiteral("GeoJSON (*.geojson *.json)"));
}

namespace {

QString paperText(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  return layout.pageSize().name() + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral(", альбомная")
                                                                                     : QStringLiteral(", книжная"));
}

}  // namespace

QString GridActions::printOverlayOn(QPrinter& printer, int pageLimit, const std::function<bool(int, int)>& progress) {
  output::OverlayOptions options;
  std::string error;
  // Both models print as the preview shows them: the plane chart, the true
  // lines dashed over it.
  const Model shown = model_;
  std::vector<plot::PairLayer> over;
  if (shown == Model::Both) {
    const geometry::Chart* trueLines = trueChart(error);
    if (!trueLines) return windowMessage(error);
    for (const geometry::ChartPair& pair : trueLines->pairs) {
      plot::PairLayer layer{&pair.lattice};
      layer.colour = trueLines->pairs.size() > 1 ? QColor(QString::fromStdString(pair.colour)) : plot::kTrueLineColour;
      layer.style = Qt::DashLine;
      layer.points = layer.numbered = false;
      layer.slave.clear();
      over.push_back(layer);
    }
  }
  const geometry::Chart* chosen = drawnChart(shown == Model::Both ? Model::Plane : shown, options, error);
  if (shown == Model::Both) options.legend.model = "плоскость и эллипсоид (пунктиром)";
  if (!chosen) return windowMessage(error);
  const auto limited = [&](int page, int pages) {
    if (pageLimit > 0 && page > pageLimit) return false;
    return !progress || progress(page, pages);
  };
  const std::string printed = output::printTiles(printer, chosen->pairs.front().lattice, options, paperText(printer),
                                                 pageLimit > 0 || progress ? std::function<bool(int, int)>(limited)
                                                                           : std::function<bool(int, int)>(),
                                                 over);
  if (pageLimit > 0 && printed == output::kPrintCancelled) return {};
  return windowMessage(printed);
}

int GridActions::printPages(const QPrinter& printer) {
  output::OverlayOptions options;
  std::string error;
  const geometry::Chart* chosen = drawnChart(model_ == Model::Both ? Model::Plane : model_, options, error);
  if (!chosen) return 0;
  return output::printPages(printer, chosen->pairs.front().lattice.values, options.legend, error);
}

bool GridActions::confirmLongPrint(const QPrinter& printer) {
  const int pages = printPages(printer);
  if (pages <= kAskPages) return true;
  return confirm(tr("The overlay will take %n sheet(s) of %1: the assembly sheet and the tiles. Print them all?",
                    nullptr, pages)
                     .arg(printer.pageLayout().pageSize().name()));
}

void GridActions::printOverlay() {
  const geometry::Lattice* run = lastRun();
  if (!run) return;
  // A sheet that cannot be drawn is told before any dialog.
  if (const std::string refusal = output::exportRefusal(output::FileKind::OverlaySvg, run->values);
      !refusal.empty()) {
    showErrorBox(window_, windowMessage(refusal));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The name a PDF printer suggests.
  printer.setDocName(QFileInfo(suggestedName(output::FileKind::OverlayPdf)).completeBaseName());
  if (!confirmLongPrint(printer)) return;
  showPrintPreview(printer);
}

}  // namespace hg::app
