// SPDX-License-Identifier: MIT
// How a step of the command line ends the run. Every step that can fail
// returns an Outcome (a value, or the failure that ends the run); the failure
// carries the exit status itself and is put into words once, in English, as
// it goes out.
#pragma once

#include <ostream>
#include <string_view>

#include "numeric/failure.h"

namespace hg::cli {

// The exit status a failure ends the run with: 2 for a usage error (CalcUsage, CalcOptionUsage,
// CalcUsageLine, CalcParseUsage: the options cannot make a run, nothing ran), 1 for any other.
int exitStatus(const Failure& failure);

// Writes the failure's words on the messages; returns its exit status.
int ended(const Failure& failure, std::ostream& err);

// A usage error of the whole command, or of one option named as its usage
// shows it ("--crs TEXT").
Failure usageError(const FailureArgument& reason);
Failure usageError(const FailureArgument& option, const FailureArgument& reason);
Failure usageError(const char* option, const FailureArgument& reason);

// A message a floor made in its own words (a library's, the calculation's,
// a module's), shown as it is through the shown-text rule.
Failure reported(std::string_view message);

}  // namespace hg::cli
