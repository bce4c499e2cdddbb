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
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/failure_text.h"
#include "app/grid_preview.h"
#include "app/print_preview.h"
#include "app/line_list_model.h"
#include "geometry/nomenclature.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/overlay.h"
#include "output/print.h"
#include "output/safe_file.h"

namespace hg::app {

namespace {

// Renders the sheet's edges as "X" south to north and "Y" west to east, each value through
// singleText, for use in suggested file names.
QString sheetText(const grid::RunValues& v) {
  const auto t = [](grid::Single x) { return QString::fromStdString(numeric::singleText(x)); };
  return QStringLiteral("X%1-%2 Y%3-%4").arg(t(v.Xs), t(v.Xn), t(v.Yw), t(v.Ye));
}

}  // namespace

// This object is a child of the window and is deleted with it; document_ is a child of this
// object. The three function objects assigned below are what the rest of the class calls to ask
// for a path, to confirm, and to show the print preview.
GridActions::GridActions(QWidget* window, QListView* north, QListView* east, LineListModel* northLines,
                         LineListModel* eastLines, const SheetEntries& sheetEntries)
    : QObject(window),
      window_(window),
      north_(north),
      east_(east),
      northLines_(northLines),
      eastLines_(eastLines),
      sheetEntries_(sheetEntries),
      document_(new ChartDocument(this)) {
  setObjectName(QStringLiteral("gridActions"));
  // The first suggestion lies in lastFolder and is named for pendingKind_, which save and
  // askPdfPath set before they call.
  askSavePath = [this](const QString& caption, const QString& filter) {
    QString suggested = QDir(lastFolder()).filePath(suggestedName(pendingKind_));
    // Loops until the user cancels, gives a name that needs no extension, or agrees to replace the
    // file that the added extension names.
    for (;;) {
      QString chosenFilter = filter;
      QString path = QFileDialog::getSaveFileName(window_, caption, suggested, filter, &chosenFilter);
      if (path.isEmpty()) return path;
      const QString typed = path;
      // chosenFilter is the filter the user actually picked, so "plan" saved under the GeoJSON
      // filter becomes "plan.geojson".
      path = withExtension(path, chosenFilter);
      // The dialog asked about replacing the name as typed, not the one with
      // its extension; "No" returns to the dialog with that name.
      if (path != typed && QFileInfo::exists(path) &&
          !confirm(tr("%1 already exists. Replace it?").arg(QFileInfo(path).fileName()))) {
        // Goes back to the dialog with the extended name offered, so the user can pick another
        // name.
        suggested = path;
        continue;
      }
      // Remembers the folder for the next save dialog; lastFolder reads it back.
      QSettings().setValue(QStringLiteral("dialogs/folder"), QFileInfo(path).absolutePath());
      return path;
    }
  };
  confirm = [this](const QString& question) {
    return askInBox(window_, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  showPrintPreview = [this](QPrinter& printer) {
    OverlayPrintPreview preview(printer, *this, window_);
    preview.exec();
  };
  // Restores the CRS text saved by setCrs at an earlier start. setCrs saves only a text the
  // document accepted.
  document_->setCrsText(QSettings().value(QStringLiteral("grid/crs")).toString());
  createMenu();
  // An edge changed by hand to another value forgets the named sheet.
  for (std::size_t i = 0; i < 4; ++i) {
    QLineEdit* edit = sheetEntries_[i];
    if (!edit) continue;
    connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] {
      // isModified is true only after an edit by the user; QLineEdit::setText resets it. So
      // filling the edges in placeNamedSheet does not make the document forget the named sheet.
      if (edit->isModified()) document_->edgeEdited(i, edit->text());
    });
  }
}

GridActions::~GridActions() = default;

QString GridActions::lastFolder() {
  const QString folder = QSettings().value(QStringLiteral("dialogs/folder")).toString();
  // A remembered folder that is gone, or no longer a directory, falls back to the user's Documents
  // folder.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString GridActions::withExtension(const QString& path, const QString& filter) {
  // The patterns in the filter's parentheses: "GeoJSON (*.geojson *.json)".
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(\(([^)]*)\))")).match(filter);
  if (!match.hasMatch()) return path;
  QStringList extensions;
  for (const QString& pattern : match.captured(1).split(u' ', Qt::SkipEmptyParts)) {
    // Only patterns of the form "*.ext" yield extensions, kept with their dot, for example
    // ".geojson".
    if (pattern.startsWith(QStringLiteral("*."))) extensions << pattern.mid(1);
  }
  if (extensions.isEmpty()) return path;
  const QString name = QFileInfo(path).fileName();
  for (const QString& extension : extensions) {
    // Any of the filter's extensions counts, ignoring case, so "Lines.JSON" is kept as it is. A
    // name that is only the extension, such as ".json", does not count and gains the first
    // extension.
    if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size()) return path;
  }
  // Appends the filter's first extension: "plan" with "GeoJSON (*.geojson *.json)" gives
  // "plan.geojson".
  return path + extensions.front();
}

QString GridActions::suggestedName(output::FileKind kind) const {
  // The files hold the true lattice for both models.
  return suggestedName(kind, document_->model() == Model::Plane ? Model::Plane : Model::Ellipsoid);
}

// held is used only for the model's name in the file name. printOverlay passes the shown model
// unchanged, so Both can appear there.
QString GridActions::suggestedName(output::FileKind kind, Model held) const {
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
  // The name is built as the kind word, then (with a chart) the sheet's edges and the pair count
  // when above one, then the model's name, then the extension.
  if (!document_->empty()) {
    name += u' ' + sheetText(document_->sheet());
    const int pairs = int(document_->pairCount());
    // tr with %n picks the plural form that matches the pair count.
    if (pairs > 1) name += u' ' + tr("%n pair(s)", nullptr, pairs);
  }
  name += u' ' + ChartDocument::modelName(held);
  return name + extension;
}

// The lists' context menu, in the window's language. Copy works on what the
// lists show; the rest on the chart of the completed runs.
void GridActions::createMenu() {
  // Each action is owned by this object, carries an object name so it can be found, and is
  // connected to a member slot.
  auto action = [this](const char* name, const QString& text, void (GridActions::*slot)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QAction* copy = action("actionCopy", tr("Copy"), &GridActions::copyPoints);
  // With WidgetWithChildrenShortcut, the Copy shortcut fires only while the focus is in a list
  // that holds the action; the lists add it below.
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QAction* copyAll = action("actionCopyAll", tr("Copy all"), &GridActions::copyAllPoints);
  // These are the actions that need a completed run; enableActions switches them on and off
  // together.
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
  // They start disabled, with the reason shown as their tooltip, until setLastRun enables them.
  enableActions(false, tr("There is no completed run yet: press «Рассчет» to compute one."));
  QAction* byName = action("actionSheetByName", tr("Sheet by its nomenclature…"), &GridActions::sheetByName);
  byName->setToolTip(tr("Fill the sheet's edges and scale from a standard sheet's name, as M-34-37-А"));

  for (QListView* list : {north_, east_}) {
    // Each list holds the action so that the shortcut works while that list has the focus.
    list->addAction(copy);  // for its shortcut
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list, copy, copyAll, byName](const QPoint& pos) {
              // Remembers which list opened the menu, for copyPoints when neither list has the
              // focus.
              menuList_ = list;
              QMenu menu(window_);
              // A disabled action carries its reason as a tooltip (set in enableActions); the menu
              // shows tooltips only with this switched on.
              menu.setToolTipsVisible(true);  // why an action is not available
              menu.addAction(copy);
              menu.addAction(copyAll);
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
    // An enabled action gets its text without the ellipsis as its tooltip and no status tip; a
    // disabled one gets the reason as both.
    a->setToolTip(enabled ? a->text().remove(QStringLiteral("…")) : why);
    a->setStatusTip(enabled ? QString() : why);
  }
}

void GridActions::setLastRun(std::shared_ptr<geometry::Lattice> run) {
  // The lattice is moved out of *run, which leaves the caller's lattice moved-from. run must not
  // be null.
  document_->addRun(std::move(*run));  // the preview follows the document
  enableActions(true);
}

void GridActions::clearChart() {
  // A chart of a single pair is cleared without asking; with more than one pair the user is asked
  // first.
  if (document_->pairCount() > 1 &&
      !confirm(tr("Clear the chart of %n pair(s)? Its pairs are lost; the lists keep their points.", nullptr,
                  int(document_->pairCount())))) {
    return;
  }
  document_->clear();
  // Until the next run, the run actions are disabled and show this reason.
  enableActions(false, tr("The chart is empty: press «Рассчет» to compute a pair."));
}

void GridActions::setCrs(const QString& text) {
  // Refused, the preview shows why: the document keeps the field's text.
  if (!document_->nameCrs(text)) return;
  QSettings().setValue(QStringLiteral("grid/crs"), text);
}

// The selected row of the list in use (with the focus, or whose menu was
// opened), or else every row, as "north<TAB>east" lines.
void GridActions::copyPoints() {
  // Picks the list with the focus, east checked first; otherwise the one whose menu opened last.
  // menuList_ is null until some menu has been opened.
  QListView* list = east_->hasFocus() ? east_ : north_->hasFocus() ? north_ : menuList_;
  QList<int> rows;
  // By ranges: Ctrl+A selects every row of a list that may hold millions.
  const QItemSelection selected = list ? list->selectionModel()->selection() : QItemSelection();
  // Walks each selection range from top to bottom, in the order the selection model lists the
  // ranges.
  for (const QItemSelectionRange& range : selected) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows << row;
  }
  // With no row selected, every row is copied instead.
  if (rows.isEmpty()) return copyAllPoints();
  QString text;
  // Each line joins the north and east models at the same row index, separated by a tab.
  for (int row : rows) text += northLines_->line(row) + u'\t' + eastLines_->line(row) + u'\n';
  QGuiApplication::clipboard()->setText(text);
}

// Every row of the lists, as they show them.
void GridActions::copyAllPoints() {
  QString text;
  // The row count of the north model bounds both models.
  for (int row = 0; row < northLines_->rowCount(); ++row) {
    text += northLines_->line(row) + u'\t' + eastLines_->line(row) + u'\n';
  }
  QGuiApplication::clipboard()->setText(text);
}

Outcome<void> GridActions::placeNamedSheet(const QString& name) {
  // A refused name returns its failure before any entry is touched.
  if (Outcome<void> placed = document_->placeNamedSheet(name.toStdString()); !placed) return placed;
  const auto fill = [this](std::size_t entry, const QString& text) {
    if (QLineEdit* edit = sheetEntries_[entry]) edit->setText(text);
  };
  // Fills the four edges and then the scale. Since setText clears the modified flag, the
  // editingFinished handlers leave the named sheet in place.
  for (std::size_t i = 0; i < 4; ++i) fill(i, document_->namedEdges()[i]);
  fill(4, QString::number(document_->namedFrame()->sheet.scale));
  return {};
}

bool GridActions::namedSheetAgrees(const QString& name) {
  const QString typed = document_->crsText();
  // An empty field means the sheet zone's default CRS is used, so nothing can conflict.
  if (typed.isEmpty()) return true;
  geometry::NamedSheet named;
  try {
    named = geometry::parseSheetName(name.toStdString());
  } catch (const std::exception&) {
    return true;  // placing it says what is wrong with the name
  }
  // The checks run in this order: can the field's CRS place the sheet at all; does its zone match
  // the sheet's (a crsZone of 0 skips this check); does its area of use hold the sheet. The first
  // check that fails gives the message.
  const Outcome<geodesy::SheetFrame> frame = ChartDocument::frameOf(named, typed.toStdString());
  const QString sheet = QString::fromStdString(named.name);
  QString problem;
  if (!frame) {
    problem = tr("Sheet %1 cannot be placed in the coordinate system «%2» of the field: %3")
                  .arg(sheet, typed, windowText(frame.failure()));
  } else if (frame->crsZone != 0 && frame->crsZone != named.zone) {
    problem = tr("Sheet %1 lies in zone %2, but the coordinate system «%3» of the field is the grid of zone %4: "
                 "the sheet's edges would be given in the eastings of zone %4.")
                  .arg(sheet)
                  .arg(named.zone)
                  .arg(typed)
                  .arg(frame->crsZone);
  } else if (!frame->crsAreaHoldsSheet) {
    problem =
        tr("Sheet %1 lies outside the area of use of the coordinate system «%2» of the field.").arg(sheet, typed);
  }
  if (problem.isEmpty()) return true;
  // The box is titled with the application's display name, not boxTitle.
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), problem, QMessageBox::NoButton,
                  window_);
  box.setObjectName(QStringLiteral("sheetCrsConflict"));
  QPushButton* useDefault = box.addButton(tr("The default of zone %1").arg(named.zone), QMessageBox::AcceptRole);
  // Keeping the typed CRS is offered only when it could place the sheet.
  QPushButton* keep = frame ? box.addButton(tr("Keep «%1»").arg(typed), QMessageBox::ApplyRole) : nullptr;
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(useDefault);
  box.exec();
  if (box.clickedButton() == useDefault) {
    // setCrs with an empty text also stores that empty text in the settings.
    setCrs(QString());  // the field emptied: the sheet zone's default
    return true;
  }
  // Cancel, or closing the box, returns false, so the dialog stays open on the name.
  return keep != nullptr && box.clickedButton() == keep;
}

void GridActions::sheetByName() {
  QDialog dialog(window_);
  dialog.setObjectName(QStringLiteral("sheetByNameDialog"));
  dialog.setWindowTitle(tr("Sheet by its nomenclature"));
  auto* prompt = new QLabel(tr("Name of the sheet (M-34, M-34-37, M-34-37-А-а-1, …):"), &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("sheetNameEdit"));
  // Prefills the edit with the name of the sheet already placed, if there is one.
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
  // The dialog closes only when the CRS agrees (or the user settles the conflict) and the sheet is
  // placed. If the name is refused, its reason is shown and the name is selected for retyping. If
  // the user cancels the conflict box, the dialog simply stays open.
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog, edit, error] {
    if (!namedSheetAgrees(edit->text())) return;
    const Outcome<void> placed = placeNamedSheet(edit->text());
    if (placed) {
      dialog.accept();
      return;
    }
    error->setText(windowText(placed.failure()));
    error->show();
    edit->setFocus();
    edit->selectAll();
  });
  dialog.exec();
}

// The preview in the screen's largest free area beside the main form, where
// one holds it at its least size; else over the form, within the screen.
void GridActions::placePreview() {
  // Falls back to the primary screen; with no screen at all, the preview keeps its place and size.
  QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // Only the part of the form that lies on the screen counts.
  const QRect form = window_->frameGeometry().intersected(room);
  // 16 by 40 pixels are added for the window frame and the title bar; the same allowance is used
  // again below.
  const QSize least = preview_->minimumSize() + QSize(16, 40);  // with the window's frame
  QRect best;
  if (!form.isEmpty()) {
    // These are the four bands of the screen to the left of, right of, above and below the form,
    // each spanning the whole screen along the other axis.
    const QRect sides[] = {QRect(QPoint(room.left(), room.top()), QPoint(form.left() - 1, room.bottom())),
                           QRect(QPoint(form.right() + 1, room.top()), QPoint(room.right(), room.bottom())),
                           QRect(QPoint(room.left(), room.top()), QPoint(room.right(), form.top() - 1)),
                           QRect(QPoint(room.left(), form.bottom() + 1), QPoint(room.right(), room.bottom()))};
    // Keeps the largest band by area among those that fit the least size. qint64 keeps the area
    // products from overflowing int.
    for (const QRect& side : sides) {
      if (side.width() >= least.width() && side.height() >= least.height() &&
          qint64(side.width()) * side.height() > qint64(best.width()) * best.height()) {
        best = side;
      }
    }
  }
  // If no band fits, or the form is off the screen, the whole screen is used.
  if (best.isEmpty()) best = room;
  const QSize frameExtra(16, 40);
  // The preferred size is 1000 by 760. It shrinks to the band less the frame, never goes below the
  // preview's minimum size, and never exceeds the screen.
  const QSize size = QSize(1000, 760)
                         .boundedTo(best.size() - frameExtra)
                         .expandedTo(preview_->minimumSize())
                         .boundedTo(room.size());
  preview_->resize(size);
  // The preview is centred in the band. When it is larger than the band, it is placed at the
  // band's top left corner.
  preview_->move(best.left() + std::max(0, (best.width() - size.width() - frameExtra.width()) / 2),
                 best.top() + std::max(0, (best.height() - size.height() - frameExtra.height()) / 2));
}

void GridActions::showGrid() {
  // There is no preview without a run.
  if (document_->empty()) return;
  // The preview is made and wired once; later calls only show it and raise it again.
  if (!preview_) {
    // A text refused in the field goes with the preview that held it: a new
    // one shows the CRS in use.
    document_->forgetRefusedCrs();
    preview_ = new GridPreview(window_);
    connect(preview_, &GridPreview::crsEdited, this, &GridActions::setCrs);
    connect(preview_, &GridPreview::modelChosen, document_, &ChartDocument::setModel);
    connect(preview_, &GridPreview::printRequested, this, &GridActions::printOverlay);
    // When the preview is destroyed, the document forgets the refused CRS text, so a new preview
    // starts from the CRS in use.
    connect(preview_, &QObject::destroyed, document_, &ChartDocument::forgetRefusedCrs);
    preview_->watch(document_);
    placePreview();
    // previewMade, when set, is given the new preview once it is placed.
    if (previewMade) previewMade(preview_);
  }
  preview_->show();
  preview_->raise();
}

Outcome<std::shared_ptr<const geometry::Chart>> GridActions::trueChart() {
  // Asked for now (a file): the computation under way is awaited.
  const bool waiting = !document_->empty() && !document_->trueKnown();
  if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
  Outcome<std::shared_ptr<const geometry::Chart>> runs = document_->trueChart();
  if (waiting) QApplication::restoreOverrideCursor();
  return runs;
}

Outcome<std::shared_ptr<const geometry::Chart>> GridActions::drawnChart(Model model,
                                                                        output::OverlayOptions& options) {
  std::shared_ptr<const geometry::Chart> chosen;
  // The plane chart is used as it is. Any other model needs the true chart, and a failure there is
  // returned as it is.
  if (model == Model::Plane) {
    chosen = document_->chart();
  } else {
    Outcome<std::shared_ptr<const geometry::Chart>> found = trueChart();
    if (!found) return found;
    chosen = *found;
  }
  // A missing or empty chart fails with NoRunToPrint.
  if (!chosen || chosen->pairs.empty()) return Failure(FailureCode::NoRunToPrint);
  options.legend = document_->legendNotes(true);
  // Both is reduced to Ellipsoid here; printOverlayTo sets Both again after this call.
  options.legend.model = model == Model::Plane ? Model::Plane : Model::Ellipsoid;
  options.legend.pairs = output::legendPairs(*chosen);
  options.otherPairs.clear();
  // Pair 0 is the lattice the caller draws. The other pairs go into options with their colours,
  // pointing into chosen, which the returned pointer keeps alive.
  for (std::size_t n = 1; n < chosen->pairs.size(); ++n) {
    options.otherPairs.push_back({&chosen->pairs[n].lattice, chosen->pairs[n].colour});
  }
  return chosen;
}

void GridActions::save(output::FileKind kind, const QString& caption, const QString& filter) {
  const std::shared_ptr<const geometry::Chart> runs = document_->chart();
  // Without a chart no dialog opens.
  if (!runs) return;
  // Set before askSavePath so that the suggested name carries this kind's word and extension.
  pendingKind_ = kind;
  // Every file says where it lies or names its CRS: none is written through
  // another CRS than the field shows.
  if (const std::optional<Failure> refused = document_->crsFieldRefusal()) {
    showErrorBox(window_, windowText(*refused));
    return;
  }
  // A sheet that cannot be exported is told before a file is asked for.
  if (Outcome<void> refusal = output::exportRefusal(kind, runs->pairs.front().lattice.values); !refusal) {
    showErrorBox(window_, windowText(refusal.failure()));
    return;
  }
  const QString path = askSavePath(caption, filter);
  if (path.isEmpty()) return;
  // Written as a lambda so that every failure below ends in the one error box after it.
  const Outcome<void> written = [&]() -> Outcome<void> {
    // The points gain latitude and longitude where the sheet's place is known.
    const Outcome<const geodesy::Placement*> place = document_->place();
    // A place that is not known gives a null pointer. The tools carry the overlay drawing, the
    // place, and the legend notes.
    output::ExportTools tools{
        &output::overlayDrawing(), place ? *place : nullptr, {document_->legendNotes(true), {}, {}}};
    // The files hold the model the preview shows (the true one for both).
    std::shared_ptr<const geometry::Chart> chosen = runs;
    // Ellipsoid and Both both export the true chart together with its lines.
    if (document_->model() != Model::Plane) {
      Outcome<std::shared_ptr<const geometry::Chart>> found = trueChart();
      if (!found) return found.failure();
      chosen = *found;
      tools.lines = document_->trueLines();
    }
    // A kind that needs ground coordinates fails with the reason the place is unknown. This
    // happens only after a path has been chosen.
    if (output::needsPlace(kind) && !place) return place.failure();
    tools.overlay.legend.pairs = output::legendPairs(*chosen);
    return output::exportFile(kind, *chosen, path.toStdString(), tools);
  }();
  if (!written) showErrorBox(window_, windowText(written.failure()));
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
  // The page size's name with the orientation in words, passed to printTiles.
  return layout.pageSize().name() + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral(", альбомная")
                                                                                    : QStringLiteral(", книжная"));
}

}  // namespace

Outcome<output::Printed> GridActions::printOverlayTo(QPrinter& printer, int pageLimit,
                                                     const std::function<bool(int, int)>& progress) {
  output::OverlayOptions options;
  // Both models print as the preview shows them: the plane chart, the true
  // lines dashed over it.
  const Model shown = document_->model();
  std::vector<plot::PairLayer> over;
  std::shared_ptr<const geometry::Chart> trueLines;  // held while printed
  if (shown == Model::Both) {
    Outcome<std::shared_ptr<const geometry::Chart>> found = trueChart();
    if (!found) return found.failure();
    trueLines = *found;
    // Each true pair gets its own colour; the last argument tells the layer whether several pairs
    // are shown.
    for (const geometry::ChartPair& pair : trueLines->pairs) {
      over.push_back(plot::trueOverPlaneLayer(&pair.lattice, QColor(QString::fromStdString(pair.colour)),
                                              trueLines->pairs.size() > 1));
    }
  }
  const Outcome<std::shared_ptr<const geometry::Chart>> chosen = drawnChart(
      shown == Model::Both ? Model::Plane : shown, options);
  if (!chosen) return chosen.failure();
  if (shown == Model::Both) options.legend.model = Model::Both;
  // A pageLimit of 0 means no limit; otherwise the first page past the limit stops the print.
  // progress can also stop it by returning false.
  const auto limited = [&](int page, int pages) {
    if (pageLimit > 0 && page > pageLimit) return false;
    return !progress || progress(page, pages);
  };
  return output::printTiles(
      printer, (*chosen)->pairs.front().lattice, options, paperText(printer),
      pageLimit > 0 || progress ? std::function<bool(int, int)>(limited) : std::function<bool(int, int)>(), over);
}

QString GridActions::askPdfPath() {
  pendingKind_ = output::FileKind::OverlayPdf;
  return askSavePath(tr("Print the overlay to PDF"), QStringLiteral("PDF (*.pdf)"));
}

QString GridActions::stoppedPrintText(const QString& path) {
  return tr("The print was stopped: nothing was written to %1, and a file of that name is left as it was.")
      .arg(QString::fromStdString(numeric::shownText(path.toStdString())));
}

namespace {

// The print's temporary file could not be made or read again: in Qt's words.
Failure unwritable(const QString& path, const QFile& pages) {
  return output::cannotWrite(
      path.toStdString(), Failure(FailureCode::SystemOther, {Quoted::message(pages.errorString().toStdString())}));
}

}  // namespace

Outcome<output::Printed> GridActions::printOverlayToPdf(QPrinter& printer, const QString& path,
                                                        const std::function<bool(int, int)>& progress) {
  // The pages go to a temporary file beside the target (short-named, so that
  // any name the folder holds can be printed to), removed unless complete.
  QTemporaryFile pages(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".hypergrid-print-XXXXXX")));
  // Opened only to create the file, then closed so the printer can write to it by name.
  if (!pages.open()) return unwritable(path, pages);
  pages.close();
  const QString chosen = printer.outputFileName();
  // The printer's own output name is put back right after printing, whatever the outcome.
  printer.setOutputFileName(pages.fileName());
  // A limit of 0: every page is printed unless progress stops it.
  const Outcome<output::Printed> printed = printOverlayTo(printer, 0, progress);
  printer.setOutputFileName(chosen);
  // A failed or stopped print leaves the target untouched, and the temporary file is removed.
  if (!printed || printed->stopped()) return printed;
  // Complete: the file of that name becomes the whole print, through the one
  // safe writer (a link stays a link, a device is written in place).
  if (!pages.open()) return unwritable(path, pages);
  // The whole PDF is read into memory and written to the target in one call.
  const QByteArray bytes = pages.readAll();
  pages.close();
  if (const Outcome<void> written = output::writeFile(
          path.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
      !written) {
    return written.failure();
  }
  return printed;
}

int GridActions::printPages(const QPrinter& printer) {
  output::OverlayOptions options;
  const Model shown = document_->model();
  const Outcome<std::shared_ptr<const geometry::Chart>> chosen = drawnChart(
      shown == Model::Both ? Model::Plane : shown, options);
  // Gives 0 when no chart can be drawn or the count fails, so confirmLongPrint does not ask.
  if (!chosen) return 0;
  const Outcome<int> pages = output::printPages(printer, (*chosen)->pairs.front().lattice.values, options.legend);
  return pages ? *pages : 0;
}

bool GridActions::confirmLongPrint(const QPrinter& printer) {
  const int pages = printPages(printer);
  // Asked once per print: again only when the paper now takes more pages
  // than the user agreed to.
  if (pages <= kAskPages || pages <= agreedPages_) return true;
  if (!confirm(tr("The overlay will take %n sheet(s) of %1: the assembly sheet and the tiles. Print them all?",
                  nullptr, pages)
                   .arg(printer.pageLayout().pageSize().name()))) {
    return false;
  }
  // Remembered so that a later paper change asks again only if it needs more pages.
  agreedPages_ = pages;
  return true;
}

void GridActions::printOverlay() {
  const std::shared_ptr<const geometry::Chart> runs = document_->chart();
  if (!runs) return;
  // The lattice of the last run added; at() checks the index.
  const geometry::Lattice* run = &runs->pairs.at(document_->lastRun()).lattice;
  if (const std::optional<Failure> refused = document_->crsFieldRefusal()) {
    showErrorBox(window_, windowText(*refused));
    return;
  }
  // A sheet that cannot be drawn is told before any dialog.
  if (const Outcome<void> refusal = output::exportRefusal(output::FileKind::OverlaySvg, run->values); !refusal) {
    showErrorBox(window_, windowText(refusal.failure()));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The name a PDF printer suggests.
  printer.setDocName(QFileInfo(suggestedName(output::FileKind::OverlayPdf, document_->model())).completeBaseName());
  // Reset so that each new print is asked about afresh.
  agreedPages_ = 0;
  if (!confirmLongPrint(printer)) return;
  // The preview is shown over this printer.
  showPrintPreview(printer);
}

}  // namespace hg::app
