// SPDX-License-Identifier: MIT
// The Shapefile writer of a build without shapelib.
#include "output/shapefile.h"

namespace hg::output {

std::map<std::string, std::string> shapefile(const geometry::Chart&, const Georeference&, const std::string&,
                                             std::string& error, const LineModel&) {
  error = "Shapefiles are not available in this build";
  return {};
}

}  // namespace hg::output

namespace hg::output {

std::string_view shapefileText(std::string_view text) { return text.substr(0, 254); }

}  // namespace hg::output
