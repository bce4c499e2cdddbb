// SPDX-License-Identifier: MIT
#include "cli/crs_info.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/modules.h"
#include "cli/run_end.h"
#include "cli/run_parts.h"
#include "cli/shown_texts.h"
#include "numeric/extended.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/number_text.h"
#include "output/points_table.h"

namespace hg::cli {

namespace {

// A number for --crs-info: the shortest form that reads back, or fixed
// decimals; locale-free.
std::string infoNumber(double value, int decimals = -1) {
  return decimals < 0 ? output::shortestText(value) : output::fixedText(value, decimals);
}

// A name for a --crs-info line: no tab, line break or other control character.
std::string infoField(const std::string& text) {
  std::string field;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      field += "\uFFFD";
    } else {
      field += c;
    }
  }
  return field;
}

// The sheet's edges as the run reads them (each rounded to Single), the
// stations at its centre; the failure of the first edge that is not a number.
Outcome<grid::RunValues> sheetEdges(const grid::EntryTexts& entries) {
  try {
    grid::RunValues v;
    v.Xn = numeric::store(numeric::strToFloat(entries[grid::Entry::North]));
    v.Xs = numeric::store(numeric::strToFloat(entries[grid::Entry::South]));
    v.Yw = numeric::store(numeric::strToFloat(entries[grid::Entry::West]));
    v.Ye = numeric::store(numeric::strToFloat(entries[grid::Entry::East]));
    v.Xa = v.Xb = numeric::store((numeric::ext(v.Xn) + numeric::ext(v.Xs)) / 2);
    v.Ya = v.Yb = numeric::store((numeric::ext(v.Yw) + numeric::ext(v.Ye)) / 2);
    return v;
  } catch (const std::exception& e) {
    return reported(numeric::shownMessage(e.what()));
  }
}

}  // namespace

int runCrsInfo(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const Outcome<const geodesy::Module*> geodesy = loadGeodesy();
  if (!geodesy) return ended(geodesy.failure(), err);
  // Only the sheet's edges count: the stations, the wavelength and the scale
  // need not make a run.
  const Outcome<grid::RunValues> values = sheetEdges(options.entries);
  if (!values) return ended(values.failure(), err);
  const Outcome<std::vector<geodesy::CrsChoice>> chosen = geodesy.value()->crsChoices(options.crs, *values, "--crs");
  if (!chosen)
    return ended(reported(shownIn(numeric::shownMessage(chosen.failure().english()), {options.crs})), err);
  const std::vector<geodesy::CrsChoice>& choices = chosen.value();
  if (options.format == output::TableFormat::Json) {
    out << "[";
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const geodesy::CrsChoice& c = choices[i];
      out << (i ? ",\n " : "") << "{\"role\":" << (c.chosen ? "\"chosen\"" : "\"other\"")
          << ",\"crs\":" << output::jsonString(c.identifier) << ",\"name\":" << output::jsonString(c.name)
          << ",\"transformation\":" << output::jsonString(c.transformation)
          << ",\"accuracy_m\":" << (c.accuracy ? infoNumber(*c.accuracy) : "null")
          << ",\"ballpark\":" << (c.ballpark ? "true" : "false")
          << ",\"area_holds_sheet\":" << (c.areaHoldsSheet ? "true" : "false")
          << ",\"offset_m\":" << infoNumber(c.offset, 1)
          << ",\"disagreement_m\":" << (c.disagreement ? infoNumber(*c.disagreement, 1) : "null") << "}";
    }
    out << "]\n";
  } else {
    out << "role\tcrs\tname\ttransformation\taccuracy_m\tballpark\tarea_holds_sheet\toffset_m\tdisagreement_m\n";
    for (const geodesy::CrsChoice& c : choices) {
      out << (c.chosen ? "chosen" : "other") << '\t' << infoField(c.identifier) << '\t' << infoField(c.name) << '\t'
          << infoField(c.transformation) << '\t' << (c.accuracy ? infoNumber(*c.accuracy) : "unknown") << '\t'
          << (c.ballpark ? "yes" : "no") << '\t' << (c.areaHoldsSheet ? "yes" : "no") << '\t'
          << infoNumber(c.offset, 1) << '\t' << (c.disagreement ? infoNumber(*c.disagreement, 1) : "none") << '\n';
    }
  }
  return outputWritten(out, err) ? 0 : 1;
}

}  // namespace hg::cli
