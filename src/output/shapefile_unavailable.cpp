// SPDX-License-Identifier: MIT
// The Shapefile writer of a build without shapelib.
#include "output/shapefile.h"

namespace hg::output {

Outcome<std::map<std::string, std::string>> shapefile(const geometry::Chart&, const Georeference&,
                                                      const std::string&, const LineModel&) {
  return Failure(FailureCode::ShapefileUnavailable);
}

}  // namespace hg::output

namespace hg::output {

std::string_view shapefileText(std::string_view text) { return text.substr(0, 254); }

}  // namespace hg::output
