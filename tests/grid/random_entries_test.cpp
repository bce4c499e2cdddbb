// Many entry sets, valid numbers of all sizes and malformed texts: every run
// ends, every listed point is on the sheet and on its line, and every failure
// carries one of the known messages.
#include <gtest/gtest.h>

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
      "Invalid floating point operation", "Floating point division by zero",
      "Floating point overflow",
      "The scale must be greater than zero: enter a positive scale denominator",
      "The sheet would be more than 20 m across on paper: enter a larger scale denominator",
      "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength",
      "The range step of 5 cm on paper is too small for ranges this long: enter a larger scale "
      "denominator"};
  const std::string tail = "' is not a valid floating point value";
  return fixed.count(m) != 0 ||
         (m.size() >= tail.size() + 1 && m.front() == '\'' && m.ends_with(tail));
}

class EntryGenerator {
 public:
  explicit EntryGenerator(unsigned seed) : rng_(seed) {}

  // A default text nudged, scaled, replaced by a number of any size, or broken.
  std::string entry(const std::string& base) {
    switch (pick(12)) {
      case 0: return malformed();
      case 1: return anySize();
      case 2: return std::to_string(std::stod(base) * uniform(-2, 2));
      case 3: return "  " + base + " ";
      default: return std::to_string(std::stod(base) + uniform(-1, 1) * std::pow(10.0, pick(7)));
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  std::string anySize() {
    const char* signs[] = {"", "-", "+"};
    return std::string(signs[pick(3)]) + std::to_string(pick(1000)) + "." +
           std::to_string(pick(1000)) + "e" + std::to_string(pick(90) - 45);
  }
  std::string malformed() {
    const char* bad[] = {"", "abc", "1,5", "1 000", "\t1", "--2", "1e5000", "INF", "0x10",
                         "5600000.0.0", "+", "e3", "١٢", "1e+-3"};
    return bad[pick(sizeof bad / sizeof *bad)];
  }
  std::mt19937 rng_;
};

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
    ASSERT_EQ(w.list1.size(), r.points.size());
    ASSERT_EQ(w.list2.size(), r.points.size());
    listed += r.points.size();
    for (const auto& p : r.points) {
      ASSERT_TRUE(testing::onSheetAndLine(r.values, p.line, p.north, p.east))
          << "run " << run << " line " << p.line << " at " << p.north << ", " << p.east
          << " entries " << ::testing::PrintToString(w.entries);
    }
  }
  EXPECT_GT(completed, 100);
  EXPECT_GT(failed, 100);
  EXPECT_GT(listed, 1000u);
}

}  // namespace
}  // namespace hg::grid
