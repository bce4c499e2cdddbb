// SPDX-License-Identifier: MIT
// The date an overlay's legend shows.
#pragma once

#include <string>

namespace hg::output {

// "2024-05-17": the date of SOURCE_DATE_EPOCH (seconds since 1970-01-01 UTC,
// in UTC) when it is set to such a number, so that a rebuilt overlay is the
// same file; otherwise today in the local calendar. Empty when the calendar
// cannot tell.
std::string legendDate();

}  // namespace hg::output
