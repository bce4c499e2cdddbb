// SPDX-License-Identifier: MIT
// A step's outcome as the command line words it: empty for success, the
// failure's English words otherwise, so that a test compares whole messages.
#pragma once

#include <string>

#include "numeric/failure.h"

namespace hg::testing {

inline std::string said(const Outcome<void>& outcome) {
  return outcome ? std::string() : outcome.failure().english();
}

}  // namespace hg::testing
