// SPDX-License-Identifier: MIT
// The tool's standard output: a buffer over the descriptor that keeps the
// system's reason of a write that failed, so that the message gives it even
// when the failure came rows before the end of the table.
#pragma once

#include <array>
#include <streambuf>

namespace hg::cli {

class StandardOutput : public std::streambuf {
 public:
  explicit StandardOutput(int fd = 1);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  ~StandardOutput() override;

  // The errno of the first write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool drain();

  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

// The reason a stream's writes failed: its StandardOutput's, or 0 when the
// stream is another kind or has not failed that way.
int outputError(const std::streambuf* buffer);

}  // namespace hg::cli
