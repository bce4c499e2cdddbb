// SPDX-License-Identifier: MIT
// A named sheet's frame in the GIS files: one feature of kind "frame" with the
// sheet's nomenclature and scale, its outline in WGS 84. Nothing when the
// chart's sheet was not named.
#pragma once

#include <string>

#include "geometry/chart.h"
#include "output/georeference.h"

namespace hg::output {

// A GeoJSON Polygon feature, after a comma unless it is the first.
void appendFrameFeature(const geometry::Chart& chart, const Georeference& place, std::string& out, bool& first);

// A KML placemark of the outline, unfilled.
std::string kmlFramePlacemark(const geometry::Chart& chart, const Georeference& place);

}  // namespace hg::output
