// SPDX-License-Identifier: MIT
// Charts of a chain read from a JSON file, for hypergrid-calc --chart (the
// format is output/chart_file.h, which the window shares).
#pragma once

#include "output/chart_file.h"

namespace hg::cli {

using output::ChartFileError;
using output::ChartInput;
using output::FixInput;
using output::kMostSlaves;
using output::readCharts;
using output::SlaveInput;

}  // namespace hg::cli
