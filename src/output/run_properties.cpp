#include "output/run_properties.h"

namespace hg::output {

std::vector<std::pair<std::string, std::string>> runProperties(const geometry::Lattice& lattice,
                                                               const Georeference& place,
                                                               const LineModel& lines) {
  static const char* const kNames[] = {"sheet_north", "sheet_south", "sheet_west", "sheet_east",
                                       "scale",       "xa",          "ya",         "xb",
                                       "yb",          "wavelength_km"};
  std::vector<std::pair<std::string, std::string>> properties;
  for (std::size_t i = 0; i < lattice.entries.size(); ++i) {
    properties.emplace_back(kNames[i], lattice.entries[i]);
  }
  const std::string id = place.identifier();
  properties.emplace_back("crs", id.empty() ? place.name() : id);
  properties.emplace_back("model", lines.name());
  return properties;
}

}  // namespace hg::output
