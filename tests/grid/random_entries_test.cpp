// SPDX-License-Identifier: MIT
// Many entry sets, valid numbers of all sizes and malformed texts, and
// stations on near east-west baselines or far from the sheet: every run ends,
// every listed point is on the sheet and within a tenth of a wavelength of its
// line, and every failure carries one of the known messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>

#include "grid/calculation.h"
#include "grid/fake_window.h"
#include "grid/geometry_check.h"

namespace hg::grid {
namespace {

using testing::FakeWindow;
using testing::Recorder;

bool knownMessage(const std::string& m) {
  static const std::set<std::string> fixed = {
      "Invalid floating point operation",
      "Floating point division by zero",
      "Floating point overflow",
      "The scale must be greater than zero: enter a positive scale denominator",
      "The sheet would be more than 20 m across on paper: enter a larger scale denominator",
      "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength",
      "The range step of 5 cm on paper is too small for ranges this long: enter a larger scale "
      "denominator",
      "The scale denominator is too small: enter a larger scale denominator",
      "The sheet would be too small on paper to draw its lines: enter a smaller scale denominator",
      "The sheet's coordinates are too large to hold points to a tenth of a wavelength: enter a "
      "larger wavelength",
      "Ranges from station ВМ are too long to hold points to a tenth of a wavelength: enter "
      "station ВМ nearer to the sheet or a larger wavelength",
      "Ranges from station ВЩ are too long to hold points to a tenth of a wavelength: enter "
      "station ВЩ nearer to the sheet or a larger wavelength"};
  const std::string tail = "' is not a valid floating point value";
  return fixed.count(m) != 0 || (m.size() >= tail.size() + 1 && m.front() == '\'' && m.ends_with(tail));
}

class EntryGenerator {
 public:
  explicit EntryGenerator(unsigned seed) : rng_(seed) {}

  // A default text nudged, scaled, replaced by a number of any size, or broken.
  std::string entry(const std::string& base) {
    switch (pick(12)) {
      case 0:
        return malformed();
      case 1:
        return anySize();
      case 2:
        return std::to_string(std::stod(base) * uniform(-2, 2));
      case 3:
        return "  " + base + " ";
      default:
        return std::to_string(std::stod(base) + uniform(-1, 1) * std::pow(10.0, pick(7)));
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  std::string anySize() {
    const char* signs[] = {"", "-", "+"};
    return std::string(signs[pick(3)]) + std::to_string(pick(1000)) + "." + std::to_string(pick(1000)) + "e" +
           std::to_string(pick(90) - 45);
  }
  std::string malformed() {
    const char* bad[] = {"",    "abc",  "1,5",         "1 000", "\t1", "--2", "1e5000",
                         "INF", "0x10", "5600000.0.0", "+",     "e3",  "١٢",  "1e+-3"};
    return bad[pick(sizeof bad / sizeof *bad)];
  }
  std::mt19937 rng_;
};

// A run's points are sound: on the sheet and on their line within the
// rounding allowance, and within a tenth of a wavelength of it.
void expectSoundPoints(const FakeWindow& w, const Recorder& r, int run) {
  ASSERT_EQ(w.list1.size(), r.points.size());
  ASSERT_EQ(w.list2.size(), r.points.size());
  for (const auto& p : r.points) {
    ASSERT_TRUE(testing::onSheetAndLine(r.values, p.line, p.north, p.east))
        << "run " << run << " line " << p.line << " at " << p.north << ", " << p.east << " entries "
        << ::testing::PrintToString(w.entries);
    ASSERT_LE(testing::wavelengthsOffLine(r.values, p.line, p.north, p.east), 0.1)
        << "run " << run << " line " << p.line << " at " << p.north << ", " << p.east << " entries "
        << ::testing::PrintToString(w.entries);
  }
}

TEST(RandomEntries, RunsEndWithSoundPointsOrAKnownMessage) {
  EntryGenerator gen(1215);
  int completed = 0, failed = 0;
  std::size_t listed = 0;
  for (int run = 0; run < 1500; ++run) {
    FakeWindow w;
    for (std::size_t i = 0; i < 10; ++i) {
      if (run % 3 == 0 || i == static_cast<std::size_t>(run % 10)) {
        w.entries[i] = gen.entry(testing::kDefaultEntries[i]);
      }
    }
    Recorder r;
    try {
      GridCalculation().run(w, &r);
      ++completed;
    } catch (const numeric::Error& e) {
      ++failed;
      ASSERT_TRUE(knownMessage(e.what())) << e.what();
    }
    listed += r.points.size();
    expectSoundPoints(w, r, run);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(completed, 100);
  EXPECT_GT(failed, 100);
  EXPECT_GT(listed, 1000u);
}

// Stations where Single precision is tested hardest: baselines within ten
// degrees of east-west (down to exactly east-west), and one station 1000 km
// to a million km from the sheet, at scales that are not round numbers and
// wavelengths from 10 m to 2 km. Such runs list sound points or are refused.
class StationGenerator {
 public:
  explicit StationGenerator(unsigned seed) : rng_(seed) {}

  std::array<std::string, 10> entries(bool farStation) {
    auto e = testing::kDefaultEntries;
    const double Xa = 5470000 + uniform(-50000, 50000), Ya = 4280000 + uniform(-50000, 50000);
    double Xb, Yb;
    if (farStation) {
      const double range = std::pow(10.0, uniform(6, 9)), bearing = uniform(0, 6.283185307179586);
      Xb = 5565000 + range * std::cos(bearing);
      Yb = 4350000 + range * std::sin(bearing);
    } else {
      const double length = std::pow(10.0, uniform(4.7, 6.5));
      const double offEastWest = pick(8) == 0 ? 0 : std::pow(10.0, uniform(-6, -0.76));  // radians
      const double east = pick(2) ? 1 : -1, north = pick(2) ? 1 : -1;
      Xb = Xa + north * length * std::sin(offEastWest);
      Yb = Ya + east * length * std::cos(offEastWest);
    }
    const bool swap = farStation && pick(2);  // the far station is A
    e[5] = text(swap ? Xb : Xa);
    e[6] = text(swap ? Yb : Ya);
    e[7] = text(swap ? Xa : Xb);
    e[8] = text(swap ? Ya : Yb);
    e[4] = text(std::pow(10.0, uniform(4.3, 5.6)));
    e[9] = text(std::pow(10.0, uniform(-2, 0.3)));
    return e;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  static std::string text(double x) { return std::to_string(x); }
  std::mt19937 rng_;
};

TEST(RandomEntries, NearEastWestAndFarStationsListSoundPointsOrAreRefused) {
  StationGenerator gen(20240613);
  int completed = 0, refused = 0;
  for (int run = 0; run < 400; ++run) {
    FakeWindow w;
    w.entries = gen.entries(run % 2 == 1);
    Recorder r;
    try {
      GridCalculation().run(w, &r);
      completed += !r.points.empty();
    } catch (const numeric::Error& e) {
      ASSERT_TRUE(knownMessage(e.what())) << e.what();
      refused += dynamic_cast<const RunRefused*>(&e) != nullptr;
    }
    expectSoundPoints(w, r, run);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(completed, 100);
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace hg::grid
