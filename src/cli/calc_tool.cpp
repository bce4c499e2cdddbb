// SPDX-License-Identifier: MIT
#include "cli/calc_tool.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <sstream>

#include "cli/chart_run.h"
#include "cli/message_stream.h"
#include "cli/named_sheet.h"
#include "cli/options.h"
#include "cli/run_end.h"
#include "cli/run_files.h"
#include "cli/run_parts.h"
#include "cli/shown_texts.h"
#include "cli/single_run.h"
#include "numeric/text.h"
#include "output/safe_file.h"

namespace hg::cli {

namespace {

int runWith(CalcOptions& options, std::ostream& out, std::ostream& err) {
  // Whatever a library throws ends here with its message, never in an abort.
  try {
    if (!options.sheet.empty()) {
      if (const Outcome<void> placed = placeNamedSheet(options, err); !placed) return ended(placed.failure(), err);
      if (options.sheetInfo) return writeSheetInfo(options, out, err);
    }
    if (options.chart.empty()) {
      if (const Outcome<void> checked = checkSingleRunFiles(options); !checked) return ended(checked.failure(), err);
      return runSingle(options, out, err);
    }
    return runCharts(options, out, err);
  } catch (const std::exception& failure) {
    err << shownIn(numeric::shownMessage(failure.what())) << '\n';
  } catch (...) {
    err << "The run failed in an unknown way.\n";
  }
  return 1;
}

}  // namespace

int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& messages) {
  // Every message leaves through this one stream, line by line, shown.
  MessageStream err(messages);
  Outcome<std::optional<CalcOptions>> parsed = parseOptions(argc, argv, out);
  if (!parsed) return ended(parsed.failure(), err);
  std::optional<CalcOptions>& options = parsed.value();
  // --help and --version succeed only when their text went out.
  if (!options) return outputWritten(out, err) ? 0 : 1;
  numeric::setDecimalSeparator('.');
  if (options->output.empty()) return runWith(*options, out, err);
  // --output: the table into its file, written whole once the run is done.
  std::ostringstream table;
  const int status = runWith(*options, table, err);
  if (status == 2) return status;  // a usage error: nothing ran, nothing is written
  if (const Outcome<void> written = output::writeFile(options->output, table.str()); !written) {
    err << shownIn(written.failure().english(), {options->output}) << '\n';
    return std::max(status, 1);
  }
  return status;
}

}  // namespace hg::cli
