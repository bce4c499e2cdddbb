// hypergrid-calc's options: one per entry of the window, each taking the text
// as typed there, and what to write.
#pragma once

#include <array>
#include <ostream>
#include <optional>
#include <string>

#include "output/points_table.h"

namespace hg::cli {

struct CalcOptions {
  std::array<std::string, 10> entries;  // Edit1 to Edit10
  output::TableFormat format = output::TableFormat::Tsv;
  std::string pdf, svg, geojson;  // files to write; empty for none

  bool drawing() const { return !pdf.empty() || !svg.empty(); }
  bool anyFile() const { return drawing() || !geojson.empty(); }
};

// Reads the arguments. Returns the options, or nothing with `status` set when
// the tool is done: 0 after --help or --version (written to `out`), 2 after a
// usage error (written to `err`).
std::optional<CalcOptions> parseOptions(int argc, const char* const* argv, std::ostream& out,
                                        std::ostream& err, int& status);

}  // namespace hg::cli
