#include "app/grid_actions.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>

#include "app/error_report.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/overlay.h"
#include "output/print.h"

namespace hg::app {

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
    return QFileDialog::getSaveFileName(window_, caption, QString(), filter);
  };
  showPrintPreview = [this](QPrinter& printer) {
    QPrintPreviewDialog dialog(&printer, window_);
    dialog.setWindowTitle(QStringLiteral("Печать накладки"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
      const QString error = printOverlayOn(*target);
      if (error.isEmpty()) return;
      // The preview shows why nothing is printed on this paper.
      QPainter painter(target);
      QFont font = painter.font();
      font.setPointSizeF(12);
      painter.setFont(font);
      painter.drawText(QRectF(0, 0, painter.device()->width(), painter.device()->height()),
                       Qt::AlignCenter | Qt::TextWordWrap, error);
    });
    dialog.exec();
  };
  crsText_ = QSettings().value(QStringLiteral("grid/crs")).toString();
  createMenu();
}

// The lists' context menu, in the window's language. Copy works on what the
// lists show; the rest on the last completed run.
void GridActions::createMenu() {
  auto action = [this](const char* name, const QString& text, void (GridActions::*slot)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QAction* copy = action("actionCopy", QStringLiteral("Копировать"), &GridActions::copyPoints);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  runActions_ = {
      action("actionSaveCsv", QStringLiteral("Сохранить точки в CSV…"), &GridActions::savePointsCsv),
      action("actionShowGrid", QStringLiteral("Показать сетку"), &GridActions::showGrid),
      action("actionSavePdf", QStringLiteral("Сохранить накладку в PDF…"), &GridActions::saveOverlayPdf),
      action("actionSaveSvg", QStringLiteral("Сохранить накладку в SVG…"), &GridActions::saveOverlaySvg),
      action("actionPrint", QStringLiteral("Печать накладки…"), &GridActions::printOverlay),
      action("actionSaveGeoJson", QStringLiteral("Сохранить линии в GeoJSON…"),
             &GridActions::saveLinesGeoJson),
      action("actionSaveKml", QStringLiteral("Сохранить линии в KML…"), &GridActions::saveLinesKml),
      action("actionSaveShapefile", QStringLiteral("Сохранить линии в Shapefile…"),
             &GridActions::saveLinesShapefile),
      action("actionClearChart", QStringLiteral("Очистить карту"), &GridActions::clearChart),
  };
  for (QAction* a : runActions_) a->setEnabled(false);

  for (QListView* list : {north_, east_}) {
    list->addAction(copy);  // for its shortcut
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, copy](const QPoint& pos) {
      menuList_ = list;
      QMenu menu(window_);
      menu.addAction(copy);
      menu.addSeparator();
      menu.addActions(runActions_);
      menu.exec(list->viewport()->mapToGlobal(pos));
    });
  }
}

void GridActions::setLastRun(std::shared_ptr<geometry::Lattice> run) {
  lastRun_ = geometry::addRun(chart_, std::move(*run));
  chartTraced_ = false;
  placeKnown_ = false;
  trueKnown_ = false;
  for (QAction* a : runActions_) a->setEnabled(true);
  if (preview_ && preview_->isVisible()) {  // keep it current
    preview_->setLattice(*lastRun());
    showOtherPairs();
    showCrs();
    setModel(model_);
  }
}

void GridActions::clearChart() {
  chart_ = {};
  trueKnown_ = false;
  for (QAction* a : runActions_) a->setEnabled(false);
  if (preview_) preview_->close();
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
      if (preview_) preview_->setCrs(text, QString::fromStdString(refused));
      return;
    }
  }
  crsText_ = text;
  QSettings().setValue(QStringLiteral("grid/crs"), crsText_);
  placeKnown_ = false;
  trueKnown_ = false;
  showCrs();
}

void GridActions::showOtherPairs() {
  if (!preview_) return;
  std::vector<std::pair<geometry::Lattice, QColor>> others;
  if (const geometry::Chart* runs = chart()) {
    for (std::size_t n = 0; n < runs->pairs.size(); ++n) {
      if (n != lastRun_) others.emplace_back(runs->pairs[n].lattice, QColor(QString::fromStdString(runs->pairs[n].colour)));
    }
  }
  preview_->setOtherPairs(std::move(others));
}

void GridActions::setModel(Model model) {
  model_ = model;
  if (preview_) {
    preview_->setTrueLattice(model == Model::Plane ? nullptr : trueLatticeOfLastRun(), model != Model::Ellipsoid);
    preview_->setModelStatus(modelStatus());
  }
}

const geometry::Chart* GridActions::trueChart(std::string& error) {
  if (!chart()) return nullptr;
  if (!trueKnown_) {
    trueKnown_ = true;
    trueChart_.reset();
    trueLines_.clear();
    largestDifference_.reset();
    trueError_.clear();
    const geodesy::SheetPlace* sheet = place(trueError_);
    if (sheet) {
      try {
        geometry::Chart chart;
        chart.namedPairs = chart_.namedPairs;
        for (const geometry::ChartPair& pair : chart_.pairs) {
          geodesy::TrueRun run = geodesy::runTrueModel(pair.lattice.values, *sheet, true);
          run.lattice.entries = pair.lattice.entries;
          if (!largestDifference_ || run.comparison->largest.metres > largestDifference_->metres) {
            largestDifference_ = run.comparison->largest;
          }
          chart.pairs.push_back({pair.name, pair.colour, std::move(run.lattice)});
          trueLines_.push_back(std::move(run.lines));
        }
        trueChart_ = std::move(chart);
      } catch (const std::exception& failure) {
        trueError_ = failure.what();
      }
    }
  }
  error = trueError_;
  return trueChart_ ? &*trueChart_ : nullptr;
}

const geometry::Lattice* GridActions::trueLatticeOfLastRun() {
  std::string error;
  const geometry::Chart* runs = trueChart(error);
  return runs ? &runs->pairs.at(lastRun_).lattice : nullptr;
}

QString GridActions::modelStatus() {
  if (model_ == Model::Plane) return {};
  std::string error;
  if (!trueChart(error)) return QString::fromStdString(numeric::shownMessage(error));
  if (!largestDifference_) return {};
  return QStringLiteral("Наибольшее расхождение плоской и истинной сетки: %1 мм на бумаге, %2 м на местности (линия %3)")
      .arg(largestDifference_->paperMm, 0, 'f', 2)
      .arg(largestDifference_->metres, 0, 'f', 1)
      .arg(QString::fromStdString(numeric::singleText(largestDifference_->G)));
}

void GridActions::showCrs() {
  if (!preview_) return;
  preview_->setNotes(legendNotes());
  std::string error;
  const geodesy::SheetPlace* sheet = place(error);
  if (!sheet) {
    preview_->setCrs(crsText_, QString::fromStdString(error));
    return;
  }
  const geodesy::SheetCrs& crs = sheet->crs();
  const std::string id = crs.identifier();
  QString description = QString::fromStdString(crs.name()) +
                        (crsText_.isEmpty() ? QStringLiteral(" (по умолчанию для зоны)") : QString()) +
                        QStringLiteral("\nОбласть применения: ") + QString::fromStdString(crs.areaOfUseText()) +
                        QStringLiteral("\nПереход к WGS 84: ") + QString::fromStdString(crs.transformationName());
  if (const auto accuracy = crs.transformationAccuracy()) {
    description += QStringLiteral(" (точность %1 м)").arg(*accuracy);
  }
  preview_->setCrs(crsText_.isEmpty() ? QString::fromStdString(id) : crsText_, description);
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

void GridActions::showGrid() {
  const geometry::Lattice* run = lastRun();
  if (!run) return;
  if (!preview_) {
    preview_ = new GridPreview(window_);
    connect(preview_, &GridPreview::crsEdited, this, &GridActions::setCrs);
    connect(preview_, &GridPreview::modelChosen, this, [this](int model) { setModel(static_cast<Model>(model)); });
    connect(preview_, &GridPreview::printRequested, this, &GridActions::printOverlay);
  }
  preview_->setLattice(*run);
  showOtherPairs();
  showCrs();
  setModel(model_);
  preview_->show();
  preview_->raise();
}

void GridActions::save(output::FileKind kind, const QString& caption, const QString& filter) {
  const geometry::Chart* runs = chart();
  if (!runs) return;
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
      error = output::exportFile(kind, *chosen, path.toStdString(), tools);
    }
  }
  if (!error.empty()) showErrorBox(window_, QString::fromStdString(error));
}

void GridActions::savePointsCsv() {
  save(output::FileKind::PointsCsv, QStringLiteral("Сохранить точки"), QStringLiteral("CSV (*.csv)"));
}

void GridActions::saveOverlayPdf() {
  save(output::FileKind::OverlayPdf, QStringLiteral("Сохранить накладку"), QStringLiteral("PDF (*.pdf)"));
}

output::LegendNotes GridActions::legendNotes() {
  output::LegendNotes notes;
  std::string error;
  if (const geodesy::SheetPlace* sheet = place(error)) {
    const std::string id = sheet->identifier();
    notes.crs = sheet->name() + (id.empty() ? "" : " (" + id + ")");
  }
  if (model_ != Model::Plane) notes.model = "эллипсоид";
  notes.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  notes.version = HYPERGRID_VERSION;
  return notes;
}

QString GridActions::printOverlayOn(QPrinter& printer) {
  const geometry::Lattice* run = model_ == Model::Plane ? lastRun() : trueLatticeOfLastRun();
  if (!run) return QStringLiteral("There is no completed run to print");
  const QPageLayout layout = printer.pageLayout();
  const QString paper = layout.pageSize().name() + (layout.orientation() == QPageLayout::Landscape
                                                         ? QStringLiteral(", альбомная")
                                                         : QStringLiteral(", книжная"));
  return QString::fromStdString(output::printTiles(printer, *run, legendNotes(), paper));
}

void GridActions::printOverlay() {
  const geometry::Lattice* run = lastRun();
  if (!run) return;
  // A sheet that cannot be drawn is told before any dialog.
  if (const std::string refusal = output::exportRefusal(output::FileKind::OverlaySvg, run->values);
      !refusal.empty()) {
    showErrorBox(window_, QString::fromStdString(refusal));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(output::overlayTitle(*run));
  showPrintPreview(printer);
}

void GridActions::saveOverlaySvg() {
  save(output::FileKind::OverlaySvg, QStringLiteral("Сохранить накладку"), QStringLiteral("SVG (*.svg)"));
}

void GridActions::saveLinesKml() {
  save(output::FileKind::Kml, QStringLiteral("Сохранить линии"), QStringLiteral("KML (*.kml)"));
}

void GridActions::saveLinesShapefile() {
  save(output::FileKind::Shapefile, QStringLiteral("Сохранить линии"), QStringLiteral("Shapefile (*.shp)"));
}

void GridActions::saveLinesGeoJson() {
  save(output::FileKind::GeoJson, QStringLiteral("Сохранить линии"),
       QStringLiteral("GeoJSON (*.geojson *.json)"));
}

}  // namespace hg::app
