// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/bevel_panel.h"
#include "app/error_report.h"
#include "app/failure_text.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "numeric/text.h"
#include "output/rendered_pdf.h"
#include "plot/lattice_painter.h"

using hg::app::BevelPanel;
using hg::app::LineListModel;
using hg::app::TForm1;
using hg::app::windowText;

namespace {

struct Control {
  const char* name;
  const char* kind;
  const char* parent;
  QRect geometry;
  QString text;
};

// The window's controls as laid out: kind, parent, left, top, width, height,
// caption or initial text.
const Control kLayout[] = {
    {"Panel1", "hg::app::BevelPanel", "Form1", {144, 32, 185, 177}, "Планшет"},
    {"Edit1", "QLineEdit", "Form1", {208, 5, 65, 21}, "5600000"},
    {"Edit2", "QLineEdit", "Form1", {210, 215, 65, 21}, "5530000"},
    {"Edit3", "QLineEdit", "Form1", {73, 32, 65, 21}, "4300000"},
    {"Edit4", "QLineEdit", "Form1", {335, 32, 65, 21}, "4400000"},
    {"Edit5", "QLineEdit", "Panel1", {64, 56, 65, 21}, "100000"},
    {"Panel2", "hg::app::BevelPanel", "Form1", {0, 241, 483, 67}, "Станции"},
    {"Edit6", "QLineEdit", "Panel2", {73, 8, 65, 21}, "5470000"},
    {"Edit7", "QLineEdit", "Panel2", {73, 35, 65, 21}, "4280000"},
    {"Edit8", "QLineEdit", "Panel2", {335, 8, 65, 21}, "5390000"},
    {"Edit9", "QLineEdit", "Panel2", {335, 35, 65, 21}, "4410000"},
    {"Button1", "QPushButton", "Panel1", {56, 96, 75, 25}, "Рассчет"},
    {"Label1", "QLabel", "Panel2", {40, 24, 14, 13}, "ВМ"},
    {"Label2", "QLabel", "Panel2", {298, 24, 17, 13}, "ВЩ"},
    {"Label3", "QLabel", "Panel1", {72, 37, 43, 13}, "масштаб"},
    {"Edit10", "QLineEdit", "Panel1", {64, 148, 65, 21}, "0.18"},
    {"Label4", "QLabel", "Panel1", {64, 129, 66, 13}, "длина волны"},
    {"ListBox1", "QListView", "Form1", {8, 59, 121, 176}, ""},
    {"ListBox2", "QListView", "Form1", {344, 59, 121, 176}, ""},
};

// The example chain's slaves: stations and wavelengths, each run in turn.
struct Slave {
  const char* x;
  const char* y;
  const char* wavelength;
};
const Slave kChain[] = {
    {"5390000", "4410000", "0.18"}, {"5640000", "4450000", "0.18"}, {"5500000", "4560000", "0.2"}};
const QColor kChainColours[] = {QColor("#d01c1c"), QColor("#1a8f2e"), QColor("#7b2f9e")};

// Pixels of an image within a small distance of a colour.
int pixelsOf(const QImage& image, const QColor& colour, const QRect& area) {
  int count = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
      const QRgb c = image.pixel(x, y);
      if (std::abs(qRed(c) - colour.red()) + std::abs(qGreen(c) - colour.green()) +
              std::abs(qBlue(c) - colour.blue()) <=
          30) {
        ++count;
      }
    }
  }
  return count;
}

QString textOf(QWidget* w) {
  if (auto* p = qobject_cast<BevelPanel*>(w)) return p->caption();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

struct BoxSeen {
  bool shown = false;
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::WindowModality modality = Qt::NonModal;
};

// Closes the next modal box once it shows, noting what it showed.
void closeNextBox(BoxSeen& seen) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {true, box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->windowModality()};
    box->accept();
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
}

// A plain QListView set up as the window sets up its lists, on the same
// model, delegate and parent, to hold the window's lists against. It covers
// the other list, so that both show in the window.
void setUpLike(QListView& reference, QListView& list, const QRect& place) {
  reference.setParent(list.parentWidget());
  reference.setGeometry(place);
  reference.setModel(list.model());
  reference.setItemDelegate(list.itemDelegate());
  reference.setUniformItemSizes(true);
  reference.setSelectionMode(QAbstractItemView::SingleSelection);
  reference.setEditTriggers(QAbstractItemView::NoEditTriggers);
  reference.setLayoutDirection(list.layoutDirection());
  reference.show();
}

QString barState(const QScrollBar* bar) {
  return QStringLiteral("visible %1 range %2..%3 page %4 single %5 value %6")
      .arg(bar->isVisible())
      .arg(bar->minimum())
      .arg(bar->maximum())
      .arg(bar->pageStep())
      .arg(bar->singleStep())
      .arg(bar->value());
}

// What the window shows of a widget, as painted so far.
QImage onScreen(QWidget& widget) {
  const QPoint at = widget.mapTo(widget.window(), QPoint());
  return widget.screen()
      ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
      .toImage();
}

// Everything the two views show or answer: scroll bars, viewport, row
// rectangles, the row under each point, and their pixels, in the window and
// drawn afresh.
void compareViews(QListView& reference, QListView& list, const char* when) {
  list.clearFocus();
  reference.clearFocus();
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();  // layouts, then paints
  const QByteArray what = QByteArray("after ") + when;
  const QImage shown = onScreen(list);
  QVERIFY(!shown.isNull());
  QVERIFY2(shown == onScreen(reference), (what + " in the window").constData());
  QCOMPARE(barState(list.verticalScrollBar()), barState(reference.verticalScrollBar()));
  QCOMPARE(barState(list.horizontalScrollBar()), barState(reference.horizontalScrollBar()));
  QCOMPARE(list.viewport()->geometry(), reference.viewport()->geometry());
  QAbstractItemModel* model = list.model();
  const int rows = model->rowCount();
  for (int row : {0, 1, rows / 2, rows - 2, rows - 1}) {
    const QModelIndex index = model->index(row, 0);
    QVERIFY2(list.visualRect(index) == reference.visualRect(index),
             (what + " row " + QByteArray::number(row)).constData());
  }
  const QSize area = list.viewport()->size();
  for (int y = -2; y < area.height() + 2; y += 3) {
    for (int x = -2; x < area.width() + 2; x += 17) {
      const QByteArray point = QByteArray::number(x) + "," + QByteArray::number(y);
      QVERIFY2(list.indexAt({x, y}) == reference.indexAt({x, y}), (what + " point " + point).constData());
    }
  }
  // Pixels without the focus, then each with it (the current row's frame).
  QVERIFY2(list.grab().toImage() == reference.grab().toImage(), what.constData());
  list.setFocus();
  QVERIFY(list.hasFocus());
  const QImage focused = list.grab().toImage();
  reference.setFocus();
  QVERIFY2(focused == reference.grab().toImage(), (what + " with the focus").constData());
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  template <typename T>
  T* find(TForm1& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
  }
  void click(TForm1& form) { QTest::mouseClick(find<QPushButton>(form, "Button1"), Qt::LeftButton); }
  // Runs the three pairs of the example chain.
  void runChain(TForm1& form) {
    for (const Slave& slave : kChain) {
      find<QLineEdit>(form, "Edit8")->setText(slave.x);
      find<QLineEdit>(form, "Edit9")->setText(slave.y);
      find<QLineEdit>(form, "Edit10")->setText(slave.wavelength);
      click(form);
    }
  }
  // Opens the preview of what the window has run.
  hg::app::GridPreview* showPreview(TForm1& form) {
    form.findChild<QAction*>("actionShowGrid")->trigger();
    return form.gridActions()->preview();
  }
  // Prints the window's overlay as a user's A4 printer with 5 mm margins
  // would, into the PDF `path`: the failure's text, or nothing when printed.
  QString printToA4Pdf(TForm1& form, QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    const auto done = form.gridActions()->printOverlayTo(printer);
    return done ? QString() : windowText(done.failure());
  }
  // Shows the window, runs its default sheet and opens the preview.
  hg::app::GridPreview* previewOfDefaultRun(TForm1& form) {
    form.show();
    click(form);
    return showPreview(form);
  }
  // Shows the window, runs the example chain and opens the preview.
  hg::app::GridPreview* previewOfChain(TForm1& form) {
    form.show();
    runChain(form);
    return showPreview(form);
  }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);  // settings of the tests' own
    hg::app::setUpApplication(*qApp);
    QSettings().remove("grid/crs");
  }

  // The preview names the sheet's CRS: the zone's default until the user names
  // another, which is remembered between launches; a CRS that cannot serve is
  // told and not taken.
  void previewNamesTheSheetsCrsAndRemembersIt() {
    TForm1 form;
    auto* preview = previewOfDefaultRun(form);
    auto* edit = preview->findChild<QLineEdit*>("crsEdit");
    auto* info = preview->findChild<QLabel*>("crsInfo");
    // The place is prepared in the background; the field names its CRS once known.
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QString("EPSG:3334"), 30000);
    QVERIFY2(info->text().startsWith("Pulkovo 1942(58) / Gauss-Kruger zone 4 (по умолчанию для зоны)"),
             qPrintable(info->text()));
    // The default sheet lies in the box of the Czech and Slovak transformation too, 1.4 m
    // from Poland's, which claims 1 m: the panel says so.
    QVERIFY2(info->text().contains("Другое преобразование, Inverse of 6-degree Gauss-Kruger zone 4 + Pulkovo "
                                   "1942(83) to WGS 84 (5) системы EPSG:3836, помещает центр листа в 1.4 м"),
             qPrintable(info->text()));

    form.gridActions()->setCrs("EPSG:28404");
    QCOMPARE(QSettings().value("grid/crs").toString(), QString("EPSG:28404"));
    // The text was checked by placing the sheet through it: that place is shown at once.
    QVERIFY2(info->text().startsWith("Pulkovo 1942 / Gauss-Kruger zone 4 (введена в поле)\n"),
             qPrintable(info->text()));
    QVERIFY(!info->text().contains("Другое преобразование"));  // a CRS named is not doubted
    QCOMPARE(TForm1().gridActions()->document().crsText(), QString("EPSG:28404"));

    form.gridActions()->setCrs("EPSG:4326");  // geographic: refused
    QCOMPARE(QSettings().value("grid/crs").toString(), QString("EPSG:28404"));
    QCOMPARE(edit->text(), QString("EPSG:4326"));
    QVERIFY(!info->text().startsWith("Pulkovo"));
    QVERIFY(form.gridActions()->document().crsFieldRefusal());
    // A new preview shows the CRS in use again, and files may be written.
    preview->close();
    QTRY_VERIFY(!form.gridActions()->preview());
    QVERIFY(!form.gridActions()->document().crsFieldRefusal());
    form.findChild<QAction*>("actionShowGrid")->trigger();
    preview = form.gridActions()->preview();
    edit = preview->findChild<QLineEdit*>("crsEdit");
    QCOMPARE(edit->text(), QString("EPSG:28404"));
    form.gridActions()->setCrs("");
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QString("EPSG:3334"), 30000);
  }

  void layoutAsTheTableSays() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Рассчет гиперболической сетки"));
    QCOMPARE(form.size(), QSize(483, 308));
    QCOMPARE(form.backgroundRole(), QPalette::Button);
    for (const Control& c : kLayout) {
      QWidget* w = find<QWidget>(form, c.name);
      QVERIFY2(w, c.name);
      QCOMPARE(w->metaObject()->className(), c.kind);
      QCOMPARE(w->parentWidget()->objectName(), QString(c.parent));
      QCOMPARE(textOf(w), c.text);
      if (qobject_cast<QLabel*>(w)) {
        // A label may grow to the right so that no font clips its text.
        QCOMPARE(w->pos(), c.geometry.topLeft());
        QCOMPARE(w->height(), c.geometry.height());
        QVERIFY(w->width() >= c.geometry.width());
        QVERIFY2(w->fontMetrics().horizontalAdvance(c.text) <= w->width(), c.name);
      } else {
        QCOMPARE(w->geometry(), c.geometry);
      }
    }
    auto* button = find<QPushButton>(form, "Button1");
    QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8);
    QCOMPARE(QApplication::font().pixelSize(), 11);

    // Tab order: Panel1's Edit5, Button1, Edit10, then Edit1 to Edit4, Panel2's
    // Edit6 to Edit9, then the lists.
    const char* order[] = {"Edit5", "Button1", "Edit10", "Edit1", "Edit2",    "Edit3",   "Edit4",
                           "Edit6", "Edit7",   "Edit8",  "Edit9", "ListBox1", "ListBox2"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
      QWidget* w = find<QWidget>(form, order[i - 1])->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
      QCOMPARE(w->objectName(), QString(order[i]));
    }
    auto* list = find<QListView>(form, "ListBox1");
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
  }

  void defaultRunFillsBothListsPairwise() {
    TForm1 form;
    form.show();
    click(form);
    const QStringList north = form.list1()->lines(), east = form.list2()->lines();
    QCOMPARE(north.size(), 250);
    QCOMPARE(east.size(), 250);
    QCOMPARE(form.list1()->rowCount(), 250);  // all shown once the run ends
    QCOMPARE(north.front(), QString("3.833"));
    QCOMPARE(east.front(), QString("4.1415"));
    QCOMPARE(north.back(), QString("9.231"));
    QCOMPARE(east.back(), QString("99.6615"));
    QCOMPARE(find<BevelPanel>(form, "Panel1")->caption(), QString("Начальная 210"));
    QCOMPARE(find<BevelPanel>(form, "Panel2")->caption(), QString("Конечная 814"));
    auto* list = find<QListView>(form, "ListBox1");
    QCOMPARE(list->sizeHintForRow(0), 13);
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);

    click(form);
    QCOMPARE(form.list1()->rowCount(), 500);
    QCOMPARE(form.list2()->lines().mid(250), east);
  }

  void pressDuringARunNestsASecondRun() {
    TForm1 form;
    form.show();
    QTimer::singleShot(0, &form, [&] { click(form); });
    click(form);
    QCOMPARE(form.list1()->rowCount(), 500);
    QCOMPARE(form.list1()->lines().at(1), QString("3.833"));  // nested run after the first point
  }

  void badEntryShowsTheBoxAndChangesNothing() {
    TForm1 form;
    form.show();
    find<QLineEdit>(form, "Edit3")->setText("abc");
    BoxSeen seen;
    closeNextBox(seen);
    click(form);
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QString("'abc' is not a valid floating point value."));
    QCOMPARE(seen.title, hg::app::applicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(form.list1()->lineCount(), 0);
    QCOMPARE(find<BevelPanel>(form, "Panel1")->caption(), QString("Планшет"));
    QCOMPARE(find<BevelPanel>(form, "Panel2")->caption(), QString("Станции"));
  }

  void messagesAndTitles_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("fault") << "Invalid floating point operation"
                           << "Invalid floating point operation.";
    QTest::newRow("ends in full stop") << "Done."
                                       << "Done.";
    QTest::newRow("ends in blank") << "x "
                                   << "x ";
    QTest::newRow("ends in digit") << "line 5"
                                   << "line 5.";
    QTest::newRow("empty") << ""
                           << "";
    // Nothing that moves the cursor, clears or reorders what is shown; no
    // line over 1 000 characters.
    const QString fffd(QChar(0xfffd));
    QTest::newRow("escape") << QString("'1\x1b[2J' cannot be placed")
                            << QString("'1" + fffd + "[2J' cannot be placed.");
    QTest::newRow("bidi and separators")
        << QString::fromUtf8("a\u202eb\u2066c\u2028d\u200fe\re\tf")
        << "a" + fffd + "b" + fffd + "c" + fffd + "d" + fffd + "e" + fffd + "e" + fffd + "f.";
    QTest::newRow("lines kept, each cut")
        << QString(1500, u'x') + "\n" + QString(3, u'y') + "\n" + QString(999, u'z')
        << QString(1000, u'x') + QChar(0x2026) + "\n" + "yyy\n" + QString(999, u'z') + ".";
    const QString face = QString::fromUtf8("\U0001F600");  // one character of two UTF-16 units
    QString faces;
    for (int i = 0; i < 1001; ++i) faces += face;
    QTest::newRow("never inside a character") << faces << faces.left(2000) + QChar(0x2026);
  }
  void messagesAndTitles() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(hg::app::errorBoxText(in), out);
  }
  void titleFromExecutableName() {
    QCOMPARE(hg::app::applicationTitle("/usr/bin/hypergrid"), QString("Hypergrid"));
    QCOMPARE(hg::app::applicationTitle("C:/Programs/GRID.EXE"), QString("Grid"));
    QCOMPARE(hg::app::applicationTitle("/opt/hyper.grid.bin"), QString("Hyper"));
  }

  void closingDuringARunWaitsForItsEnd() {
    TForm1 form;
    form.show();
    QTimer::singleShot(0, &form, [&] {
      QVERIFY(form.running());
      QVERIFY(!form.close());
      QVERIFY(form.isVisible());
    });
    click(form);
    QCOMPARE(form.list1()->rowCount(), 250);
    QVERIFY(!form.isVisible());
  }

  void panel2FollowsTheBottomEdge() {
    TForm1 form;
    form.show();
    form.resize(700, 500);
    QCoreApplication::processEvents();
    auto* panel2 = find<BevelPanel>(form, "Panel2");
    QCOMPARE(panel2->geometry(), QRect(0, 433, 700, 67));
    QCOMPARE(find<QWidget>(form, "ListBox2")->geometry(), QRect(344, 59, 121, 176));
    form.resize(300, 250);
    QCoreApplication::processEvents();
    QCOMPARE(panel2->geometry(), QRect(0, 183, 300, 67));
  }

  void listMenuOffersTheActionsInRussian() {
    TForm1 form;
    form.show();
    QStringList seen;
    QTimer::singleShot(50, [&seen] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) {
          if (!a->isSeparator()) seen << a->text();
        }
        menu->close();
      }
    });
    emit find<QListView>(form, "ListBox2")->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(seen, QStringList({"Копировать", "Копировать всё", "Лист по номенклатуре…", "Сохранить точки в CSV…",
                                "Показать сетку", "Сохранить накладку в PDF…", "Сохранить накладку в SVG…",
                                "Печать накладки…", "Сохранить линии в GeoJSON…", "Сохранить линии в KML…",
                                "Сохранить линии в Shapefile…", "Очистить карту"}));
  }

  // The list's menu and the preview's button print the last run on the
  // printer the user sets up; a PDF printer stands in for the dialog.
  void printingPutsTheOverlayOnAnyPrinterInTiles() {
    TForm1 form;
    form.show();
    auto* print = form.findChild<QAction*>("actionPrint");
    QVERIFY(!print->isEnabled());  // no run yet
    click(form);
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    int previews = 0;
    QString printed = "not printed";
    form.gridActions()->showPrintPreview = [&](QPrinter& printer) {
      ++previews;
      printed = printToA4Pdf(form, printer, path);
    };
    print->trigger();
    QCOMPARE(previews, 1);
    QCOMPARE(printed, QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The assembly sheet and 6 x 3 tiles of A4: the sheet with its margins
    // is about 103 cm x 74 cm, each tile shows 18.2 cm x 26.9 cm of it.
    const QString pdf = QString::fromLatin1(file.readAll());
    QCOMPARE(pdf.count(QRegularExpression(R"(/Type /Page\b)")), 19);
    QVERIFY(pdf.contains("/MediaBox [0 0 595"));

    showPreview(form)->findChild<QPushButton*>("printButton")->click();
    QCOMPARE(previews, 2);

    // A printable area too small for one overlap: told, nothing printed.
    QPrinter tiny(QPrinter::HighResolution);
    tiny.setOutputFormat(QPrinter::PdfFormat);
    tiny.setOutputFileName(dir.filePath("tiny.pdf"));
    tiny.setPageLayout(QPageLayout(QPageSize(QSizeF(40, 40), QPageSize::Millimeter), QPageLayout::Portrait,
                                   QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    const auto tinyPrint = form.gridActions()->printOverlayTo(tiny);
    QVERIFY(!tinyPrint);
    const QString refused = windowText(tinyPrint.failure());
    QVERIFY2(refused.startsWith("Область печати этой бумаги, 28 × 28 мм, слишком мала"), qPrintable(refused));
  }

  // A print to a PDF file is written whole or not at all: stopped, it leaves
  // an older file of that name as it was and no other file beside it, and
  // the window says that nothing was written.
  void aStoppedPrintToPdfWritesNothing() {
    TForm1 form;
    form.show();
    click(form);
    QTemporaryDir dir;
    const QString path = dir.filePath("overlay.pdf");
    const auto writeOlder = [&path] {
      QFile older(path);
      return older.open(QIODevice::WriteOnly) && older.write("older") == 5;
    };
    const auto content = [&path] {
      QFile file(path);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(writeOlder());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    int last = 0;
    const auto stopped = form.gridActions()->printOverlayToPdf(printer, path,
                                                               [&last](int page, int) { return (last = page) < 6; });
    QCOMPARE(last, 6);
    QVERIFY(stopped && stopped->stopped());
    QCOMPARE(stopped->stoppedAt, 6);
    const QString told = hg::app::GridActions::stoppedPrintText(path);
    QVERIFY2(told.contains("ничего не записано") && told.contains(path), qPrintable(told));
    QCOMPARE(content(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"overlay.pdf"});

    // Through the preview's print button, as the user prints: the progress
    // dialog's Stop, then the message in the window; the preview stays open.
    form.gridActions()->askSavePath = [&path](const QString&, const QString&) { return path; };
    BoxSeen shown;
    bool stopPressed = false, printed = false;
    auto* poll = new QTimer(&form);
    poll->setInterval(5);
    connect(poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        shown = {true, box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->windowModality()};
        box->accept();
        return;
      }
      auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
      if (!preview && modal) preview = qobject_cast<QPrintPreviewDialog*>(modal->parentWidget());
      if (!preview) return;
      if (auto* progress = preview->findChild<QProgressDialog*>()) {
        if (!stopPressed && progress->value() >= 2) {
          stopPressed = true;
          progress->cancel();
        }
      } else if (!printed) {
        printed = true;
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        for (QAction* action : preview->findChildren<QAction*>()) {
          if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
          }
        }
      } else if (shown.shown && modal == preview) {
        preview->reject();
        poll->stop();
      }
    });
    poll->start();
    form.findChild<QAction*>("actionPrint")->trigger();
    poll->stop();
    QVERIFY(stopPressed);
    QVERIFY2(shown.text.contains("Печать остановлена") && shown.text.contains("ничего не записано"),
             qPrintable(shown.text));
    QCOMPARE(shown.title, hg::app::boxTitle());
    QCOMPARE(content(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"overlay.pdf"});

    // Printed whole, it replaces the older file; a folder that cannot be
    // written fails with the reason and leaves nothing.
    const auto whole = form.gridActions()->printOverlayToPdf(printer, path);
    QVERIFY(whole && !whole->stopped());
    QCOMPARE(whole->pages, 19);
    QString error;
    QCOMPARE(hg::testing::pdfInfo(path, error).pages, 19);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"overlay.pdf"});
    const auto nowhere = form.gridActions()->printOverlayToPdf(printer, dir.filePath("no/such/folder.pdf"));
    QVERIFY(!nowhere);
    QVERIFY2(windowText(nowhere.failure()).contains("folder.pdf"), qPrintable(windowText(nowhere.failure())));
  }

  // Without a stand-in the action opens Qt's print preview with the pages.
  void printActionOpensThePrintPreview() {
    TForm1 form;
    form.show();
    click(form);
    int pages = 0;
    QTimer::singleShot(0, [&pages] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
      dialog->reject();
    });
    form.findChild<QAction*>("actionPrint")->trigger();
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
  }

  void listMenuActionsWriteTheLastCompletedRun() {
    TForm1 form;
    form.show();
    QTemporaryDir dir;
    QString next;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) {
      return next.isEmpty() ? QString() : dir.filePath(next);
    };
    auto* csv = form.findChild<QAction*>("actionSaveCsv");
    QVERIFY(!csv->isEnabled());  // no run yet
    click(form);
    find<QLineEdit>(form, "Edit10")->setText("0");  // a failed run changes nothing
    BoxSeen seen;
    closeNextBox(seen);
    click(form);
    QVERIFY(seen.shown);

    const std::pair<const char*, const char*> files[] = {{"actionSaveCsv", "points.csv"},
                                                         {"actionSavePdf", "overlay.pdf"},
                                                         {"actionSaveSvg", "overlay.svg"},
                                                         {"actionSaveGeoJson", "lines.geojson"}};
    for (const auto& [action, name] : files) {
      next = name;
      form.findChild<QAction*>(action)->trigger();
      QFile file(dir.filePath(name));
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      QVERIFY(file.size() > 1000);
    }
    QFile points(dir.filePath("points.csv"));
    QVERIFY(points.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(points.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 251);
    // The sheet's place is known (the default CRS of zone 4): latitude and
    // longitude follow the listed offsets.
    QCOMPARE(rows[0], QString("line,north_cm,east_cm,lat,lon"));
    QCOMPARE(rows[1], QString("235,3.833,4.1415,49.9036680,18.2717632"));
    QVERIFY(rows[250].startsWith("785,9.231,99.6615,"));

    form.findChild<QAction*>("actionShowGrid")->trigger();
    QVERIFY(form.gridActions()->preview() && form.gridActions()->preview()->isVisible());
    QCOMPARE(form.gridActions()->preview()->lattice().lines.size(), std::size_t(25));
    find<QLineEdit>(form, "Edit10")->setText("0.36");  // the open preview follows the next run
    click(form);
    QCOMPARE(form.gridActions()->preview()->lattice().values.W, 0.36f);

    next.clear();  // a cancelled dialog writes nothing
    form.findChild<QAction*>("actionSaveCsv")->trigger();
  }

  // Every export to a target it cannot write: the box gives the reason in the
  // window's language, wholly, and an existing file stays as it was.
  void failedSavesShowTheReasonAndKeepTheOldFile() {
    TForm1 form;
    form.show();
    click(form);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0644) == 0);
    const QString kept = dir.filePath("kept");
    QString target;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return target; };
    struct Target {
      QString path, reason;
    };
    std::vector<Target> targets = {{"/dev/full", "на устройстве не осталось места"},
                                   {dir.filePath("fifo"), "его не читает ни одна программа"},
                                   {dir.filePath("missing/x"), "нет такого файла или папки"},
                                   {dir.filePath("folder"), "это папка"}};
    // A folder without write permission stops everyone but the superuser.
    if (::geteuid() != 0) targets.push_back({dir.filePath("locked/x"), "доступ запрещён"});
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    for (const char* action : {"actionSaveCsv", "actionSavePdf", "actionSaveSvg", "actionSaveGeoJson"}) {
      target = kept;
      form.findChild<QAction*>(action)->trigger();
      QFile file(kept);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray old = file.readAll();
      file.close();
      for (const auto& [path, reason] : targets) {
        target = path;
        BoxSeen seen;
        closeNextBox(seen);
        form.findChild<QAction*>(action)->trigger();
        QVERIFY2(seen.shown, action);
        QCOMPARE(seen.text, QString("Не удалось записать %1: %2.").arg(path, reason));
        QVERIFY2(!QString(seen.text).remove(path).contains(latinWord), qPrintable(seen.text));
      }
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), old);
    }
  }

  // The preview shows the true lattice beside the plane one and says how far
  // apart they lie; the files then hold the true one and say so.
  void previewShowsTheTrueLatticeAndTheFilesFollow() {
    TForm1 form;
    auto* preview = previewOfDefaultRun(form);
    auto* status = preview->findChild<QLabel*>("modelStatus");
    QVERIFY(status->text().isEmpty());
    preview->findChild<QComboBox*>("modelChoice")->setCurrentIndex(2);  // both
    QCOMPARE(form.gridActions()->document().model(), hg::app::GridActions::Model::Both);
    // Computed in the background: the window tells so meanwhile.
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().contains("1.07 мм на бумаге") && status->text().contains("линия 660"),
                              qPrintable(status->text()), 20000);

    QTemporaryDir dir;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath("true.geojson"); };
    form.findChild<QAction*>("actionSaveGeoJson")->trigger();
    QFile file(dir.filePath("true.geojson"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"model\":\"ellipsoid\""));
    // The points table says its model in every row while it holds the true
    // points; the plane one is the lists' as it always was.
    const auto csvLines = [&](const QString& name) {
      form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath(name); };
      form.findChild<QAction*>("actionSaveCsv")->trigger();
      QFile csv(dir.filePath(name));
      return csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    const QStringList both = csvLines("both.csv");
    QVERIFY(both.size() > 100);
    QCOMPARE(both.front(), QString("model,line,north_cm,east_cm,lat,lon"));
    QVERIFY(
        std::all_of(both.begin() + 1, both.end(), [](const QString& row) { return row.startsWith("ellipsoid,"); }));
    preview->findChild<QComboBox*>("modelChoice")->setCurrentIndex(0);
    const QStringList plane = csvLines("plane.csv");
    QCOMPARE(plane.front(), QString("line,north_cm,east_cm,lat,lon"));
    QCOMPARE(plane.size(), form.list1()->rowCount() + 1);
  }

  // While the CRS field holds a text that cannot serve, no file is written
  // and nothing printed through the CRS used before: the box names the field.
  void exportsWaitForACrsFieldThatServes() {
    TForm1 form;
    auto* edit = previewOfDefaultRun(form)->findChild<QLineEdit*>("crsEdit");
    QTemporaryDir dir;
    QString name;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath(name); };
    int previews = 0;
    form.gridActions()->showPrintPreview = [&](QPrinter&) { ++previews; };
    for (const char* typed : {"EPSG:4326", "EPSG:99999999", "+proj=tmerc +ellps=nosuch"}) {
      edit->setText(typed);
      edit->setModified(true);  // as typed
      emit edit->editingFinished();
      for (const char* action : {"actionSaveGeoJson", "actionSaveCsv", "actionSavePdf", "actionPrint"}) {
        name = QString(action) + ".out";
        BoxSeen seen;
        closeNextBox(seen);
        form.findChild<QAction*>(action)->trigger();
        QTRY_VERIFY(seen.shown);
        QVERIFY2(seen.text.contains("Система координат") && seen.text.contains(typed), qPrintable(seen.text));
        QVERIFY2(!QFile::exists(dir.filePath(name)), action);
      }
    }
    QCOMPARE(previews, 0);
    edit->setText("EPSG:28404");  // one that serves
    edit->setModified(true);
    emit edit->editingFinished();
    name = "served.geojson";
    form.findChild<QAction*>("actionSaveGeoJson")->trigger();
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"crs\":\"EPSG:28404\""));
    form.gridActions()->setCrs("");
  }

  // A file asked for while the true lattice is computed waits for it and
  // holds it; the next run computes the true lattice again in the background.
  void aFileWaitsForTheTrueLatticeUnderWay() {
    TForm1 form;
    auto* preview = previewOfDefaultRun(form);
    preview->findChild<QComboBox*>("modelChoice")->setCurrentIndex(1);  // ellipsoid
    QVERIFY(form.gridActions()->document().computing());
    QTemporaryDir dir;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath("true.geojson"); };
    form.findChild<QAction*>("actionSaveGeoJson")->trigger();
    QVERIFY(!form.gridActions()->document().computing());
    QFile file(dir.filePath("true.geojson"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"model\":\"ellipsoid\""));

    find<QLineEdit>(form, "Edit10")->setText("0.19");
    click(form);
    QVERIFY(form.gridActions()->document().computing());
    auto* status = preview->findChild<QLabel*>("modelStatus");
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().contains("мм на бумаге"), qPrintable(status->text()), 20000);
    preview->findChild<QComboBox*>("modelChoice")->setCurrentIndex(0);
  }

  // With a CRS typed in the field, a named sheet of another zone (P-35-37,38 lies in zone
  // 5, EPSG:3334 is zone 4's grid) is said before it is placed; the sheet zone's default,
  // when taken, empties the field and puts the sheet in zone 5's digits. Kept, the CRS
  // places it in zone 4's.
  void sheetOfAnotherZoneThanTheTypedCrsIsSaid() {
    const struct {
      bool takeDefault;
      const char* west;
      const char* crs;
    } choices[] = {{true, "5346288", ""}, {false, "4651980", "EPSG:3334"}};
    for (const auto& choice : choices) {
      TForm1 form;
      form.show();
      form.gridActions()->setCrs("EPSG:3334");
      QString told;
      QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>("sheetNameEdit")->setText("P-35-37,38");
        QTimer::singleShot(0, &form, [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          QVERIFY(box && box->objectName() == "sheetCrsConflict");
          told = box->text();
          for (QAbstractButton* button : box->buttons()) {
            if (button->text() == (choice.takeDefault ? "По умолчанию для зоны 5" : "Оставить «EPSG:3334»"))
              button->click();
          }
        });
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      });
      form.findChild<QAction*>("actionSheetByName")->trigger();
      QVERIFY2(told.contains("зоне 5") && told.contains("зоны 4"), qPrintable(told));
      QCOMPARE(find<QLineEdit>(form, "Edit3")->text(), QString(choice.west));
      QCOMPARE(form.gridActions()->document().crsText(), QString(choice.crs));
    }
    QSettings().remove("grid/crs");
  }

  // A standard sheet named in the lists' menu fills the edges (whole metres
  // enclosing its frame in zone 4) and the scale, and its frame goes with the
  // runs for those edges until an edge is changed by hand; a wrong name is
  // refused in the dialog with the reason, the form left as it was.
  void sheetByNameFillsTheEdgesAndScale() {
    TForm1 form;
    form.show();
    const QStringList before = {find<QLineEdit>(form, "Edit1")->text(), find<QLineEdit>(form, "Edit5")->text()};
    struct Typed {
      const char* name;
      const char* refusal;  // empty for a name that is placed
    };
    const Typed typed[] = {{"M-34-145", "144"}, {"Z-99", ""}, {"  m-34-37 ", nullptr}};
    QStringList shownErrors;
    bool accepted = false;
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* edit = dialog->findChild<QLineEdit*>("sheetNameEdit");
      auto* error = dialog->findChild<QLabel*>("sheetNameError");
      auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      for (const Typed& t : typed) {
        edit->setText(QString::fromUtf8(t.name));
        ok->click();
        if (!t.refusal) break;
        QVERIFY(dialog->isVisible());
        QVERIFY(error->isVisibleTo(dialog));
        shownErrors << error->text();
        QCOMPARE(find<QLineEdit>(form, "Edit1")->text(), before[0]);
        QCOMPARE(find<QLineEdit>(form, "Edit5")->text(), before[1]);
      }
      accepted = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    });
    form.findChild<QAction*>("actionSheetByName")->trigger();
    QVERIFY(accepted);
    QCOMPARE(shownErrors.size(), 2);
    QVERIFY2(shownErrors[0].contains("144") && shownErrors[0].contains("145"), qPrintable(shownErrors[0]));
    QVERIFY2(!shownErrors[1].isEmpty(), "a wrong row letter is told");

    // M-34-37: 50°40′–51°00′ N, 18°00′–18°30′ E, in Pulkovo 1942(58) zone 4
    // (EPSG:3334), west of the zone's meridian: its corners by cs2cs are
    // NW 5656471.12 4289423.41, NE 5655161.20 4324514.42,
    // SW 5619399.06 4287917.08, SE 5618085.99 4323259.39.
    const char* const expected[] = {"5656472", "5618085", "4287917", "4324515", "100000"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(find<QLineEdit>(form, qPrintable(QString("Edit%1").arg(i + 1)))->text(), QString(expected[i]));
    }
    click(form);
    const auto chart = form.gridActions()->document().chart();
    QVERIFY(chart && chart->frame);
    QCOMPARE(QString::fromStdString(chart->frame->sheet.name), QString("M-34-37"));
    // The preview's legend and the GIS files name the sheet; the GeoJSON holds its frame.
    const QString legend = showPreview(form)->legend().join('\n');
    QVERIFY2(legend.contains("M-34-37"), qPrintable(legend));
    QTemporaryDir dir;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath("sheet.geojson"); };
    form.findChild<QAction*>("actionSaveGeoJson")->trigger();
    QFile file(dir.filePath("sheet.geojson"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    QVERIFY(json.contains("\"kind\":\"frame\"") && json.contains("\"sheet\":\"M-34-37\""));

    // The same value typed again keeps the frame; another forgets it, and the
    // next run has none.
    auto* north = find<QLineEdit>(form, "Edit1");
    north->selectAll();
    QTest::keyClicks(north, "5656472");
    QTest::keyClick(north, Qt::Key_Return);
    QVERIFY(form.gridActions()->document().namedFrame());
    QTest::keyClick(north, Qt::Key_Backspace);
    QTest::keyClicks(north, "9");
    QTest::keyClick(north, Qt::Key_Return);
    QVERIFY(!form.gridActions()->document().namedFrame());
    click(form);
    QVERIFY(form.gridActions()->document().chart() && !form.gridActions()->document().chart()->frame);
  }

  // The preview draws the 2drms contours of the first two pairs over a chart
  // when asked, named in its legend; over a single pair it cannot.
  void previewDrawsTheCoverageOfTwoPairs() {
    TForm1 one;
    auto* check = previewOfDefaultRun(one)->findChild<QCheckBox*>("coverageCheck");
    QVERIFY(!check->isEnabled());
    QVERIFY(check->toolTip().contains("двух пар"));

    TForm1 form;
    auto* preview = previewOfChain(form);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    check = preview->findChild<QCheckBox*>("coverageCheck");
    QVERIFY(check->isEnabled());
    const QRect frame = preview->frame().toAlignedRect();
    const QColor grey(0x20, 0x20, 0x20);
    QTRY_VERIFY(preview->settled());
    const int plain = pixelsOf(preview->grab().toImage(), grey, frame);
    check->setChecked(true);
    // Computed in the background: the window goes on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(preview->coverage() != nullptr, 30000);
    const auto* coverage = preview->coverage();
    QVERIFY(coverage && !coverage->contours.empty());
    QVERIFY(preview->legend().join('\n').contains("2drms"));
    QTRY_VERIFY(preview->settled());
    const int drawn = pixelsOf(preview->grab().toImage(), grey, preview->frame().toAlignedRect());
    QVERIFY2(drawn > plain + 100, qPrintable(QString("%1 -> %2").arg(plain).arg(drawn)));
    // A larger σ widens every contour's level.
    const double level = coverage->levels.front();
    preview->findChild<QDoubleSpinBox*>("sigmaBox")->setValue(0.05);
    QTRY_VERIFY_WITH_TIMEOUT(preview->coverage() && preview->coverage()->levels.front() > level, 30000);
    check->setChecked(false);
    QVERIFY(!preview->coverage());
  }

  // Runs for one sheet make one chart, a pair per slave; a run for another
  // sheet starts a new chart; clearing empties it.
  void runsForOneSheetMakeOneChart() {
    TForm1 form;
    form.show();
    for (const char* yb : {"4410000", "4450000", "4410000", "4560000"}) {  // the third repeats the first
      find<QLineEdit>(form, "Edit9")->setText(yb);
      click(form);
    }
    const auto chart = form.gridActions()->document().chart();
    QVERIFY(chart);
    QCOMPARE(chart->pairs.size(), std::size_t(3));
    QCOMPARE(QString::fromStdString(chart->pairs[2].name), QString("ВЩ3"));
    QCOMPARE(chart->pairs[2].lattice.values.Yb, 4560000.0f);
    find<QLineEdit>(form, "Edit5")->setText("50000");  // another sheet
    click(form);
    QCOMPARE(form.gridActions()->document().chart()->pairs.size(), std::size_t(1));
    form.findChild<QAction*>("actionClearChart")->trigger();
    QVERIFY(!form.gridActions()->document().chart());
    QVERIFY(!form.findChild<QAction*>("actionSaveCsv")->isEnabled());
  }

  void copyGivesTheSelectedRowOrAll() {
    TForm1 form;
    form.show();
    click(form);
    auto* copy = form.findChild<QAction*>("actionCopy");
    copy->trigger();
    const QStringList all = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(all.size(), 250);
    QCOMPARE(all.front(), QString("3.833\t4.1415"));

    auto* list = find<QListView>(form, "ListBox2");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keySequence(list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("14.9435\t2.4905\n"));
    // "Копировать всё" copies every row whatever is selected; Ctrl+A selects
    // every row, and a click one row again.
    form.findChild<QAction*>("actionCopyAll")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts), all);
    QTest::keySequence(list, QKeySequence::SelectAll);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 250);
    QTest::keySequence(list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts), all);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
  }

  void fullListRefusesALine() {
    TForm1 form;
    form.show();
    form.list2()->setCapacity(3);
    BoxSeen seen;
    closeNextBox(seen);
    click(form);
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QString("Unable to insert a line."));
    QCOMPARE(form.list1()->rowCount(), 4);  // what was appended stays
    QCOMPARE(form.list2()->rowCount(), 3);
    QCOMPARE(find<BevelPanel>(form, "Panel1")->caption(), QString("Планшет"));
  }

  // A list keeps its lines in fixed blocks; lines that run on from one block
  // into the next, or span several, read back whole.
  void listKeepsLinesAcrossItsBlocks() {
    LineListModel model;
    std::vector<std::string> kept;
    for (int row = 0; row < 9000; ++row) {
      kept.push_back(std::to_string(row) + std::string(std::size_t(row % 23), 'x') + "ё");
      if (row == 4000) kept.push_back(std::string(150'000, '7'));  // longer than a block
    }
    for (const std::string& line : kept) model.append(line);
    QCOMPARE(model.lineCount(), int(kept.size()));
    QCOMPARE(model.rowCount(), 0);  // nothing shown before the commit
    model.commit();
    QCOMPARE(model.rowCount(), int(kept.size()));
    const QStringList lines = model.lines();
    for (std::size_t row = 0; row < kept.size(); ++row) {
      QCOMPARE(lines[int(row)], QString::fromStdString(kept[row]));
    }
    QCOMPARE(model.data(model.index(4001)).toString().size(), 150'000);
  }

  // The lists draw and behave as a plain QListView on the same rows would:
  // scroll bars, rows, pixels, clicks and keyboard moves, also as rows arrive.
  void listsShowWhatAListViewShows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("empty") << 0 << "3.833" << false;
    QTest::newRow("a few") << 5 << "3.833" << false;
    QTest::newRow("one page") << 13 << "14.9435" << false;
    QTest::newRow("one more than a page") << 14 << "14.9435" << false;
    QTest::newRow("many") << 3000 << "99.6615" << false;
    QTest::newRow("wider than the list") << 40 << "1234567890.12345678" << false;
    QTest::newRow("right to left") << 40 << "1234567890.12345678" << true;
  }
  void listsShowWhatAListViewShows() {
    QFETCH(int, rows);
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    TForm1 form;
    auto* list = find<QListView>(form, "ListBox1");
    if (rightToLeft) list->setLayoutDirection(Qt::RightToLeft);
    QListView reference;
    setUpLike(reference, *list, find<QListView>(form, "ListBox2")->geometry());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto same = [&](const char* when) {
      compareViews(reference, *list, when);
      return !QTest::currentTestFailed();
    };
    const std::string line = text.toStdString();
    const auto append = [&](int count) {
      for (int row = 0; row < count; ++row) {
        // Every seventh row shorter: the last row's width sets every row's.
        form.list1()->append(row % 7 == 3 ? std::string("0.5") : line);
      }
      form.list1()->commit();
    };
    append(rows);
    if (!same("filling")) return;

    for (QScrollBar* bar : {list->verticalScrollBar(), reference.verticalScrollBar()}) {
      bar->setValue(bar->maximum() / 2);
    }
    if (!same("scrolling to the middle")) return;
    for (QListView* view : {list, &reference}) {
      view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
      view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    }
    if (!same("scrolling to the end")) return;
    append(9);  // rows arriving at the end while it shows
    if (!same("appending at the end")) return;

    const int keys[] = {Qt::Key_Home,   Qt::Key_Down, Qt::Key_Down,   Qt::Key_PageDown, Qt::Key_PageDown,
                        Qt::Key_Right,  Qt::Key_End,  Qt::Key_PageUp, Qt::Key_Up,       Qt::Key_Left,
                        Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Up};
    for (int key : keys) {
      QTest::keyClick(list, Qt::Key(key));
      QTest::keyClick(&reference, Qt::Key(key));
      QCOMPARE(list->currentIndex(), reference.currentIndex());
      QCOMPARE(list->verticalScrollBar()->value(), reference.verticalScrollBar()->value());
    }
    if (!same("keyboard moves")) return;

    for (const QPoint& at : {QPoint(5, 20), QPoint(60, 2), QPoint(30, 170), QPoint(117, 100)}) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseClick(reference.viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(list->currentIndex(), reference.currentIndex());
      QCOMPARE(list->selectionModel()->selectedIndexes(), reference.selectionModel()->selectedIndexes());
    }
    if (!same("clicks")) return;
  }

  // The preview opens within the screen's available area and draws the
  // chart's every pair at any size the window can take, the legend giving
  // way to the sheet.
  void previewDrawsTheChartAtEverySize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("800 x 500") << QSize(800, 500);
    QTest::newRow("1000 x 460") << QSize(1000, 460);
    QTest::newRow("600 x 700") << QSize(600, 700);
    QTest::newRow("least") << QSize(0, 0);
    QTest::newRow("wide and low") << QSize(1900, 400);
    QTest::newRow("1366 x 740") << QSize(1366, 740);
  }
  void previewDrawsTheChartAtEverySize() {
    QFETCH(QSize, size);
    TForm1 form;
    auto* preview = previewOfChain(form);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect screen = preview->screen()->availableGeometry();
    QVERIFY2(screen.contains(preview->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                  .arg(preview->x())
                                                                  .arg(preview->y())
                                                                  .arg(preview->width())
                                                                  .arg(preview->height())));
    preview->resize(size.expandedTo(preview->minimumSize()));
    QCoreApplication::processEvents();
    QTRY_VERIFY(preview->settled());
    const QImage image = preview->grab().toImage();
    const QRect frame = preview->frame().toAlignedRect();
    QVERIFY(!frame.isEmpty());
    QVERIFY(preview->rect().contains(frame));
    for (const QColor& colour : kChainColours) {
      QVERIFY2(pixelsOf(image, colour, frame) > 30, qPrintable(colour.name()));
    }
  }

  // The legend names the model drawn after each switch (the plane one while
  // the true one is computed in the background) and lists every pair with
  // its stations, wavelength and first and end lines as the captions give
  // them.
  void legendTellsTheModelDrawnAndEveryPair() {
    TForm1 form;
    auto* preview = previewOfChain(form);
    const auto chart = form.gridActions()->document().chart();
    for (std::size_t n = 0; n < 3; ++n) {
      const auto& v = chart->pairs[n].lattice.values;
      const QString line = QString("ВЩ%1: X %2, Y %3 м; волна %4 км; линии %5 – %6")
                               .arg(n + 1)
                               .arg(kChain[n].x, kChain[n].y, kChain[n].wavelength,
                                    QString::fromStdString(hg::numeric::singleText(v.Gmin)),
                                    QString::fromStdString(hg::numeric::singleText(v.Gmax)));
      QVERIFY2(preview->legend().contains(line), qPrintable(preview->legend().join('\n')));
    }
    auto* choice = preview->findChild<QComboBox*>("modelChoice");
    auto* status = preview->findChild<QLabel*>("modelStatus");
    const struct {
      int index;
      const char* model;
    } switches[] = {{1, "Модель: эллипсоид"},
                    {2, "Модель: плоскость и эллипсоид (пунктиром)"},
                    {0, "Модель: плоскость"},
                    {2, "Модель: плоскость и эллипсоид (пунктиром)"}};
    bool sawComputing = false;
    for (const auto& [index, model] : switches) {
      choice->setCurrentIndex(index);
      if (form.gridActions()->document().computing()) {
        sawComputing = true;
        QVERIFY(preview->legend().contains("Модель: плоскость"));  // what is drawn meanwhile
        QVERIFY(status->text().contains("считается"));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!form.gridActions()->document().computing(), 30000);
      QVERIFY2(preview->legend().contains(model), qPrintable(preview->legend().join('\n')));
      // The true lines' numbers too stay apart, each where its line runs.
      const std::vector<hg::plot::PlacedLabel> labels = preview->labels();
      QVERIFY(labels.size() > 30);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
          QVERIFY2(!labels[i].box.intersects(labels[j].box), qPrintable(labels[i].text + " / " + labels[j].text));
        }
      }
    }
    QVERIFY(sawComputing);
    // A new run cancels the computation of the chart as it was.
    choice->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!form.gridActions()->document().computing(), 30000);
    find<QLineEdit>(form, "Edit10")->setText("0.19");
    click(form);
    QVERIFY(form.gridActions()->document().computing());
    choice->setCurrentIndex(0);
    QVERIFY(!form.gridActions()->document().computing());
    QVERIFY(preview->legend().contains("Модель: плоскость"));
  }

  // The print of a chain draws every pair on the tiles; its suggested name is
  // Russian and names the chart.
  void printOfAChainDrawsEveryPairOnTheTiles() {
    TForm1 form;
    form.show();
    runChain(form);
    QTemporaryDir dir;
    const QString path = dir.filePath("chain.pdf");
    QString printed = "not printed", name;
    form.gridActions()->showPrintPreview = [&](QPrinter& printer) {
      name = printer.docName();
      printed = printToA4Pdf(form, printer, path);
    };
    form.findChild<QAction*>("actionPrint")->trigger();
    QCOMPARE(printed, QString());
    QCOMPARE(name, QString("накладка X5530000-5600000 Y4300000-4400000 3 пары плоскость"));
    int seen[3] = {0, 0, 0};
    for (int page = 2; page <= 19; ++page) {
      QString error;
      const QImage tile = hg::testing::renderPdf(path, page, 150, QRectF(0, 0, 210, 297), error);
      QVERIFY2(!tile.isNull(), qPrintable(error));
      for (int n = 0; n < 3; ++n) seen[n] += pixelsOf(tile, kChainColours[n], tile.rect());
    }
    for (int n = 0; n < 3; ++n) QVERIFY2(seen[n] > 500, qPrintable(QString::number(seen[n])));
    QString error;
    QVERIFY(hg::testing::pdfText(path, 2, error).contains("ВЩ3"));
  }

  // Printing from the print preview to a PDF asks for the file; cancelling
  // that returns to the preview, a file named gets every page of the chart.
  void cancellingThePrintReturnsToThePreview() {
    TForm1 form;
    form.show();
    runChain(form);
    QTemporaryDir dir;
    QString answer;
    int asked = 0;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) {
      ++asked;
      return answer;
    };
    bool openAfterCancel = false, closedAfterPrint = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);  // whatever printers the machine has
      dialog->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                   QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
      QAction* print = nullptr;
      for (QAction* a : dialog->findChildren<QAction*>()) {
        if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) print = a;
      }
      if (!print) return dialog->reject();
      print->trigger();
      openAfterCancel = dialog->isVisible();
      answer = dir.filePath("chain-print");
      print->trigger();
      closedAfterPrint = !dialog->isVisible();
      if (dialog->isVisible()) dialog->reject();
    });
    form.findChild<QAction*>("actionPrint")->trigger();
    QCOMPARE(asked, 2);
    QVERIFY(openAfterCancel);
    QVERIFY(closedAfterPrint);
    QString error;
    QCOMPARE(hg::testing::pdfInfo(dir.filePath("chain-print"), error).pages, 19);
  }

  // A CRS whose way to WGS 84 is only a ballpark (an ellipsoid without a
  // datum shift) is marked in red and said so; a proper one is not.
  void ballparkTransformationShowsRed() {
    TForm1 form;
    auto* info = previewOfDefaultRun(form)->findChild<QLabel*>("crsInfo");
    QVERIFY(!info->property("rough").toBool());
    form.gridActions()->setCrs(
        "+proj=tmerc +lat_0=0 +lon_0=21 +k=1 +x_0=4500000 +y_0=0 +ellps=krass +units=m +no_defs");
    QTRY_VERIFY2_WITH_TIMEOUT(info->property("rough").toBool(), qPrintable(info->text()), 30000);
    QVERIFY(info->styleSheet().contains("color"));
    form.gridActions()->setCrs("");
    QTRY_VERIFY_WITH_TIMEOUT(!info->property("rough").toBool() && info->text().startsWith("Pulkovo"), 30000);
  }

  // With both models chosen the print shows what the preview shows: the
  // plane lines and the true ones dashed over them, and its legend says so.
  void printOfBothModelsShowsBoth() {
    TForm1 form;
    form.show();
    click(form);
    form.gridActions()->document().setModel(hg::app::GridActions::Model::Both);
    QTemporaryDir dir;
    const QString path = dir.filePath("both.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    QVERIFY(form.gridActions()->printOverlayTo(printer));
    QString error;
    const QImage tile = hg::testing::renderPdf(path, 2, 100, QRectF(0, 0, 420, 297), error);
    QVERIFY2(!tile.isNull(), qPrintable(error));
    QVERIFY(pixelsOf(tile, hg::plot::kLineColour, tile.rect()) > 100);
    QVERIFY(pixelsOf(tile, hg::plot::kTrueLineColour, tile.rect()) > 100);
    bool legend = false;
    for (int page = 2; page <= hg::testing::pdfInfo(path, error).pages; ++page) {
      legend = legend || hg::testing::pdfText(path, page, error).contains("плоскость и эллипсоид (пунктиром)");
    }
    QVERIFY(legend);
    form.gridActions()->document().setModel(hg::app::GridActions::Model::Plane);
  }

  // A print of more than a hundred pages asks first; declined, nothing opens.
  void longPrintAsksFirst() {
    TForm1 form;
    form.show();
    find<QLineEdit>(form, "Edit5")->setText("25000");  // a sheet of 4 m x 2.8 m on paper
    click(form);
    QString question;
    int previews = 0;
    form.gridActions()->confirm = [&](const QString& text) {
      question = text;
      return false;
    };
    form.gridActions()->showPrintPreview = [&](QPrinter&) { ++previews; };
    form.findChild<QAction*>("actionPrint")->trigger();
    QVERIFY2(
        QRegularExpression("^Накладка займёт \\d{3,} лист(а|ов)? \\S+: сборочный лист").match(question).hasMatch(),
        qPrintable(question));
    QCOMPARE(previews, 0);
  }

  // A long print asks once: agreed before the preview, its print does not ask
  // again for as many pages; a paper that takes more asks anew.
  void longPrintAsksOnce() {
    TForm1 form;
    form.show();
    find<QLineEdit>(form, "Edit5")->setText("25000");
    click(form);
    int asked = 0;
    form.gridActions()->confirm = [&](const QString&) { return ++asked > 0; };
    bool printAgreed = false, smallerAsked = false;
    form.gridActions()->showPrintPreview = [&](QPrinter& printer) {
      printAgreed = form.gridActions()->confirmLongPrint(printer);  // the preview's print button
      QCOMPARE(asked, 1);
      printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                        QPageLayout::Millimeter));
      smallerAsked = form.gridActions()->confirmLongPrint(printer) && asked == 2;
    };
    form.findChild<QAction*>("actionPrint")->trigger();
    QVERIFY(printAgreed);
    QVERIFY(smallerAsked);
  }

  // Answering "Нет" to replacing a file returns to the save dialog, with the
  // name that was refused.
  void refusingToReplaceReturnsToTheDialog() {
    TForm1 form;
    form.show();
    click(form);
    QTemporaryDir dir;
    QFile existing(dir.filePath("points.csv"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QSettings().setValue("dialogs/folder", dir.path());
    int dialogs = 0, questions = 0;
    QStringList offered;
    form.gridActions()->confirm = [&](const QString&) {
      ++questions;
      return false;
    };
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      ++dialogs;
      offered << QFileInfo(dialog->selectedFiles().value(0)).fileName();
      if (dialogs == 1) {
        dialog->selectFile(dir.filePath("points"));  // typed without its extension
        QMetaObject::invokeMethod(dialog, "accept");
      } else {
        dialog->reject();
        poll.stop();
      }
    });
    poll.start();
    form.findChild<QAction*>("actionSaveCsv")->trigger();
    poll.stop();
    QCOMPARE(questions, 1);
    QCOMPARE(dialogs, 2);
    QCOMPARE(offered.value(1), QString("points.csv"));
  }

  // The save dialogs suggest a name from the chart, open in the folder used
  // last, and add the filter's extension to a name typed without one.
  void saveDialogsSuggestNamesAndExtensions() {
    TForm1 form;
    form.show();
    runChain(form);
    using hg::output::FileKind;
    const struct {
      FileKind kind;
      const char* name;
    } names[] = {{FileKind::OverlayPdf, "накладка X5530000-5600000 Y4300000-4400000 3 пары плоскость.pdf"},
                 {FileKind::PointsCsv, "точки X5530000-5600000 Y4300000-4400000 3 пары плоскость.csv"},
                 {FileKind::GeoJson, "линии X5530000-5600000 Y4300000-4400000 3 пары плоскость.geojson"}};
    for (const auto& [kind, name] : names) QCOMPARE(form.gridActions()->suggestedName(kind), QString(name));
    form.gridActions()->document().setModel(hg::app::GridActions::Model::Both);
    QVERIFY(form.gridActions()->suggestedName(FileKind::Kml).endsWith("3 пары эллипсоид.kml"));
    form.gridActions()->document().setModel(hg::app::GridActions::Model::Plane);

    const struct {
      const char *typed, *filter, *saved;
    } extensions[] = {{"dir/chain-noext", "SVG (*.svg)", "dir/chain-noext.svg"},
                      {"chain.SVG", "SVG (*.svg)", "chain.SVG"},
                      {"lines.json", "GeoJSON (*.geojson *.json)", "lines.json"},
                      {"lines", "GeoJSON (*.geojson *.json)", "lines.geojson"},
                      {"points.txt", "CSV (*.csv)", "points.txt.csv"},
                      {"v1.2/.svg", "SVG (*.svg)", "v1.2/.svg.svg"}};
    for (const auto& [typed, filter, saved] : extensions) {
      QCOMPARE(hg::app::GridActions::withExtension(typed, filter), QString(saved));
    }
    QTemporaryDir dir;
    QSettings().setValue("dialogs/folder", dir.path());
    QCOMPARE(hg::app::GridActions::lastFolder(), dir.path());
    QSettings().setValue("dialogs/folder", dir.filePath("gone"));
    QCOMPARE(hg::app::GridActions::lastFolder(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QSettings().remove("dialogs/folder");
  }

  // Clearing a chart of several pairs asks first and keeps the preview open
  // on the empty chart; an action not available says why.
  void clearingAChainAsksAndKeepsThePreview() {
    TForm1 form;
    form.show();
    auto* csv = form.findChild<QAction*>("actionSaveCsv");
    QVERIFY(!csv->isEnabled());
    QVERIFY2(csv->toolTip().contains("«Рассчет»"), qPrintable(csv->toolTip()));
    runChain(form);
    form.findChild<QAction*>("actionShowGrid")->trigger();
    QString question;
    bool answer = false;
    form.gridActions()->confirm = [&](const QString& text) {
      question = text;
      return answer;
    };
    form.findChild<QAction*>("actionClearChart")->trigger();
    QVERIFY2(question.startsWith("Очистить карту из 3 пар?"), qPrintable(question));
    QCOMPARE(form.gridActions()->document().chart()->pairs.size(), std::size_t(3));
    answer = true;
    form.findChild<QAction*>("actionClearChart")->trigger();
    QVERIFY(!form.gridActions()->document().chart());
    QVERIFY(form.gridActions()->preview() && form.gridActions()->preview()->isVisible());
    QVERIFY(form.gridActions()->preview()->frame().isEmpty());
    QVERIFY(!csv->isEnabled());
    QVERIFY2(csv->toolTip().startsWith("Карта пуста"), qPrintable(csv->toolTip()));
    QVERIFY(form.findChild<QAction*>("actionCopy")->isEnabled());  // the lists keep their points
    click(form);                                                   // a new chart
    QVERIFY(csv->isEnabled());
    QCOMPARE(form.gridActions()->preview()->lattice().lines.size(), std::size_t(25));
  }

  // A run commits lines while the window services its events; the rows the
  // list shows stay painted meanwhile (a list that has to lay out all its
  // rows again first paints nothing until it has).
  void listKeepsItsRowsPaintedDuringARun() {
    TForm1 form;
    for (int row = 0; row < 200; ++row) form.list1()->append(std::to_string(row) + ".5");
    form.list1()->commit();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = find<QListView>(form, "ListBox1");
    const QImage before = list->viewport()->grab().toImage();
    QImage during;
    QTimer::singleShot(0, &form, [&] {
      QVERIFY(form.running());
      QVERIFY(form.list1()->rowCount() > 200);  // the run's first line is committed
      during = list->viewport()->grab().toImage();
    });
    click(form);
    QVERIFY(!during.isNull());
    QVERIFY(during == before);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
