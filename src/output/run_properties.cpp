// SPDX-License-Identifier: MIT
#include "output/run_properties.h"

namespace hg::output {

std::vector<std::pair<std::string, std::string>> runProperties(const geometry::Lattice& lattice,
                                                               const Georeference& place, const LineModel& lines) {
  // Each entry is cast to its index into this table, so the names must stand in the same order as
  // the entries they name.
  static const char* const kNames[] = {"sheet_north", "sheet_south", "sheet_west", "sheet_east", "scale",
                                       "xa",          "ya",          "xb",         "yb",         "wavelength_km"};
  std::vector<std::pair<std::string, std::string>> properties;
  for (grid::Entry e : grid::kEntries) {
    properties.emplace_back(kNames[static_cast<std::size_t>(e)], lattice.entries[e]);
  }
  // A CRS whose identifier is empty is recorded by its name instead, so "crs" always carries some
  // text.
  const std::string id = place.identifier();
  properties.emplace_back("crs", id.empty() ? place.name() : id);
  properties.emplace_back("model", std::string(geometry::modelName(lines.model())));
  return properties;
}

}  // namespace hg::output
