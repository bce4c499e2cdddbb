// SPDX-License-Identifier: MIT
// The one place where the command line's messages leave: every line written
// to the message stream (errors, usage, "Warning: " lines) goes out through
// the shown-text rule, so that no control character (but the tab between the
// columns of its own lines), line separator or bidirectional mark reaches the
// terminal and no line runs over 1000 characters, whatever text a message
// quotes.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace hg::cli {

// One message line as it goes out (without its line break): each field
// between tabs through the shown-text rule.
std::string shownLine(const std::string& line);

// A stream over `target` that writes each line through shownLine once it is
// complete; a last line without a break goes out when the stream ends.
class MessageStream : public std::ostream {
 public:
  explicit MessageStream(std::ostream& target);
  ~MessageStream() override;
  MessageStream(const MessageStream&) = delete;
  MessageStream& operator=(const MessageStream&) = delete;

 private:
  class Lines : public std::streambuf {
   public:
    explicit Lines(std::ostream& target) : target_(target) {}
    int finish();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    bool emit();
    std::ostream& target_;
    std::string line_;
  };
  Lines lines_;
};

}  // namespace hg::cli
