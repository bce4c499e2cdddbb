// SPDX-License-Identifier: MIT
// CRS texts from someone else: PROJ may read only regular files from its own folders, so
// a text naming a FIFO, a device or a file elsewhere is refused with a message instead of
// hanging or reading it; and a text is at most 64 KiB.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "geodesy/crs.h"
#include "geodesy/cs2cs.h"
#include "geodesy/place.h"

namespace hg::geodesy {
namespace {

const geometry::Sheet kDefaultSheet{5600000, 5530000, 4300000, 4400000};

// Why a text cannot be any sheet's CRS, or this sheet's, in English; empty
// when it serves.
std::string refusal(const std::string& text) {
  const std::optional<Failure> refused = crsFailure(text, nullptr);
  return refused ? refused->english() : std::string();
}
std::string refusal(const std::string& text, const geometry::Sheet& sheet) {
  const std::optional<Failure> refused = crsFailure(text, sheet);
  return refused ? refused->english() : std::string();
}

// Should PROJ open the FIFO and wait for a writer, this opens it for writing after a long
// while, so that the test fails instead of hanging.
class FifoRelease {
 public:
  explicit FifoRelease(std::string path)
      : path_(std::move(path)), worker_([this] {
          for (int i = 0; i < 300 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              released_ = true;
              ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~FifoRelease() {
    done_ = true;
    worker_.join();
  }
  bool released() const { return released_; }

 private:
  std::string path_;
  std::atomic<bool> done_{false}, released_{false};
  std::thread worker_;
};

TEST(HostileCrsTexts, FilesOutsideProjsFoldersAreNeverOpened) {
  const std::string dir = ::testing::TempDir();
  const std::string fifo = dir + "crs_fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A readable init file and grid name outside PROJ's folders.
  const std::string init = dir + "crs_init";
  std::ofstream(init) << "<gk4> +proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass +units=m <>\n";
  const std::string tmerc = "+proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass +units=m";

  // Each is refused, as a text or as the CRS of the sheet. A vertical grid is not needed
  // for the sheet's plane and is left unread.
  struct Case {
    std::string text, file;
  };
  const Case cases[] = {
      {"+init=" + fifo + ":gk4", fifo},
      {tmerc + " +nadgrids=" + fifo, fifo},
      {tmerc + " +nadgrids=/dev/zero", "/dev/zero"},
      {"+init=" + init + ":gk4", init},
      {tmerc + " +nadgrids=" + init, init},
      {"+proj=pipeline +step +proj=hgridshift +grids=" + fifo, ""},
      {R"(BOUNDCRS[SOURCECRS[PROJCRS["GK4",BASEGEOGCRS["Pulkovo 1942",DATUM["Pulkovo 1942",)"
       R"(ELLIPSOID["Krassowsky 1940",6378245,298.3]]],CONVERSION["GK4",METHOD["Transverse Mercator"],)"
       R"(PARAMETER["Longitude of natural origin",21],PARAMETER["False easting",4500000]],)"
       R"(CS[Cartesian,2],AXIS["x",north],AXIS["y",east],LENGTHUNIT["metre",1]]],)"
       R"(TARGETCRS[GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",)"
       R"(ELLIPSOID["WGS 84",6378137,298.257223563]],CS[ellipsoidal,2],AXIS["lat",north],)"
       R"(AXIS["lon",east],ANGLEUNIT["degree",0.0174532925199433]]],)"
       R"(ABRIDGEDTRANSFORMATION["grid",METHOD["NTv2"],PARAMETERFILE["Latitude and longitude difference file",")" +
           fifo + R"("]]])",
       ""},
  };
  FifoRelease release(fifo);
  EXPECT_EQ(refusal(tmerc + " +geoidgrids=" + fifo, kDefaultSheet), "");
  for (const auto& [text, file] : cases) {
    SCOPED_TRACE(text.substr(0, 120));
    // Refused as a text, or as the CRS of the sheet, naming the file; never read.
    const std::string refused = refusal(text);
    const std::string onSheet = refusal(text, kDefaultSheet);
    EXPECT_FALSE(refused.empty() && onSheet.empty());
    EXPECT_NE((refused + onSheet).find(file), std::string::npos) << refused << onSheet;
    grid::RunValues v;
    v.Xn = 5600000, v.Xs = 5530000, v.Yw = 4300000, v.Ye = 4400000, v.Ya = 4280000, v.Yb = 4410000;
    const Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet(text, v, "--crs");
    if (placed) {
      const std::unique_ptr<SheetPlace>& place = placed.value();
      // Only a grid PROJ could not open may leave a usable system: then it must not use
      // the grid, and so falls back to a ballpark.
      EXPECT_TRUE(place->ballpark()) << place->transformation();
    }
  }
  EXPECT_FALSE(release.released()) << "PROJ opened the FIFO";
  std::remove(fifo.c_str());
}

TEST(HostileCrsTexts, TheFilesPROJShipsStillServe) {
  const std::string tmerc = "+proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass +units=m";
  EXPECT_EQ(refusal(tmerc + " +towgs84=0,0,0", kDefaultSheet), "");
  // An init file in PROJ's own folder: NAD83 / Alabama East.
  EXPECT_EQ(refusal("+init=nad83:101"), "");
  // Its database, read through the same guard.
  EXPECT_EQ(SheetCrs::defaultFor(kDefaultSheet)->identifier(), "EPSG:3334");

  // A grid in PROJ's folder is read and applied: where cs2cs puts the point, 80 m from
  // where the same system without the grid does.
  const std::string dhdn = "+proj=tmerc +lon_0=9 +x_0=3500000 +ellps=bessel +units=m";
  const geometry::Sheet hesse{5600000, 5560000, 3480000, 3520000};
  const SheetCrs withGrid(dhdn + " +nadgrids=BETA2007.gsb", hesse);
  const Wgs84Point point = withGrid.toWgs84(GroundPoint{5580000, 3500000});
  const auto theirs = cs2cs(dhdn + " +nadgrids=BETA2007.gsb +to EPSG:4326", "", {{3500000, 5580000}});
  if (theirs.empty()) GTEST_SKIP() << "cs2cs is not installed";
  EXPECT_NEAR(point.lat, theirs[0][0], 1e-7);
  EXPECT_NEAR(point.lon, theirs[0][1], 1e-7);
  EXPECT_GT(wgs84Distance(point, SheetCrs(dhdn, hesse).toWgs84(GroundPoint{5580000, 3500000})), 50.0);
}

TEST(HostileCrsTexts, AtMost64KiB) {
  std::string padded = "EPSG:3334";
  padded.resize(kMaxDefinitionBytes, ' ');
  EXPECT_EQ(refusal(padded), "");
  padded += ' ';
  EXPECT_NE(refusal(padded).find("65537 bytes long: a definition may hold at most 65536 bytes"), std::string::npos)
      << refusal(padded);

  // Tens of thousands of parameters, which PROJ would read for many seconds.
  std::string parameters = "+proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass";
  while (parameters.size() <= 80000) parameters += " +k=1";
  const std::string refused = refusal(parameters);
  EXPECT_NE(refused.find("at most 65536 bytes (64 KiB)"), std::string::npos) << refused.substr(0, 200);
  EXPECT_LT(refused.size(), 400u);  // the text itself is not repeated
}

}  // namespace
}  // namespace hg::geodesy
