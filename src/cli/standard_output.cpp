// SPDX-License-Identifier: MIT
#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace hg::cli {

namespace {

// Returns the bytes written or a negative value; on Windows one call is capped at 1 GiB (2^30),
// since _write takes an unsigned count.
long writeSome(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
  return ::_write(fd, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
#else
  return static_cast<long>(::write(fd, data, size));
#endif
}

}  // namespace

// The whole 64 KiB array is the put area, so nothing reaches the descriptor until it fills or is
// synced.
StandardOutput::StandardOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

StandardOutput::~StandardOutput() { drain(); }

bool StandardOutput::drain() {
  const char* data = pbase();
  std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  // The put area is reset before the error test, so once error_ is set each later drain discards
  // its bytes and returns false.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (error_ != 0) return false;
  while (size > 0) {
    const long n = writeSome(fd_, data, size);
    // An interrupted write is retried without recording an error.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes counts as EIO, so the loop cannot spin.
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    // A partial write advances past the bytes already written.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // Called with eof, overflow only flushes and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

std::streamsize StandardOutput::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    // Returns the count already copied when a drain fails.
    if (pptr() == epptr() && !drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize chunk = n - done < room ? n - done : room;
    std::memcpy(pptr(), s + done, static_cast<std::size_t>(chunk));
    pbump(static_cast<int>(chunk));
    done += chunk;
  }
  return done;
}

int outputError(const std::streambuf* buffer) {
  // Any other kind of buffer gives 0.
  const auto* output = dynamic_cast<const StandardOutput*>(buffer);
  return output ? output->error() : 0;
}

}  // namespace hg::cli
