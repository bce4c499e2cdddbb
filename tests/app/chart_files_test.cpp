// SPDX-License-Identifier: MIT
// Charts kept as files through the window: saved and opened back, hostile
// chart files, the questions before unsaved changes are lost, and the
// navigator's fixes against hypergrid-calc --fix and on the chart.
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/chart_document.h"
#include "app/chart_menu.h"
#include "app/failure_text.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "app/main_window.h"
#include "command_output.h"
#include "output/fix_files.h"

using hg::app::ChartMenu;
using hg::app::TForm1;
using hg::app::windowText;

namespace {

const QString kChain = QStringLiteral(HYPERGRID_EXAMPLES "/chain.json");

std::string bytes(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A file's bytes, without the moment a PDF was made.
std::string comparable(const QString& path) {
  const std::string text = bytes(path);
  if (!path.endsWith(QStringLiteral(".pdf"))) return text;
  QString latin = QString::fromLatin1(QByteArray::fromStdString(text));
  latin.replace(QRegularExpression(QStringLiteral("\\(D:\\d{14}[^)]*\\)")), QString());
  return latin.toLatin1().toStdString();
}

void write(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

QStringList rows(const hg::app::LineListModel* list) {
  QStringList texts;
  for (int i = 0; i < list->rowCount(); ++i) texts << list->index(i).data().toString();
  return texts;
}

// A window with its chart menu, every dialog answered by the test.
struct Window {
  TForm1 form;
  ChartMenu* menu = new ChartMenu(form, form.entries());
  QStringList messages;
  QStringList questions;
  ChartMenu::Unsaved answer = ChartMenu::Unsaved::Cancel;
  QString savePath;

  Window() {
    menu->showMessage = [this](const QString& m) { messages << m; };
    menu->askUnsaved = [this](const QString& q) {
      questions << q;
      return answer;
    };
    menu->askSavePath = [this](const QString&, const QString&) { return savePath; };
    menu->askSheet = [](const QStringList&) { return std::optional<std::size_t>(1); };
    form.gridActions()->askSavePath = [this](const QString&, const QString&) { return savePath; };
  }
  void set(int edit, const char* text) {
    form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(edit))->setText(QString::fromUtf8(text));
  }
  // The example chain's three pairs, typed and run one after the other.
  void typeChain() {
    const char* slaves[][3] = {
        {"5390000", "4410000", "0.18"}, {"5640000", "4450000", "0.18"}, {"5500000", "4560000", "0.2"}};
    for (const auto& s : slaves) {
      set(8, s[0]);
      set(9, s[1]);
      set(10, s[2]);
      form.Button1Click();
    }
    form.gridActions()->setCrs(QString());  // the zone's default, as the example has it
  }
  // The chart's points, lines and overlay as the window exports them.
  std::vector<std::string> exports(const QString& folder) {
    std::vector<std::string> files;
    auto* actions = form.gridActions();
    for (auto [name, save] : {std::pair{"points.csv", &hg::app::GridActions::savePointsCsv},
                              std::pair{"lines.geojson", &hg::app::GridActions::saveLinesGeoJson},
                              std::pair{"overlay.pdf", &hg::app::GridActions::saveOverlayPdf}}) {
      savePath = folder + u'/' + QString::fromLatin1(name);
      (actions->*save)();
      files.push_back(comparable(savePath));
    }
    return files;
  }
};

}  // namespace

class ChartFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    hg::app::setUpApplication(*qApp);
    // Qt orders a PDF's fonts by a hash: seeded alike, two exports compare.
    QHashSeed::setDeterministicGlobalSeed();
    QSettings().clear();
  }

  // The example chain opened gives the lists, chart and files of the same
  // three runs typed by hand; saved and opened again, every file is the same
  // byte for byte.
  void openEqualsTypedRunsAndRoundTrips() {
    QTemporaryDir dir;
    Window typed;
    typed.typeChain();
    QVERIFY(typed.menu->modified());
    typed.savePath = dir.filePath(QStringLiteral("typed.json"));
    QVERIFY(typed.menu->save());
    QVERIFY(!typed.menu->modified());
    QDir().mkpath(dir.filePath(QStringLiteral("typed")));
    QDir().mkpath(dir.filePath(QStringLiteral("opened")));
    QDir().mkpath(dir.filePath(QStringLiteral("again")));
    const std::vector<std::string> typedAgain = typed.exports(dir.filePath(QStringLiteral("typed")));

    Window opened;
    QVERIFY(opened.menu->openChart(kChain));
    QVERIFY(opened.messages.isEmpty());
    QCOMPARE(rows(opened.form.list1()), rows(typed.form.list1()));
    QCOMPARE(rows(opened.form.list2()), rows(typed.form.list2()));
    QVERIFY(rows(opened.form.list1()).size() > 100);
    QCOMPARE(opened.form.gridActions()->document().pairCount(), std::size_t(3));
    QCOMPARE(opened.form.gridActions()->document().crsText(), QString());
    QVERIFY(!opened.menu->modified());
    const std::vector<std::string> openedFiles = opened.exports(dir.filePath(QStringLiteral("opened")));
    QCOMPARE(openedFiles.size(), typedAgain.size());
    for (std::size_t i = 0; i < openedFiles.size(); ++i) {
      QVERIFY(!openedFiles[i].empty());
      QVERIFY2(openedFiles[i] == typedAgain[i], std::to_string(i).c_str());
    }

    // Saved, opened again and saved again: the same chart file and exports.
    opened.savePath = dir.filePath(QStringLiteral("first.json"));
    QVERIFY(opened.menu->saveAs());
    Window again;
    QVERIFY(again.menu->openChart(dir.filePath(QStringLiteral("first.json"))));
    again.savePath = dir.filePath(QStringLiteral("second.json"));
    QVERIFY(again.menu->saveAs());
    QCOMPARE(bytes(dir.filePath(QStringLiteral("second.json"))), bytes(dir.filePath(QStringLiteral("first.json"))));
    const std::vector<std::string> againFiles = again.exports(dir.filePath(QStringLiteral("again")));
    for (std::size_t i = 0; i < againFiles.size(); ++i) QVERIFY(againFiles[i] == openedFiles[i]);
    // hypergrid-calc reads the window's chart as the example.
    const std::string calc = HYPERGRID_CALC;
    QCOMPARE(
        hg::testing::commandOutput(calc + " --chart " + dir.filePath(QStringLiteral("first.json")).toStdString()),
        hg::testing::commandOutput(calc + " --chart " + kChain.toStdString()));
  }

  // A chart file that cannot be read or run says why, in the window's words,
  // and changes nothing: the lists, the chart and the folder stay as they were.
  void hostileChartFilesChangeNothing() {
    const std::string sheet =
        R"("sheet": {"north": "5600000", "south": "5530000", "west": "4300000", "east": "4400000", "scale": "100000"})";
    const std::string master = R"("master": {"x": "5470000", "y": "4280000"})";
    const std::string slave = R"({"x": "5390000", "y": "4410000", "wavelength": "0.18"})";
    const auto chart = [&](const std::string& rest) { return "{" + sheet + ", " + master + ", " + rest + "}"; };
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += (i ? "," : "") + slave;
    const struct {
      const char* what;
      std::string file;
      const char* shown;  // in the message
    } cases[] = {
        {"not JSON", "{\"sheet\": ", "JSON"},
        {"invalid UTF-8", chart(R"("slaves": [)" + slave + "], \"name\": \"a\xFF\""), "JSON"},
        {"no chart", "[]", "chart.json"},
        {"not an object", "[1]", "[0]"},
        {"no slaves", chart(R"("slaves": [])"), "slaves"},
        {"nine slaves", chart(R"("slaves": [)" + nine + "]"), "slaves"},
        {"a number not in quotes", chart(R"("slaves": [{"x": 5390000, "y": "4410000", "wavelength": "0.18"}])"),
         "slaves[0].x"},
        {"a comma", chart(R"("slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0,18"}])"), "0,18"},
        {"a control character in a name", chart(R"("slaves": [)" + slave + "], \"name\": \"a\\u001b[2Jb\""), "name"},
        {"a bad colour",
         chart(R"("slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18", "colour": "red"}])"), "red"},
        {"a wavelength of zero", chart(R"("slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0"}])"), "ВЩ1"},
        {"a CRS in feet", chart(R"("crs": "EPSG:2263", "slaves": [)" + slave + "]"), "crs"},
        {"a bad sheet name", R"({"sheet": "Z-99", )" + master + R"(, "slaves": [)" + slave + "]}", "sheet"},
        {"a fix of one reading",
         chart(R"("slaves": [)" + slave + "," + slave + R"(], "fixes": [{"readings": ["1"]}])"),
         "fixes[0].readings"},
        {"a reading that is none",
         chart(R"("slaves": [)" + slave + "," + slave + R"(], "fixes": [{"readings": ["1", "nan"]}])"), "nan"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "chart.json"},
    };
    QTemporaryDir dir;
    Window w;
    w.typeChain();
    const QStringList before1 = rows(w.form.list1()), before2 = rows(w.form.list2());
    const std::string chartBefore = hg::output::chartText(*w.menu->chartInput());
    for (const auto& c : cases) {
      const QString path = dir.filePath(QStringLiteral("chart.json"));
      write(path, c.file);
      w.messages.clear();
      w.answer = ChartMenu::Unsaved::Discard;
      QVERIFY2(!w.menu->openChart(path), c.what);
      QVERIFY2(w.menu->modified(), c.what);  // still to be saved, whatever was answered
      QCOMPARE(w.messages.size(), 1);
      QVERIFY2(w.messages.front().contains(QString::fromUtf8(c.shown)), qPrintable(w.messages.front()));
      QVERIFY2(!w.messages.front().contains(QChar(0x1b)), c.what);
      QCOMPARE(rows(w.form.list1()), before1);
      QCOMPARE(rows(w.form.list2()), before2);
      QCOMPARE(hg::output::chartText(*w.menu->chartInput()), chartBefore);
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
               QStringList{QStringLiteral("chart.json")});
      w.questions.clear();
    }
    // A folder, and a file that is not there.
    w.messages.clear();
    QVERIFY(!w.menu->openChart(dir.path()));
    QVERIFY(!w.menu->openChart(dir.filePath(QStringLiteral("gone.json"))));
    QCOMPARE(w.messages.size(), 2);
    QCOMPARE(rows(w.form.list1()), before1);
  }

  // Unsaved changes are asked about before the window closes or another
  // chart opens: Cancel keeps everything, Save saves first, Discard goes on.
  void unsavedChangesAsk() {
    QTemporaryDir dir;
    Window w;
    w.form.show();
    QVERIFY(!w.form.close() || w.questions.isEmpty());  // an empty chart closes unasked
    w.form.show();
    w.typeChain();
    w.answer = ChartMenu::Unsaved::Cancel;
    QVERIFY(!w.form.close());
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(w.form.isVisible());
    QVERIFY(!w.menu->openChart(kChain));
    QCOMPARE(w.questions.size(), 2);
    QCOMPARE(w.form.list1()->rowCount(), rows(w.form.list1()).size());

    w.answer = ChartMenu::Unsaved::Save;
    w.savePath = dir.filePath(QStringLiteral("kept.json"));
    QVERIFY(w.menu->openChart(kChain));
    QVERIFY(QFile::exists(w.savePath));
    QCOMPARE(ChartMenu::recentCharts().front(), QFileInfo(kChain).absoluteFilePath());
    QVERIFY(!w.menu->modified());
    QVERIFY(w.form.close());  // nothing unsaved: not asked
    QCOMPARE(w.questions.size(), 3);

    w.form.show();
    w.set(10, "0.19");
    w.form.Button1Click();
    QVERIFY(w.menu->modified());
    w.answer = ChartMenu::Unsaved::Discard;
    QVERIFY(w.form.close());
    QCOMPARE(w.questions.size(), 4);
  }

  // A chart file dropped on the window opens.
  void droppedChartOpens() {
    Window w;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kChain)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &drop);
    QTRY_COMPARE(w.form.gridActions()->document().pairCount(), std::size_t(3));
    QCOMPARE(w.menu->path(), kChain);
  }

  // A list of charts asks which to open.
  void batchAsksForTheSheet() {
    QTemporaryDir dir;
    const std::string one = bytes(kChain);
    std::string second = one;
    second.replace(second.find("\"0.2\""), 5, "\"0.21\"");
    write(dir.filePath(QStringLiteral("batch.json")), "[" + one + "," + second + "]");
    Window w;
    QStringList offered;
    w.menu->askSheet = [&](const QStringList& sheets) {
      offered = sheets;
      return std::optional<std::size_t>(1);
    };
    QVERIFY(w.menu->openChart(dir.filePath(QStringLiteral("batch.json"))));
    QCOMPARE(offered.size(), 2);
    QCOMPARE(w.menu->chartInput()->slaves.at(2).wavelength, std::string("0.21"));
  }

  // A sheet named by its nomenclature is saved by its name, and opens framed
  // as the command line frames it.
  void namedSheetKeepsItsName() {
    QTemporaryDir dir;
    std::string chart = bytes(kChain);
    const std::size_t from = chart.find("\"sheet\"");
    const std::size_t to = chart.find('}', from) + 1;
    chart.replace(from, to - from, "\"sheet\": \"M-34-37-А\"");
    write(dir.filePath(QStringLiteral("named.json")), chart);
    Window w;
    QVERIFY2(w.menu->openChart(dir.filePath(QStringLiteral("named.json"))), qPrintable(w.messages.join(u'\n')));
    QVERIFY(w.form.gridActions()->document().namedFrame());
    QVERIFY(w.menu->saveTo(dir.filePath(QStringLiteral("saved.json"))));
    const std::string saved = bytes(dir.filePath(QStringLiteral("saved.json")));
    QVERIFY(saved.find("\"sheet\": \"M-34-37-А\"") != std::string::npos);
    const std::string calc = HYPERGRID_CALC;
    QCOMPARE(
        hg::testing::commandOutput(calc + " --chart " + dir.filePath(QStringLiteral("saved.json")).toStdString()),
        hg::testing::commandOutput(calc + " --chart " + dir.filePath(QStringLiteral("named.json")).toStdString()));
  }

  // The fix from readings equals hypergrid-calc --fix to the last digit, in
  // both models; it is kept with the chart and marked where it is.
  void fixEqualsTheCommandLine() {
    const std::string calc = HYPERGRID_CALC;
    Window w;
    QVERIFY(w.menu->openChart(kChain));
    for (const char* readings : {"485.3,612", "300,900", "300,900,700.5"}) {
      std::vector<std::string> texts;
      std::stringstream list(readings);
      for (std::string t; std::getline(list, t, ',');) texts.push_back(t);
      for (bool ellipsoid : {false, true}) {
        const auto rows = w.menu->findFix(texts, ellipsoid);
        QVERIFY2(rows, qPrintable(rows ? QString() : windowText(rows.failure())));
        const std::string expected = hg::testing::commandOutput(
            "(" + calc + " --chart " + kChain.toStdString() + " --lonlat --fix " + readings +
            (ellipsoid ? " --lattice ellipsoid" : "") + " 2>/dev/null)");
        QCOMPARE(hg::output::fixTableTsv(*rows, true), expected);
      }
    }
    // Readings that are not, or lines that do not cross, say so.
    const auto comma = w.menu->findFix({"485,3", "612"}, false);
    QVERIFY(!comma && windowText(comma.failure()).contains(QStringLiteral("485,3")));
    QVERIFY(!w.menu->findFix({"485.3"}, false));
    QVERIFY(!w.menu->findFix({"1", "2", "3", "4"}, false));
    const auto apart = w.menu->findFix({"5000", "1"}, false);
    QVERIFY(!apart);
    QVERIFY2(windowText(apart.failure()).contains(QStringLiteral("Линии этих отсчётов не пересекаются")),
             qPrintable(windowText(apart.failure())));

    // Kept with the chart: saved, and opened again with its crossings.
    const auto rows = w.menu->findFix({"300", "900"}, false);
    QVERIFY(rows);
    w.menu->addFix({{"300", "900"}, hg::geometry::Model::Plane}, *rows);
    QVERIFY(w.menu->modified());
    QTemporaryDir dir;
    QVERIFY(w.menu->saveTo(dir.filePath(QStringLiteral("fixed.json"))));
    QVERIFY(bytes(dir.filePath(QStringLiteral("fixed.json"))).find("\"300\"") != std::string::npos);
    QCOMPARE(
        hg::testing::commandOutput(calc + " --chart " + dir.filePath(QStringLiteral("fixed.json")).toStdString()),
        hg::testing::commandOutput(calc + " --chart " + kChain.toStdString()));
    Window again;
    QVERIFY(again.menu->openChart(dir.filePath(QStringLiteral("fixed.json"))));
    QCOMPARE(again.menu->fixes().size(), std::size_t(1));
    QCOMPARE(again.menu->fixText(0), w.menu->fixText(0));
    QVERIFY(again.menu->saveFixesCsv(dir.filePath(QStringLiteral("fixes.csv"))));
    QVERIFY(bytes(dir.filePath(QStringLiteral("fixes.csv"))).find("1,1,plane,\"300,900\",5547400.502,4315277.641") !=
            std::string::npos);
    QVERIFY(again.menu->saveFixesGeoJson(dir.filePath(QStringLiteral("fixes.geojson"))));
    QVERIFY(bytes(dir.filePath(QStringLiteral("fixes.geojson"))).find("\"type\":\"Point\"") != std::string::npos);

    // Marked on the chart at its place: the cross's colour there, the list beside.
    again.form.gridActions()->showGrid();
    hg::app::GridPreview* preview = again.form.gridActions()->preview();
    QVERIFY(preview);
    QVERIFY(again.menu->menuBar());
    QCOMPARE(again.menu->fixList()->count(), 1);
    QCOMPARE(preview->fixMarks().size(), std::size_t(1));
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRectF frame = preview->frame();
    const hg::geometry::FixRow& fix = again.menu->fixes().front().rows.front();
    const QPointF at = preview->sheetPoint(fix.east_cm, fix.north_cm);
    QVERIFY(std::abs(at.x() - (frame.left() + frame.width() * fix.east_cm / 100)) < 0.5);
    QVERIFY(std::abs(at.y() - (frame.bottom() - frame.height() * fix.north_cm / 70)) < 0.5);
    const QImage image = preview->grab().toImage();
    // The cross's colour at its centre; its strokes are antialiased, so the
    // purest pixel within one of the centre counts.
    QColor centre = image.pixelColor(at.toPoint());
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = image.pixelColor(at.toPoint() + QPoint(dx, dy));
        if (c.green() < centre.green()) centre = c;
      }
    }
    QVERIFY2(centre.red() > 150 && centre.green() < 90 && centre.blue() > 50, qPrintable(centre.name()));
    // The README's picture, when asked for.
    if (const QByteArray folder = qgetenv("HYPERGRID_PICTURES"); !folder.isEmpty()) {
      preview->resize(900, 640);
      QTest::qWait(50);
      preview->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-fix.png"));
    }
    // Removed from the list, the mark goes too.
    again.menu->removeFix(0);
    QCOMPARE(again.menu->fixList()->count(), 0);
    QVERIFY(preview->fixMarks().empty());
  }
};

QTEST_MAIN(ChartFilesTest)
#include "chart_files_test.moc"
