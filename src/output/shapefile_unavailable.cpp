// The Shapefile writer of a build without shapelib.
#include "output/shapefile.h"

namespace hg::output {

std::map<std::string, std::string> shapefile(const geometry::Chart&, const Georeference&,
                                             const std::string&, std::string& error) {
  error = "Shapefiles are not available in this build";
  return {};
}

}  // namespace hg::output
