// SPDX-License-Identifier: MIT
// The window's exports in every locale: the application object switches the
// C library to the user's locale (and Qt to its own), and every file the
// window writes must still hold the same bytes as under the C locale.
#include <QGuiApplication>
#include <QHashSeed>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "geodesy/place.h"
#include "file_bytes.h"
#include "grid/fake_window.h"
#include "output/exports.h"
#include "output/overlay.h"
#include "outcome_words.h"

using namespace hg;

namespace {

using hg::testing::said;

// Switches the C library and Qt to a locale as the application object does:
// from the environment, at once for every category.
void useLocale(const char* name) {
  ::setenv("LC_ALL", name, 1);
  QVERIFY2(std::setlocale(LC_ALL, "") != nullptr, name);
  QLocale::setDefault(QLocale(QString::fromLatin1(name)));
}

using hg::testing::readFile;

// A file's bytes, without the moment a PDF was made.
QByteArray comparable(const std::string& path) {
  const QByteArray bytes = QByteArray::fromStdString(readFile(path));
  if (!path.ends_with(".pdf")) return bytes;
  QString text = QString::fromLatin1(bytes);
  text.replace(QRegularExpression(QStringLiteral("\\(D:\\d{14}[^)]*\\)")), QString());
  return text.toLatin1();
}

}  // namespace

class LocaleExportsTest : public QObject {
  Q_OBJECT

 private slots:
  void exportsAreTheSameInEveryLocale();
};

void LocaleExportsTest::exportsAreTheSameInEveryLocale() {
  // Qt orders a PDF's fonts by a hash: seeded alike, two exports compare.
  QHashSeed::setDeterministicGlobalSeed();
  // The window's chart of the example chain: three pairs on the default sheet.
  geometry::Chart chart;
  const std::pair<std::string, std::string> slaves[] = {
      {"5390000", "4410000"}, {"5640000", "4450000"}, {"5500000", "4560000"}};
  for (const auto& [x, y] : slaves) {
    std::array<std::string, 10> entries = grid::testing::kDefaultEntries;
    entries[7] = x;
    entries[8] = y;
    geometry::Lattice lattice = grid::testing::latticeOf(entries);
    lattice.entries = entries;
    geometry::addRun(chart, std::move(lattice));
  }
  QCOMPARE(chart.pairs.size(), std::size_t{3});
  const auto placed = geodesy::placeSheet("", chart.pairs.front().lattice.values, "--crs");
  QVERIFY2(placed, placed ? "" : placed.failure().english().c_str());
  const auto& place = placed.value();
  output::ExportTools tools{&output::overlayDrawing(), place.get(), {}};
  tools.overlay.legend.crs = place->name();
  tools.overlay.legend.date = "2024-05-17";
  tools.overlay.legend.version = "1.0.0.0";

  const std::pair<output::FileKind, std::vector<std::string>> kinds[] = {
      {output::FileKind::PointsCsv, {".csv"}},
      {output::FileKind::GeoJson, {".geojson"}},
      {output::FileKind::Kml, {".kml"}},
      {output::FileKind::Shapefile, {".shp", ".shx", ".dbf", ".prj", ".cpg"}},
      {output::FileKind::OverlayPdf, {".pdf"}},
      {output::FileKind::OverlaySvg, {".svg"}},
  };
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  // Every export of the chart and of its first pair alone, into folder/<locale>-.
  auto exportAll = [&](const std::string& prefix) {
    for (const auto& [kind, extensions] : kinds) {
      for (const bool whole : {true, false}) {
        const std::string path = folder + prefix + (whole ? "chart" : "pair") + extensions.front();
        const geometry::Chart written = whole ? chart : geometry::singlePair(chart.pairs.front().lattice);
        const std::string error = said(output::exportFile(kind, written, path, tools));
        QVERIFY2(error.empty(), error.c_str());
      }
    }
  };
  useLocale("C");
  exportAll("C-");
  for (const char* locale : {"ru_RU.UTF-8", "de_DE.UTF-8"}) {
    useLocale(locale);
    QCOMPARE(std::localeconv()->decimal_point, ",");  // as a desktop in this language has it
    exportAll(std::string(locale) + "-");
    for (const auto& [kind, extensions] : kinds) {
      for (const std::string& extension : extensions) {
        for (const char* what : {"chart", "pair"}) {
          const std::string c = folder + "C-" + what + extension;
          const std::string other = folder + locale + "-" + what + extension;
          QVERIFY2(!readFile(c).empty(), c.c_str());
          QVERIFY2(comparable(c) == comparable(other), (other + " differs from the C locale's").c_str());
        }
      }
    }
  }
  useLocale("C");
}

QTEST_MAIN(LocaleExportsTest)
#include "locale_exports_test.moc"
