// SPDX-License-Identifier: MIT
#include "cli/message_stream.h"

#include "output/shown_texts.h"

namespace hg::cli {

// A tab separates the columns of the tool's own lines (the first and end
// line): it stays, and every field between is shown.
std::string shownLine(const std::string& line) {
  std::string shown;
  std::size_t from = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
    shown += output::shownIn(std::string_view(line).substr(from, tab - from)) + '\t';
    from = tab + 1;
  }
  return shown + output::shownIn(std::string_view(line).substr(from));
}

MessageStream::MessageStream(std::ostream& target) : std::ostream(nullptr), lines_(target) { rdbuf(&lines_); }

MessageStream::~MessageStream() { lines_.finish(); }

bool MessageStream::Lines::emit() {
  target_ << shownLine(line_) << '\n';
  line_.clear();
  return static_cast<bool>(target_);
}

MessageStream::Lines::int_type MessageStream::Lines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (ch != '\n') {
    line_ += ch;
    return c;
  }
  return emit() ? c : traits_type::eof();
}

std::streamsize MessageStream::Lines::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof())) return i;
  }
  return n;
}

// A flush sends only complete lines: a line is shown whole or not at all.
int MessageStream::Lines::sync() {
  target_.flush();
  return target_ ? 0 : -1;
}

int MessageStream::Lines::finish() {
  if (!line_.empty()) {
    target_ << shownLine(line_);
    line_.clear();
  }
  return sync();
}

}  // namespace hg::cli
