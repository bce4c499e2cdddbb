// SPDX-License-Identifier: MIT
// The command line's modules are loaded through an entry point named with the
// interface's version: a module of another version, or a file that is none,
// is refused with a message naming the file that was tried and the version
// needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/modules.h"
#include "geometry/nomenclature.h"
#include "grid/calculation.h"

namespace hg::cli {
namespace {

const std::string kFile = "hypergrid-geodesy.so";
const std::string kModule = HYPERGRID_GEODESY_MODULE_FILE;      // as built, of this version
const std::string kUnversioned = HYPERGRID_UNVERSIONED_MODULE;  // as built before versions
const std::string kOlder = HYPERGRID_OLDER_MODULE;              // of the previous version
const std::string kMissing = ::testing::TempDir() + "/no-such-folder/" + kFile;
const std::string kNotAModule = HYPERGRID_FIXTURES "/default-run.tsv";

std::string entryOf(int version) { return "hypergrid_geodesy_v" + std::to_string(version); }

// Each module as built answers to its own version's entry point and to no
// earlier one: a loader of the previous interface refuses it naming both.
TEST(ModuleLoader, EachBuiltModuleServesItsOwnVersionOnly) {
  struct Case {
    std::string file, path, base;
    int version;
  };
  const Case cases[] = {
      {kFile, kModule, "hypergrid_geodesy", geodesy::kGeodesyModuleVersion},
#ifdef HYPERGRID_DRAWING_MODULE_FILE
      {"hypergrid-drawing.so", HYPERGRID_DRAWING_MODULE_FILE, "hypergrid_drawing", output::kDrawingModuleVersion},
#endif
  };
  for (const Case& c : cases) {
    const std::string own = c.base + "_v" + std::to_string(c.version);
    std::string error;
    EXPECT_NE(loadEntryPoint(c.file, {c.path}, own, c.version, error), nullptr) << c.path << ": " << error;
    const std::string earlier = c.base + "_v" + std::to_string(c.version - 1);
    error.clear();
    EXPECT_EQ(loadEntryPoint(c.file, {c.path}, earlier, c.version - 1, error), nullptr) << c.path;
    EXPECT_EQ(error, "Cannot load the module " + c.file + ": " + c.path + " is a module of version " +
                         std::to_string(c.version) + "; hypergrid-calc needs version " +
                         std::to_string(c.version - 1) + " (entry point " + earlier + ")")
        << c.path;
  }
}

TEST(ModuleLoader, AModuleOfAnotherVersionIsRefusedNamingTheFileTried) {
  const int version = geodesy::kGeodesyModuleVersion;
  const std::string needs = "; hypergrid-calc needs version ";
  struct Case {
    const char* what;
    std::vector<std::string> candidates;
    int version;
    std::string error;
  };
  const Case cases[] = {
      {"an unversioned module after a missing one",
       {kMissing, kUnversioned},
       version,
       kUnversioned + " is a module without a version" + needs + std::to_string(version) + " (entry point " +
           entryOf(version) + ")"},
      {"the built module asked for the next version",
       {kModule},
       version + 1,
       kModule + " is a module of version " + std::to_string(version) + needs + std::to_string(version + 1) +
           " (entry point " + entryOf(version + 1) + ")"},
      {"the first candidate that exists tells why, not the later one",
       {kUnversioned, kMissing},
       version,
       kUnversioned + " is a module without a version" + needs + std::to_string(version) + " (entry point " +
           entryOf(version) + ")"},
      {"a module built against the previous version",
       {kOlder},
       version,
       kOlder + " is a module of version " + std::to_string(version - 1) + needs + std::to_string(version) +
           " (entry point " + entryOf(version) + ")"},
      {"no candidate exists",
       {kMissing, kMissing + ".2"},
       version,
       "neither " + kMissing + " nor " + kMissing + ".2 exists"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(loadEntryPoint(kFile, c.candidates, entryOf(c.version), c.version, error), nullptr) << c.what;
    EXPECT_EQ(error, "Cannot load the module " + kFile + ": " + c.error) << c.what;
  }
}

TEST(ModuleLoader, AFileThatIsNoModuleGivesTheLoadersReasonForIt) {
  std::string error;
  EXPECT_EQ(loadEntryPoint(kFile, {kMissing, kNotAModule}, geodesy::kGeodesyEntryPoint,
                           geodesy::kGeodesyModuleVersion, error),
            nullptr);
  EXPECT_EQ(error.rfind("Cannot load the module " + kFile + ": " + kNotAModule, 0), 0u) << error;
}

TEST(ModuleLoader, ALaterCandidateOfTheRightVersionServes) {
  std::string error;
  void* entry = loadEntryPoint(kFile, {kUnversioned, kModule}, geodesy::kGeodesyEntryPoint,
                               geodesy::kGeodesyModuleVersion, error);
  ASSERT_NE(entry, nullptr) << error;
  const geodesy::Module* module = reinterpret_cast<geodesy::GeodesyEntry>(entry)();
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(module->checkCrs("EPSG:3334", nullptr).has_value());
  EXPECT_TRUE(module->checkCrs("EPSG:4326", nullptr).has_value());  // geographic, not a sheet's grid
}

}  // namespace
}  // namespace hg::cli

namespace hg::cli {
namespace {

// The module's failures come back as messages, never as exceptions through
// the interface.
TEST(GeodesyModule, FailuresAreReturnedAsMessages) {
  std::string error;
  const geodesy::Module* geodesy = loadGeodesy(error);
  ASSERT_NE(geodesy, nullptr) << error;

  const geometry::NamedSheet sheet = geometry::parseSheetName("M-34-37");
  EXPECT_FALSE(geodesy->sheetFrame(sheet, "EPSG:4326", error));
  EXPECT_NE(error.find("EPSG:4326"), std::string::npos) << error;
  error.clear();
  EXPECT_TRUE(geodesy->sheetFrame(sheet, "", error)) << error;

  grid::RunValues values = grid::deriveRunValues(grid::EntryTexts::defaults());
  const std::unique_ptr<geodesy::Placement> place = geodesy->place("", values, "--crs", error);
  ASSERT_NE(place, nullptr) << error;
  error.clear();
  const auto run = place->trueRun(values, grid::EntryTexts::defaults(), true, error);
  ASSERT_TRUE(run) << error;
  EXPECT_TRUE(run->comparison);
  EXPECT_FALSE(run->lattice.lines.empty());

  values.Xb = values.Xa, values.Yb = values.Ya;  // one station twice: no lattice
  EXPECT_FALSE(place->trueRun(values, grid::EntryTexts{}, false, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hg::cli
