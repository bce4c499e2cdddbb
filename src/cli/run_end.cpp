// SPDX-License-Identifier: MIT
#include "cli/run_end.h"

namespace hg::cli {

int exitStatus(const Failure& failure) {
  const FailureCode code = failure.code();
  // Only these four codes count as usage errors and give 2. Every other code, Reported included,
  // gives 1.
  const bool usage = code == FailureCode::CalcUsage || code == FailureCode::CalcOptionUsage ||
                     code == FailureCode::CalcUsageLine || code == FailureCode::CalcParseUsage;
  return usage ? 2 : 1;
}

int ended(const Failure& failure, std::ostream& err) {
  // The English words go out first, and the status is returned for the caller to end with.
  err << failure.english() << '\n';
  return exitStatus(failure);
}

Failure usageError(const FailureArgument& reason) { return Failure(FailureCode::CalcUsage, {reason}); }

Failure usageError(const FailureArgument& option, const FailureArgument& reason) {
  return Failure(FailureCode::CalcOptionUsage, {option, reason});
}

Failure usageError(const char* option, const FailureArgument& reason) {
  // The option's text is wrapped with FailureArgument::own before it becomes the option argument.
  return usageError(FailureArgument::own(option), reason);
}

// The message is the failure's single argument, under the Reported code.
Failure reported(std::string_view message) { return Failure(FailureCode::Reported, {Quoted::message(message)}); }

}  // namespace hg::cli
