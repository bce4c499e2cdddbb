// SPDX-License-Identifier: MIT
// The numbers of a list option (--fix 485.3,612, --coverage 10,20,50): one
// reader for all, so that every list takes and refuses the same texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numeric/failure.h"

namespace hg::cli {

// A finite decimal number with "." whatever the locale, blanks around it
// allowed; nothing for any other text ("", "0x10", "nan", "1e999", "5m").
std::optional<double> parseNumber(const std::string& text);

// The option's values, each split at its commas, as numbers. An empty item
// ("5,,10", "10,") is refused like any other text that is no number: the
// failure `refusal` quoting the first such item.
Outcome<std::vector<double>> parseNumberList(const std::vector<std::string>& values, FailureCode refusal);

}  // namespace hg::cli
