// SPDX-License-Identifier: MIT
// The chain's coverage in the files: in GeoJSON and KML each 2drms contour is
// a line feature ("kind": "coverage", "drms2_m") and each area where the
// first two pairs' lines cross at under 15° a polygon ("kind": "low_angle"),
// written beside the lattice's lines; the overlays name them in the legend.
#pragma once

#include <string>
#include <vector>

#include "geometry/coverage.h"
#include "output/exports.h"

namespace hg::output {

// The coverage's GeoJSON features appended to a feature collection's
// `features`, each after a comma unless it is the `first`.
void appendCoverageFeatures(const geometry::CoverageMap& coverage, const Georeference& place, std::string& features,
                            bool& first);
// The coverage's KML placemarks, one a line.
std::string coveragePlacemarks(const geometry::CoverageMap& coverage, const Georeference& place);

// The legend's lines for the coverage drawn on an overlay.
std::vector<std::string> coverageLegend(const geometry::CoverageMap& coverage, const geometry::Chart& chart);

// The low-angle areas as polygons: each outer ring, then the holes inside it.
std::vector<std::vector<std::vector<geometry::GroundPoint>>> lowAngleAreas(const geometry::CoverageMap& coverage);

// A number as short as it reads back the same: "10", "2.5", "0.01".
std::string shortNumber(double value);

}  // namespace hg::output
