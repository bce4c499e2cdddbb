// SPDX-License-Identifier: MIT
#include "app/grid_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/legend_date.h"
#include "output/overlay.h"
#include "output/print.h"
#include "output/safe_file.h"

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
       QT_TRANSLATE_NOOP("Messages",
                         "The printable area of this paper, %1 mm, is too small to print the overlay at "
                         "100 %: choose larger paper or smaller margins")},
      {R"(^The overlay would take (\d+) pages of this paper, more than (\d+): choose larger paper$)",
       QT_TRANSLATE_NOOP("Messages",
                         "The overlay would take %1 pages of this paper, more than %2: choose larger paper")},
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

constexpr grid::Entry kEdges[] = {grid::Entry::North, grid::Entry::South, grid::Entry::West, grid::Entry::East};

QString sheetText(const grid::RunValues& v) {
  const auto t = [](grid::Single x) { return QString::fromStdString(numeric::singleText(x)); };
  return QStringLiteral("X%1-%2 Y%3-%4").arg(t(v.Xs), t(v.Xn), t(v.Yw), t(v.Ye));
}

}  // namespace

GridActions::GridActions(QWidget* window, QListView* north, QListView* east, LineListModel* northLines,
                         LineListModel* eastLines)
    : QObject(window),
      window_(window),
      north_(north),
      east_(east),
      northLines_(northLines),
      eastLines_(eastLines),
      document_(new ChartDocument(this)) {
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
    // A print of every page, with its progress and a way to stop.
    const auto withProgress = [this, &dialog](const QPrinter& target, const auto& print) {
      QProgressDialog progress(tr("Printing the overlay…"), tr("Stop"), 0, printPages(target), &dialog);
      progress.setWindowModality(Qt::WindowModal);
      progress.setMinimumDuration(300);
      return print([&progress](int page, int count) {
        progress.setLabelText(tr("Printing page %1 of %2…").arg(page).arg(count));
        progress.setValue(page - 1);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
      });
    };
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &dialog, &printing, &withProgress](QPrinter* target) {
              if (printing) {  // the print itself on the printer
                const PrintResult printed = withProgress(
                    *target, [this, target](const auto& progress) { return printOverlayTo(*target, 0, progress); });
                if (printed.kind == PrintResult::Kind::Failed) showErrorBox(&dialog, printed.message);
                return;
              }
              // The preview of a long print shows its first pages only: they are
              // drawn at once, and the print draws them all.
              const int pages = printPages(*target);
              const bool cut = pages > 2 * kPreviewPages;
              dialog.setWindowTitle(
                  cut ? tr("Print the overlay: the first %1 of %2 pages shown").arg(kPreviewPages).arg(pages)
                      : tr("Print the overlay"));
              const PrintResult shown = printOverlayTo(*target, cut ? kPreviewPages : 0);
              if (shown.kind != PrintResult::Kind::Failed) return;
              // The preview shows why nothing is printed on this paper.
              QPainter painter(target);
              QFont font = painter.font();
              font.setPointSizeF(12);
              painter.setFont(font);
              painter.drawText(QRectF(0, 0, painter.device()->width(), painter.device()->height()),
                               Qt::AlignCenter | Qt::TextWordWrap, shown.message);
            });
    // Printing goes through the printer's dialog, or for a PDF through a save
    // dialog; cancelling either returns to the preview. A PDF is written whole
    // or not at all; stopped or failed, the preview stays open.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    for (QAction* action : dialog.findChildren<QAction*>()) {
      if (action->text() != printText || !widget) continue;
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, &dialog, [this, &dialog, &printer, &printing, &withProgress, widget] {
        if (printer.outputFormat() == QPrinter::NativeFormat) {
          QPrintDialog choose(&printer, &dialog);
          if (choose.exec() != QDialog::Accepted) return;
          if (!confirmLongPrint(printer)) return;
          printing = true;
          widget->print();
          printing = false;
          dialog.accept();
          return;
        }
        pendingKind_ = output::FileKind::OverlayPdf;
        const QString path = askSavePath(tr("Print the overlay to PDF"), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty() || !confirmLongPrint(printer)) return;
        const PrintResult printed = withProgress(printer, [this, &printer, &path](const auto& progress) {
          return printOverlayToPdf(printer, path, progress);
        });
        if (printed.kind == PrintResult::Kind::Printed) {
          dialog.accept();
        } else if (printed.kind == PrintResult::Kind::Stopped) {
          QMessageBox::information(&dialog, QApplication::applicationDisplayName(), printed.message);
        } else {
          showErrorBox(&dialog, printed.message);
        }
      });
    }
    // Large enough for its whole toolbar (print and page setup never behind
    // "»"), whatever the screen's scaling, and within the screen.
    if (QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
      const QSize room = screen->availableGeometry().size() - QSize(16, 40);
      QSize size = dialog.sizeHint().expandedTo(QSize(room.width() * 2 / 3, room.height() * 3 / 4));
      for (const QToolBar* bar : dialog.findChildren<QToolBar*>()) {
        size = size.expandedTo(QSize(bar->sizeHint().width() + 24, 0));
      }
      dialog.resize(size.boundedTo(room));
    }
    dialog.exec();
  };
  document_->setCrsText(QSettings().value(QStringLiteral("grid/crs")).toString());
  // The true lattice shown as it is computed.
  connect(document_, &ChartDocument::trueProgress, this, &GridActions::showTrueChart);
  connect(document_, &ChartDocument::trueKnownChanged, this, &GridActions::showTrueChart);
  createMenu();
  // An edge changed by hand to another value forgets the named sheet.
  for (std::size_t i = 0; i < 4; ++i) {
    auto* edit = window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(static_cast<int>(kEdges[i]) + 1));
    if (!edit) continue;
    connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] {
      if (edit->isModified()) document_->edgeEdited(i, edit->text());
    });
  }
}

GridActions::~GridActions() = default;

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
    case output::FileKind::PointsCsv:
      what = tr("points");
      extension = QStringLiteral(".csv");
      break;
    case output::FileKind::OverlayPdf:
      what = tr("overlay");
      extension = QStringLiteral(".pdf");
      break;
    case output::FileKind::OverlaySvg:
      what = tr("overlay");
      extension = QStringLiteral(".svg");
      break;
    case output::FileKind::GeoJson:
      what = tr("lines");
      extension = QStringLiteral(".geojson");
      break;
    case output::FileKind::Kml:
      what = tr("lines");
      extension = QStringLiteral(".kml");
      break;
    case output::FileKind::Shapefile:
      what = tr("lines");
      extension = QStringLiteral(".shp");
      break;
  }
  QString name = what;
  if (!document_->empty()) {
    name += u' ' + sheetText(document_->sheet());
    const int pairs = int(document_->pairCount());
    if (pairs > 1) name += u' ' + tr("%n pair(s)", nullptr, pairs);
  }
  name += u' ' + (model() == Model::Plane ? tr("plane") : tr("true"));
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
  document_->addRun(std::move(*run));
  enableActions(true);
  if (preview_ && preview_->isVisible()) {  // keep it current
    showChart();
    showCrs();
    setModel(model());
  }
}

void GridActions::clearChart() {
  if (document_->pairCount() > 1 &&
      !confirm(tr("Clear the chart of %n pair(s)? Its pairs are lost; the lists keep their points.", nullptr,
                  int(document_->pairCount())))) {
    return;
  }
  document_->clear();
  enableActions(false, tr("The chart is empty: press «Рассчет» to compute a pair."));
  if (preview_) {
    preview_->clearChart(tr("The chart is empty: press «Рассчет» in the main window to compute a pair."));
    showTrueChart();
  }
}

const geodesy::Placement* GridActions::place(std::string& error) { return document_->place(error); }

void GridActions::setCrs(const QString& text) {
  refusedCrs_.clear();
  if (!text.isEmpty()) {
    if (const std::string refused = document_->crsRefusal(text); !refused.empty()) {
      refusedCrs_ = text;
      if (preview_) preview_->setCrs(text, windowMessage(refused), false);
      return;
    }
  }
  document_->setCrsText(text);
  QSettings().setValue(QStringLiteral("grid/crs"), text);
  showCrs();
  setModel(model());
}

void GridActions::showChart() {
  if (!preview_) return;
  if (auto runs = document_->chart()) preview_->setChart(std::move(runs), document_->lastRun());
}

void GridActions::setModel(Model model) {
  document_->setModel(model);
  showTrueChart();
}

void GridActions::showTrueChart() {
  if (!preview_) return;
  const Model shown = model();
  preview_->setShownModel(shown);
  if (shown == Model::Plane || document_->empty()) {
    preview_->setTrueChart(nullptr, true);
    preview_->setProgress(-1, 0);
    preview_->setModelStatus({});
  } else if (document_->trueKnown()) {
    preview_->setTrueChart(document_->knownTrueChart(), shown == Model::Both);
    preview_->setProgress(-1, 0);
    preview_->setModelStatus(modelStatus());
  } else {  // the plane lattice meanwhile; the legend says so
    preview_->setTrueChart(nullptr, true);
    preview_->setProgress(document_->pairsDone(), int(document_->pairCount()));
    preview_->setModelStatus(tr("Computing the true lattice…"));
  }
  preview_->setNotes(legendNotes());
}

const geometry::Chart* GridActions::trueChart(std::string& error) {
  if (document_->empty()) return nullptr;
  // Asked for now (a file): the computation under way is awaited.
  const bool waiting = !document_->trueKnown();
  if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
  const geometry::Chart* runs = document_->trueChart(error).get();  // the document keeps it
  if (waiting) QApplication::restoreOverrideCursor();
  return runs;
}

QString GridActions::modelStatus() {
  if (model() == Model::Plane) return {};
  if (!document_->trueKnown()) return tr("Computing the true lattice…");
  if (!document_->knownTrueChart()) return windowMessage(numeric::shownMessage(document_->trueError()));
  const std::optional<geodesy::LineGap>& largest = document_->largestDifference();
  if (!largest) return {};
  return tr("Largest difference between the plane and the true lattice: %1 mm on paper, %2 m on the ground (line %3)")
      .arg(QLocale::c().toString(largest->paperMm, 'f', 2))
      .arg(QLocale::c().toString(largest->metres, 'f', 1))
      .arg(QString::fromStdString(numeric::singleText(largest->G)));
}

void GridActions::showCrs() {
  if (!preview_) return;
  preview_->setNotes(legendNotes());
  std::string error;
  const QString& named = document_->crsText();
  const std::optional<ChartDocument::CrsDescription> crs = document_->describeCrs(error);
  if (!crs) {
    preview_->setCrs(named, windowMessage(error), false);
    return;
  }
  QString description = QString::fromStdString(crs->name) +
                        (named.isEmpty() ? tr(" (the default of the zone)") : QString()) + u'\n' +
                        tr("Area of use: %1").arg(QString::fromStdString(crs->areaOfUse)) + u'\n' +
                        tr("Transformation to WGS 84: %1").arg(QString::fromStdString(crs->transformation));
  if (crs->accuracy) description += tr(" (accuracy %1 m)").arg(QLocale::c().toString(*crs->accuracy));
  if (crs->ballpark) {
    description += u'\n' +
                   tr("Only a ballpark transformation: positions on the Earth may be off by 100 m and more.");
  }
  preview_->setCrs(named.isEmpty() ? QString::fromStdString(crs->identifier) : named, description, crs->ballpark);
}

QString GridActions::crsFieldRefusal() const {
  // The text goes with the preview that holds it; reopened, the field shows
  // the CRS in use again.
  if (refusedCrs_.isEmpty() || !preview_) return {};
  return tr("The field «Coordinate system» of the grid window holds «%1», which cannot serve as the sheet's "
            "coordinate system: correct it, or empty it for the default of the sheet's zone.")
      .arg(QString::fromStdString(numeric::shownText(refusedCrs_.toStdString())));
}

const geometry::Chart* GridActions::chart() {
  return document_->chart().get();  // the document keeps it
}

const geometry::Lattice* GridActions::lastRun() {
  const geometry::Chart* runs = chart();
  return runs ? &runs->pairs.at(document_->lastRun()).lattice : nullptr;
}

// The selected row of the list in use (with the focus, or whose menu was
// opened), or else every row, as "north<TAB>east" lines.
void GridActions::copyPoints() {
  QListView* list = east_->hasFocus() ? east_ : north_->hasFocus() ? north_ : menuList_;
  QList<int> rows;
  const QModelIndexList selected = list ? list->selectionModel()->selectedIndexes() : QModelIndexList();
  for (const QModelIndex& index : selected) rows << index.row();
  if (rows.isEmpty()) {
    for (int row = 0; row < northLines_->rowCount(); ++row) rows << row;
  }
  QString text;
  for (int row : rows) text += northLines_->line(row) + u'\t' + eastLines_->line(row) + u'\n';
  QGuiApplication::clipboard()->setText(text);
}

QString GridActions::placeNamedSheet(const QString& name) {
  if (const std::string refused = document_->placeNamedSheet(name.toStdString()); !refused.empty()) {
    return windowMessage(refused);
  }
  const auto fill = [this](grid::Entry entry, const QString& text) {
    if (auto* edit = window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(static_cast<int>(entry) + 1))) {
      edit->setText(text);
    }
  };
  for (std::size_t i = 0; i < 4; ++i) fill(kEdges[i], document_->namedEdges()[i]);
  fill(grid::Entry::Scale, QString::number(document_->namedFrame()->sheet.scale));
  return {};
}

void GridActions::sheetByName() {
  QDialog dialog(window_);
  dialog.setObjectName(QStringLiteral("sheetByNameDialog"));
  dialog.setWindowTitle(tr("Sheet by its nomenclature"));
  auto* prompt = new QLabel(tr("Name of the sheet (M-34, M-34-37, M-34-37-А-а-1, …):"), &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("sheetNameEdit"));
  if (const geometry::SheetOutline* named = document_->namedFrame()) {
    edit->setText(QString::fromStdString(named->sheet.name));
  }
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

// The preview in the screen's largest free area beside the main form, where
// one holds it at its least size; else over the form, within the screen.
void GridActions::placePreview() {
  QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QRect form = window_->frameGeometry().intersected(room);
  const QSize least = preview_->minimumSize() + QSize(16, 40);  // with the window's frame
  QRect best;
  if (!form.isEmpty()) {
    const QRect sides[] = {QRect(QPoint(room.left(), room.top()), QPoint(form.left() - 1, room.bottom())),
                           QRect(QPoint(form.right() + 1, room.top()), QPoint(room.right(), room.bottom())),
                           QRect(QPoint(room.left(), room.top()), QPoint(room.right(), form.top() - 1)),
                           QRect(QPoint(room.left(), form.bottom() + 1), QPoint(room.right(), room.bottom()))};
    for (const QRect& side : sides) {
      if (side.width() >= least.width() && side.height() >= least.height() &&
          qint64(side.width()) * side.height() > qint64(best.width()) * best.height()) {
        best = side;
      }
    }
  }
  if (best.isEmpty()) best = room;
  const QSize frameExtra(16, 40);
  const QSize size = QSize(1000, 760)
                         .boundedTo(best.size() - frameExtra)
                         .expandedTo(preview_->minimumSize())
                         .boundedTo(room.size());
  preview_->resize(size);
  preview_->move(best.left() + std::max(0, (best.width() - size.width() - frameExtra.width()) / 2),
                 best.top() + std::max(0, (best.height() - size.height() - frameExtra.height()) / 2));
}

void GridActions::showGrid() {
  if (!chart()) return;
  if (!preview_) {
    preview_ = new GridPreview(window_);
    connect(preview_, &GridPreview::crsEdited, this, &GridActions::setCrs);
    connect(preview_, &GridPreview::modelChosen, this, [this](Model model) { setModel(model); });
    connect(preview_, &GridPreview::printRequested, this, &GridActions::printOverlay);
    // The readout's latitude and longitude, and its true readings.
    preview_->wgs84Of = [document = QPointer<ChartDocument>(document_)](
                            geometry::GroundPoint p) -> std::optional<geometry::Wgs84Point> {
      std::string error;
      const geodesy::Placement* place = document ? document->place(error) : nullptr;
      if (!place) return std::nullopt;
      try {
        return place->toWgs84(p);
      } catch (const std::exception&) {
        return std::nullopt;  // outside the projection's domain
      }
    };
    preview_->trueLines = [document = QPointer<ChartDocument>(document_)]() -> const geometry::LineModel* {
      return document ? document->trueLines() : nullptr;
    };
    placePreview();
    if (previewMade) previewMade(preview_);
  }
  showChart();
  showCrs();
  setModel(model());
  preview_->show();
  preview_->raise();
}

output::LegendNotes GridActions::legendNotes() {
  output::LegendNotes notes;
  notes.crs = document_->legendCrs();
  if (model() != Model::Plane) notes.model = Model::Ellipsoid;
  if (!document_->empty()) notes.pairs = document_->legendPairs();
  notes.frame = document_->frame();
  notes.date = output::legendDate();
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
  options.legend.model = model == Model::Plane ? Model::Plane : Model::Ellipsoid;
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
  // Every file says where it lies or names its CRS: none is written through
  // another CRS than the field shows.
  if (const QString refused = crsFieldRefusal(); !refused.isEmpty()) {
    showErrorBox(window_, refused);
    return;
  }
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
    if (model() != Model::Plane) {
      chosen = trueChart(placeError);
      if (chosen) tools.lines = document_->trueLines();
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

QString GridActions::printOverlayOn(QPrinter& printer, int pageLimit,
                                    const std::function<bool(int, int)>& progress) {
  PrintResult result = printOverlayTo(printer, pageLimit, progress);
  return result.kind == PrintResult::Kind::Failed ? std::move(result.message) : QString();
}

GridActions::PrintResult GridActions::printOverlayTo(QPrinter& printer, int pageLimit,
                                                     const std::function<bool(int, int)>& progress) {
  const auto failed = [](const std::string& error) {
    return PrintResult{PrintResult::Kind::Failed, windowMessage(error)};
  };
  output::OverlayOptions options;
  std::string error;
  // Both models print as the preview shows them: the plane chart, the true
  // lines dashed over it.
  const Model shown = model();
  std::vector<plot::PairLayer> over;
  if (shown == Model::Both) {
    const geometry::Chart* trueLines = trueChart(error);
    if (!trueLines) return failed(error);
    for (const geometry::ChartPair& pair : trueLines->pairs) {
      over.push_back(plot::trueOverPlaneLayer(&pair.lattice, QColor(QString::fromStdString(pair.colour)),
                                              trueLines->pairs.size() > 1));
    }
  }
  const geometry::Chart* chosen = drawnChart(shown == Model::Both ? Model::Plane : shown, options, error);
  if (shown == Model::Both) options.legend.model = Model::Both;
  if (!chosen) return failed(error);
  const auto limited = [&](int page, int pages) {
    if (pageLimit > 0 && page > pageLimit) return false;
    return !progress || progress(page, pages);
  };
  const std::string printed = output::printTiles(
      printer, chosen->pairs.front().lattice, options, paperText(printer),
      pageLimit > 0 || progress ? std::function<bool(int, int)>(limited) : std::function<bool(int, int)>(), over);
  if (printed.empty()) return {};
  // Stopped at the page limit is the preview drawn; otherwise the user stopped
  // the print through `progress`.
  if (printed == output::kPrintCancelled) {
    return {pageLimit > 0 ? PrintResult::Kind::Printed : PrintResult::Kind::Stopped, {}};
  }
  return failed(printed);
}

GridActions::PrintResult GridActions::printOverlayToPdf(QPrinter& printer, const QString& path,
                                                        const std::function<bool(int, int)>& progress) {
  const QString shownPath = QString::fromStdString(numeric::shownText(path.toStdString()));
  // The pages go to a temporary file beside the target (short-named, so that
  // any name the folder holds can be printed to), removed unless complete.
  QTemporaryFile pages(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".hypergrid-print-XXXXXX")));
  if (!pages.open()) {
    return {PrintResult::Kind::Failed,
            windowMessage(output::cannotWrite(path.toStdString(), pages.errorString().toStdString()))};
  }
  pages.close();
  const QString chosen = printer.outputFileName();
  printer.setOutputFileName(pages.fileName());
  PrintResult printed = printOverlayTo(printer, 0, progress);
  printer.setOutputFileName(chosen);
  if (printed.kind == PrintResult::Kind::Stopped) {
    printed.message =
        tr("The print was stopped: nothing was written to %1, and a file of that name is left as it was.")
            .arg(shownPath);
  }
  if (printed.kind != PrintResult::Kind::Printed) return printed;
  // Complete: the file of that name becomes the whole print, through the one
  // safe writer (a link stays a link, a device is written in place).
  if (!pages.open()) {
    return {PrintResult::Kind::Failed,
            windowMessage(output::cannotWrite(path.toStdString(), pages.errorString().toStdString()))};
  }
  const QByteArray bytes = pages.readAll();
  pages.close();
  if (const std::string error = output::writeFile(path.toStdString(),
                                                  std::string_view(bytes.constData(), std::size_t(bytes.size())));
      !error.empty()) {
    return {PrintResult::Kind::Failed, windowMessage(error)};
  }
  return {};
}

int GridActions::printPages(const QPrinter& printer) {
  output::OverlayOptions options;
  std::string error;
  const Model shown = model();
  const geometry::Chart* chosen = drawnChart(shown == Model::Both ? Model::Plane : shown, options, error);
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
  if (const QString refused = crsFieldRefusal(); !refused.isEmpty()) {
    showErrorBox(window_, refused);
    return;
  }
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
