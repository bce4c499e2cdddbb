// SPDX-License-Identifier: MIT
#include "grid/calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "grid/fake_window.h"
#include "grid/geometry_check.h"
#include "grid/test_sheets.h"
#include "numeric/text.h"

namespace hg::grid {
namespace {

using testing::FakeWindow;
using testing::Recorder;

struct Row {
  std::string line, north, east;
};

std::vector<Row> defaultRunFixture() {
  std::ifstream in(HYPERGRID_FIXTURES "/default-run.tsv");
  std::vector<Row> rows;
  std::string text;
  std::getline(in, text);  // header
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    Row r;
    std::getline(fields, r.line, '\t');
    std::getline(fields, r.north, '\t');
    std::getline(fields, r.east, '\t');
    rows.push_back(r);
  }
  return rows;
}

std::string runMessage(FakeWindow& w, RunObserver* observer = nullptr) {
  GridCalculation calc;
  try {
    calc.run(w, observer);
  } catch (const numeric::Error& e) {
    return e.what();
  }
  return "";
}

TEST(DefaultRun, DerivedValuesAsPublished) {
  FakeWindow w;
  Recorder r;
  GridCalculation().run(w, &r);
  const RunValues& v = r.values;
  EXPECT_EQ(v.c, 1.0f);
  EXPECT_EQ(v.Diag, 122.06555938720703f);
  EXPECT_EQ(v.Dab, 152.64337158203125f);
  EXPECT_EQ(v.Dasw, 63.245552062988281f);
  EXPECT_EQ(v.Dmin, v.Dasw);
  EXPECT_EQ(v.Dmax, v.Dane);
  EXPECT_EQ(v.Dmax, 176.91806030273438f);
  EXPECT_EQ(v.Gsw, 210);
  EXPECT_EQ(v.Gnw, 262);
  EXPECT_EQ(v.Gne, 663);
  EXPECT_EQ(v.Gse, 814);
  EXPECT_EQ(v.Gmin, 210);
  EXPECT_EQ(v.Gmax, 814);
  EXPECT_EQ(v.dG, 25);
  EXPECT_EQ(w.caption1, "Начальная 210");
  EXPECT_EQ(w.caption2, "Конечная 814");
}

TEST(DefaultRun, ListsTheReferencePointsInOrder) {
  FakeWindow w;
  Recorder r;
  GridCalculation().run(w, &r);
  const auto rows = defaultRunFixture();
  ASSERT_EQ(rows.size(), 250u);
  ASSERT_EQ(w.list1.size(), rows.size());
  ASSERT_EQ(w.list2.size(), rows.size());
  ASSERT_EQ(r.points.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(numeric::floatToStr(r.points[i].line), rows[i].line) << i;
    EXPECT_EQ(w.list1[i], rows[i].north) << i;
    EXPECT_EQ(w.list2[i], rows[i].east) << i;
  }
  EXPECT_EQ(w.serviced, 250);

  std::map<int, int> perLine;
  for (const auto& p : r.points) ++perLine[static_cast<int>(p.line)];
  const int expected[] = {0,  5,  13, 12, 13, 13, 12, 13, 12, 13, 12, 12, 13,
                          12, 13, 13, 13, 13, 13, 10, 8,  6,  4,  2,  0};
  for (int k = 0; k < 25; ++k) EXPECT_EQ(perLine[210 + 25 * k], expected[k]) << 210 + 25 * k;

  // The first and the last pair the drifting sweep listed are still there.
  EXPECT_EQ(w.list1.front(), "3.833");
  EXPECT_EQ(w.list2.front(), "4.1415");
  EXPECT_EQ(w.list1.back(), "9.231");
  EXPECT_EQ(w.list2.back(), "99.6615");
  bool lastOfDrift = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lastOfDrift |= rows[i].line == "685" && w.list1[i] == "52.247" && w.list2[i] == "98.5315";
  }
  EXPECT_TRUE(lastOfDrift);
}

TEST(DefaultRun, EachPressAppendsWithoutClearing) {
  FakeWindow w;
  GridCalculation calc;
  calc.run(w);
  calc.run(w);
  ASSERT_EQ(w.list1.size(), 500u);
  for (std::size_t i = 0; i < 250; ++i) {
    EXPECT_EQ(w.list1[i], w.list1[i + 250]);
    EXPECT_EQ(w.list2[i], w.list2[i + 250]);
  }
}

// A press while points are being listed runs a whole second run inside the
// first; the first then goes on with its own values.
TEST(DefaultRun, NestedRunDoesNotDisturbTheOuterOne) {
  FakeWindow plain;
  GridCalculation().run(plain);

  FakeWindow w;
  GridCalculation calc;
  bool pressed = false;
  w.onService = [&] {
    if (w.list1.size() == 3 && !pressed) {
      pressed = true;
      calc.run(w);
    }
  };
  calc.run(w);
  ASSERT_EQ(w.list1.size(), 500u);
  std::vector<std::string> expected(plain.list1.begin(), plain.list1.begin() + 3);
  expected.insert(expected.end(), plain.list1.begin(), plain.list1.end());
  expected.insert(expected.end(), plain.list1.begin() + 3, plain.list1.end());
  EXPECT_EQ(w.list1, expected);
  EXPECT_EQ(w.caption2, "Конечная 814");
}

// Stations less than a millimetre apart would sweep nothing: the run is
// refused, as the true model refuses them; a millimetre apart they are two.
TEST(Stations, CoincidingStationsAreRefused) {
  const std::string coincide = "Stations ВМ and ВЩ coincide: enter two different stations";
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    std::string message;
  };
  const Case cases[] = {
      {{{8, "5470000"}, {9, "4280000"}}, coincide},
      {{{6, "0"}, {7, "0"}, {8, "0.0005"}, {9, "-0.0005"}}, coincide},
      {{{6, "0"}, {7, "0"}, {8, "0.001"}, {9, "0"}}, ""},
      {{{8, "5470000"}, {9, "4280000"}, {5, "0"}}, coincide},                             // before the scale
      {{{8, "5470000"}, {9, "4280000"}, {10, "0"}}, "Invalid floating point operation"},  // faults first
  };
  for (const auto& c : cases) {
    FakeWindow w;
    for (const auto& [edit, text] : c.entries) w.entry(edit) = text;
    EXPECT_EQ(runMessage(w), c.message) << ::testing::PrintToString(w.entries);
    EXPECT_TRUE(w.list1.empty());
    EXPECT_EQ(w.caption1, c.message.empty() ? "Начальная 0" : "Планшет");
  }
}

// The entries are read Edit1-4, Edit6-10, then Edit5; the first bad one is named.
TEST(Failures, FirstBadEntryInReadingOrderIsNamed) {
  const int readingOrder[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 5};
  for (int i = 0; i < 10; ++i) {
    FakeWindow w;
    w.entry(readingOrder[i]) = "x" + std::to_string(readingOrder[i]);
    for (int j = i + 1; j < 10; ++j) w.entry(readingOrder[j]) = "bad";
    EXPECT_EQ(runMessage(w), "'x" + std::to_string(readingOrder[i]) + "' is not a valid floating point value");
    EXPECT_TRUE(w.list1.empty());
    EXPECT_EQ(w.caption1, "Планшет");
    EXPECT_EQ(w.caption2, "Станции");
  }
  FakeWindow w;
  w.entry(3) = "abc";
  EXPECT_EQ(runMessage(w), "'abc' is not a valid floating point value");
}

TEST(Failures, ArithmeticFaultsEndTheRunWithTheirMessage) {
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    std::string message;
  };
  const Case cases[] = {
      {{{10, "0"}}, "Floating point division by zero"},
      {{{10, "0"}, {8, "5470000"}, {9, "4280000"}}, "Invalid floating point operation"},
      {{{1, "5530000"}, {4, "4300000"}}, "Invalid floating point operation"},  // edges coincide
      {{{1, "1e39"}}, "Floating point overflow"},
      {{{9, "-1e39"}, {3, "bad"}}, "'bad' is not a valid floating point value"},
      {{{1, "1e39"}, {2, "bad"}}, "Floating point overflow"},
      {{{5, "1e50"}}, "Floating point overflow"},            // c = 1e43 does not fit Single
      {{{10, "1e-46"}}, "Floating point division by zero"},  // W rounds to zero
  };
  for (const auto& c : cases) {
    FakeWindow w;
    for (const auto& [edit, text] : c.entries) w.entry(edit) = text;
    EXPECT_EQ(runMessage(w), c.message) << c.entries.front().second;
    EXPECT_TRUE(w.list1.empty());
  }
}

// Runs that would never end, or end only after an absurd number of points,
// end promptly: by drawing every line, or with a message naming the entry.
TEST(Failures, EveryRunEnds) {
  const std::string tooLarge =
      "The sheet would be more than 20 m across on paper: enter a larger "
      "scale denominator";
  const std::string notPositive = "The scale must be greater than zero: enter a positive scale denominator";
  const std::string tooSmall = "The scale denominator is too small: enter a larger scale denominator";
  struct Case {
    int edit;
    std::string text, message;
    std::size_t minPoints;
  };
  const Case cases[] = {
      {10, "10", "", 1},  // dG would round to 0: every line is drawn
      {10, "-0.18", "", 100},
      {5, "2000", tooLarge, 0},
      {5, "0", notPositive, 0},
      {5, "-100000", notPositive, 0},
      {5, "0.1", tooLarge, 0},
      {5, "1", tooLarge, 0},
      {5, "1e-60", tooSmall, 0},  // positive, but c underflows to zero
      {5, "-1e-60", notPositive, 0},
      {5, "7000", "", 100},   // 17 m of diagonal: accepted
      {10, "0.02", "", 100},  // 1e4 lines across the sheet, every 5 cm drawn
  };
  for (const auto& c : cases) {
    FakeWindow w;
    w.entry(c.edit) = c.text;
    EXPECT_EQ(runMessage(w), c.message) << c.text;
    EXPECT_GE(w.list1.size(), c.minPoints) << c.text;
    if (!c.message.empty()) {
      EXPECT_EQ(w.caption1, "Планшет");
    }
  }
}

TEST(Failures, LineNumbersBeyondSingleWholeNumbersAreRefused) {
  FakeWindow w;
  w.entry(10) = "1e-6";  // corner lines about 1.5e8
  w.entry(1) = "5530001";
  w.entry(4) = "4300001";  // a 1.4 m sheet
  w.entry(5) = "100";
  EXPECT_EQ(runMessage(w), "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength");
}

TEST(Failures, RangeStepTooSmallForLongRangesIsRefused) {
  FakeWindow w;
  // Station A 2e7 km off: ranges that long are Singles 2 km apart, while 5 cm
  // of paper is 0.5 km at 1:10000.
  w.entry(6) = "2e10";
  w.entry(10) = "4";
  w.entry(5) = "10000";
  EXPECT_EQ(runMessage(w),
            "The range step of 5 cm on paper is too small for ranges this long: enter a larger "
            "scale denominator");
}

// Where the line numbers or the lines per 5 cm would lie beyond the 64-bit
// range their rounding works in, the run is refused as runs just short of it
// are, instead of failing as an invalid operation.
TEST(Failures, WholeNumbersBeyondSixtyFourBitsAreRefused) {
  const std::string lines = "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength";
  const std::string tinySheet =
      "The sheet would be too small on paper to draw its lines: enter a smaller scale denominator";
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    std::string message;
  };
  const Case cases[] = {
      {{{10, "1e-14"}}, lines},  // corner lines about 1e16
      {{{10, "1e-30"}}, lines},  // corner lines beyond 2^63
      {{{10, "-1e-30"}}, lines},
      {{{10, "1e-30"}, {5, "1e30"}}, lines},
      {{{10, "1e-12"}, {1, "5530000.5"}, {4, "4300000.5"}, {5, "1e12"}}, lines},  // dG beyond too
      {{{5, "1e22"}}, ""},         // a speck of a sheet: one line is swept
      {{{5, "1e30"}}, tinySheet},  // lines per 5 cm beyond 2^63
      {{{5, "1e40"}}, tinySheet},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    for (const auto& [edit, text] : c.entries) w.entry(edit) = text;
    EXPECT_EQ(runMessage(w), c.message) << c.entries.front().second;
    EXPECT_TRUE(w.list1.empty());
  }
}

// The points of a run lie within a tenth of a wavelength of their lines.
double worstWavelengthsOffLine(const std::vector<std::pair<int, std::string>>& entries,
                               std::size_t* listed = nullptr) {
  FakeWindow w;
  for (const auto& [edit, text] : entries) w.entry(edit) = text;
  Recorder r;
  GridCalculation().run(w, &r);
  double worst = 0;
  for (const auto& p : r.points) {
    worst = std::max(worst, testing::wavelengthsOffLine(r.values, p.line, p.north, p.east));
  }
  if (listed) *listed = r.points.size();
  return worst;
}

// A baseline running nearly east-west: the direction from B to A is taken so
// that the crossings stay on their lines (the arcsine put them up to a whole
// wavelength off).
TEST(Stations, NearEastWestBaselinesKeepPointsOnTheirLines) {
  const std::vector<std::pair<int, std::string>> cases[] = {
      {{8, "5470200"}, {9, "5019232"}},
      {{6, "5400000"}, {7, "4200000"}, {8, "5400100"}, {9, "4900000"}},
      {{8, "5470000"}, {9, "5019232"}},  // exactly east-west
      {{9, "-4410000"}},                 // B 8700 km west of A
  };
  for (const auto& entries : cases) {
    std::size_t listed = 0;
    EXPECT_LE(worstWavelengthsOffLine(entries, &listed), 0.1) << entries.back().second;
    EXPECT_GT(listed, 100u) << entries.back().second;
  }
}

// A run whose ranges Single precision cannot hold to a tenth of a wavelength
// is refused before its first point, naming what to change.
TEST(Failures, RunsSinglePrecisionCannotHoldAreRefused) {
  const std::string stationA =
      "Ranges from station ВМ are too long to hold points to a tenth of a wavelength: enter "
      "station ВМ nearer to the sheet or a larger wavelength";
  const std::string stationB =
      "Ranges from station ВЩ are too long to hold points to a tenth of a wavelength: enter "
      "station ВЩ nearer to the sheet or a larger wavelength";
  const std::string coordinates =
      "The sheet's coordinates are too large to hold points to a tenth of a wavelength: enter a "
      "larger wavelength";
  struct Case {
    std::vector<std::pair<int, std::string>> entries;
    std::string message;
  };
  const Case cases[] = {
      {{{9, "1e9"}}, stationB},  // 1e6 km east: ranges 64 m apart in Single
      {{{8, "1e11"}}, stationB},
      {{{5, "10000"}, {8, "1e10"}}, stationB},
      {{{5, "13000"}, {8, "1.5e7"}}, stationB},  // 9500 km: steps of 0.65 km round apart
      {{{6, "1e9"}}, stationA},
      {{{10, "0.001"}}, coordinates},  // the sheet's corners are 0.5 m apart in Single
  };
  for (const auto& c : cases) {
    FakeWindow w;
    for (const auto& [edit, text] : c.entries) w.entry(edit) = text;
    EXPECT_EQ(runMessage(w), c.message) << c.entries.back().second;
    EXPECT_TRUE(w.list1.empty());
    EXPECT_EQ(w.caption1, "Планшет");
  }
  // Just short of them the points are sound.
  for (const auto& entries : std::vector<std::vector<std::pair<int, std::string>>>{
           {{8, "1.5e7"}}, {{5, "10000"}, {8, "1.5e7"}}, {{10, "0.02"}}, {{5, "10000"}}}) {
    std::size_t listed = 0;
    EXPECT_LE(worstWavelengthsOffLine(entries, &listed), 0.1) << entries.back().second;
    EXPECT_GT(listed, 50u) << entries.back().second;
  }
}

TEST(Failures, AppendedLinesStayAfterAFault) {
  class Refusing : public FakeWindow {
   public:
    int left = 7;
    void appendLine(List list, const std::string& text) override {
      if (left-- == 0) throw numeric::Error("Unable to insert a line");
      FakeWindow::appendLine(list, text);
    }
  } refusing;
  EXPECT_EQ(runMessage(refusing), "Unable to insert a line");
  EXPECT_EQ(refusing.list1.size(), 4u);
  EXPECT_EQ(refusing.list2.size(), 3u);
  EXPECT_EQ(refusing.caption1, "Планшет");
}

// The window's run is its entries' values swept into the lists: derived and
// swept on their own, the same entries give the same values, points, texts
// and failures.
TEST(RunAsValues, DerivingAndSweepingIsTheWindowsRun) {
  class Collected : public PointSink {
   public:
    std::vector<Single> lines;
    std::vector<ListedPoint> points;
    void lineStarting(Single G) override { lines.push_back(G); }
    void pointListed(const ListedPoint& p) override { points.push_back(p); }
  };
  class Lines : public Recorder {
   public:
    std::vector<Single> lines;
    void lineStarting(Single G) override { lines.push_back(G); }
  };
  std::vector<EntryTexts> runs;
  for (const testing::Geometry& g : testing::kGeometries) runs.emplace_back(g.entries);
  const std::pair<Entry, const char*> changes[] = {{Entry::Scale, "abc"},        {Entry::Wavelength, "0"},
                                                   {Entry::Scale, "0"},          {Entry::Scale, "0.1"},
                                                   {Entry::Wavelength, "-0.18"}, {Entry::Xb, "2e10"}};
  for (const auto& [entry, text] : changes) {
    runs.push_back(EntryTexts::defaults());
    runs.back()[entry] = text;
  }
  for (const EntryTexts& entries : runs) {
    FakeWindow w;
    for (Entry e : kEntries) w.entries[static_cast<std::size_t>(e)] = entries[e];
    Lines window;
    const std::string message = runMessage(w, &window);

    Collected swept;
    std::string failure;
    RunValues v;
    try {
      v = deriveRunValues(entries);
      sweep(v, swept);
    } catch (const numeric::Error& e) {
      failure = e.what();
    }
    const std::string shown = ::testing::PrintToString(w.entries);
    EXPECT_EQ(failure, message) << shown;
    if (!message.empty()) continue;
    EXPECT_EQ(std::memcmp(&v, &window.values, sizeof v), 0) << shown;
    EXPECT_EQ(swept.lines, window.lines) << shown;
    ASSERT_EQ(swept.points.size(), window.points.size()) << shown;
    for (std::size_t i = 0; i < swept.points.size(); ++i) {
      const ListedPoint &a = swept.points[i], &b = window.points[i];
      EXPECT_TRUE(a.line == b.line && a.north == b.north && a.east == b.east) << shown << " point " << i;
      EXPECT_EQ(a.northText, w.list1[i]);
      EXPECT_EQ(a.eastText, w.list2[i]);
    }
    EXPECT_EQ(w.caption1, "Начальная " + numeric::singleText(v.Gmin));
  }
}

}  // namespace
}  // namespace hg::grid
