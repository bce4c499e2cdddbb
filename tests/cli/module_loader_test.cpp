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
    const Outcome<void*> loaded = loadEntryPoint(c.file, {c.path}, own, c.version);
    EXPECT_TRUE(loaded && loaded.value()) << c.path << ": " << (loaded ? "" : loaded.failure().english());
    const std::string earlier = c.base + "_v" + std::to_string(c.version - 1);
    const Outcome<void*> refused = loadEntryPoint(c.file, {c.path}, earlier, c.version - 1);
    ASSERT_FALSE(refused) << c.path;
    EXPECT_EQ(refused.failure().code(), FailureCode::ModuleCannotLoad);
    EXPECT_EQ(refused.failure().english(), "Cannot load the module " + c.file + ": " + c.path +
                                               " is a module of version " + std::to_string(c.version) +
                                               "; hypergrid-calc needs version " + std::to_string(c.version - 1) +
                                               " (entry point " + earlier + ")")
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
    const Outcome<void*> refused = loadEntryPoint(kFile, c.candidates, entryOf(c.version), c.version);
    ASSERT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.failure().english(), "Cannot load the module " + kFile + ": " + c.error) << c.what;
  }
}

TEST(ModuleLoader, AFileThatIsNoModuleGivesTheLoadersReasonForIt) {
  const Outcome<void*> refused = loadEntryPoint(kFile, {kMissing, kNotAModule}, geodesy::kGeodesyEntryPoint,
                                                geodesy::kGeodesyModuleVersion);
  ASSERT_FALSE(refused);
  const std::string error = refused.failure().english();
  EXPECT_EQ(error.rfind("Cannot load the module " + kFile + ": " + kNotAModule, 0), 0u) << error;
}

TEST(ModuleLoader, ALaterCandidateOfTheRightVersionServes) {
  const Outcome<void*> entry = loadEntryPoint(kFile, {kUnversioned, kModule}, geodesy::kGeodesyEntryPoint,
                                              geodesy::kGeodesyModuleVersion);
  ASSERT_TRUE(entry) << entry.failure().english();
  const geodesy::Module* module = reinterpret_cast<geodesy::GeodesyEntry>(entry.value())();
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(module->checkCrs("EPSG:3334", nullptr).has_value());
  EXPECT_TRUE(module->checkCrs("EPSG:4326", nullptr).has_value());  // geographic, not a sheet's grid
}

}  // namespace
}  // namespace hg::cli

namespace hg::cli {
namespace {

// The module's failures come back as values, never as exceptions through
// the interface: the refused CRS, the true model's refusal in its catalogue
// code, and a point outside the projection thrown only on the caller's side.
TEST(GeodesyModule, FailuresAreReturnedAsValues) {
  const Outcome<const geodesy::Module*> loaded = loadGeodesy();
  ASSERT_TRUE(loaded) << loaded.failure().english();
  const geodesy::Module* geodesy = loaded.value();

  const geometry::NamedSheet sheet = geometry::parseSheetName("M-34-37");
  const Outcome<geodesy::SheetFrame> geographic = geodesy->sheetFrame(sheet, "EPSG:4326");
  ASSERT_FALSE(geographic);
  EXPECT_NE(geographic.failure().english().find("EPSG:4326"), std::string::npos) << geographic.failure().english();
  const Outcome<geodesy::SheetFrame> framed = geodesy->sheetFrame(sheet, "");
  EXPECT_TRUE(framed) << framed.failure().english();

  grid::RunValues values = grid::deriveRunValues(grid::EntryTexts::defaults());
  const Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place("", values, "--crs");
  ASSERT_TRUE(placed) << placed.failure().english();
  const geodesy::Placement& place = *placed.value();
  const Outcome<geodesy::TrueModelRun> run = place.trueRun(values, grid::EntryTexts::defaults(), true);
  ASSERT_TRUE(run) << run.failure().english();
  EXPECT_TRUE(run->comparison);
  EXPECT_FALSE(run->lattice.lines.empty());

  // A copy for another thread serves as the place it was copied from.
  const Outcome<std::unique_ptr<geodesy::Placement>> copied = place.copy();
  ASSERT_TRUE(copied) << copied.failure().english();
  EXPECT_EQ(copied.value()->identifier(), place.identifier());
  const geometry::GroundPoint centre{5565000, 4350000};
  EXPECT_EQ(copied.value()->toWgs84(centre).lat, place.toWgs84(centre).lat);

  // Outside the projection's domain: the module returns the failure, the
  // caller's adapter throws it for the Georeference's users.
  EXPECT_THROW(place.toWgs84({1e30, 4350000}), FailureError);

  grid::RunValues one = values;
  one.Xb = one.Xa, one.Yb = one.Ya;  // one station twice: no lattice
  const Outcome<geodesy::TrueModelRun> refused = place.trueRun(one, grid::EntryTexts{}, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().code(), FailureCode::TrueStationsCoincide);
  EXPECT_EQ(refused.failure().english(), "Stations ВМ and ВЩ coincide: enter two different stations");
}

}  // namespace
}  // namespace hg::cli
