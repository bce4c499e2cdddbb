// SPDX-License-Identifier: MIT
// Texts from the user or from a file as the command line's messages show them:
// through the rule of the window's entry fields (numeric::shownText), so that
// no name, path or field can recolour the terminal, forge a line or flood it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hg::output {

// A message made elsewhere (a library, PROJ, the exports) that may quote the
// user's `texts`: each occurrence of one of them shown through
// numeric::shownText, every other control character, line separator or
// bidirectional mark as U+FFFD, and the whole cut after 1000 characters
// with "…".
std::string shownIn(std::string_view message, std::vector<std::string> texts = {});

// Every character of `text` is shown as it is: valid UTF-8 without control
// characters, line separators or bidirectional marks (whatever its length).
bool shownAsIs(std::string_view text);

}  // namespace hg::output
