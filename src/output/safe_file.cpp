#include "output/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace hg::output {

namespace {

// The temporary file being written, for the interrupt handler: a fixed buffer,
// since a handler may not allocate.
char gTemporary[PATH_MAX + 1];
std::atomic<bool> gTemporaryInUse{false};

std::string reason(int error) { return std::strerror(error); }

// Writes every byte, retrying writes that were interrupted or cut short.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file larger than the process may write raises SIGXFSZ, which ends the
// process by default; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal() {
  static const bool once = [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(SIGXFSZ, SIG_IGN);
    }
    return true;
  }();
  (void)once;
}

// Writing in place: an existing target that is no regular file, or a name of
// an open descriptor.
std::string writeInPlace(const std::string& path, std::string_view bytes, bool regular) {
  // Without O_NONBLOCK opening a pipe waits for a reader; with it, a pipe
  // nobody reads fails at once (ENXIO).
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (regular ? O_TRUNC : 0));
  if (fd < 0) {
    const int error = errno;
    return cannotWrite(path, error == ENXIO ? "no program reads from it" : reason(error));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool written = writeAll(fd, bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) return cannotWrite(path, reason(errno));
  return written ? std::string() : cannotWrite(path, reason(error));
}

class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    path_ = folder + "." + name + ".XXXXXX";
    if (path_.size() > PATH_MAX) {
      errno = ENAMETOOLONG;
      return;
    }
    bool expected = false;
    registered_ = gTemporaryInUse.compare_exchange_strong(expected, true);
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    made_ = fd_ >= 0;
    if (made_ && registered_) std::memcpy(gTemporary, path_.c_str(), path_.size() + 1);
  }
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !kept_) ::unlink(path_.c_str());
    if (registered_) {
      gTemporary[0] = '\0';
      gTemporaryInUse.store(false);
    }
  }
  bool created() const { return made_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Closes the file; false with errno set when the close failed.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool made_ = false;
  bool kept_ = false;
  bool registered_ = false;
};

// The file a path finally names: a symbolic link is followed, so that the file
// it points to is replaced and the link stays.
std::string finalTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

void interrupted(int signal) {
  if (gTemporary[0] != '\0') ::unlink(gTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

std::string cannotWrite(std::string_view path, std::string_view why) {
  std::string message = "Cannot write ";
  message.append(path).append(": ").append(why);
  return message;
}

std::string writeFile(const std::string& path, std::string_view bytes) {
  ignoreFileSizeSignal();
  if (path.empty()) return "Cannot write a file without a name";
  const std::string target = finalTarget(path);

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return cannotWrite(path, reason(EISDIR));
  // /dev/stdout and /dev/fd/N lead to /proc/self/fd: an open descriptor,
  // whatever it refers to, is written in place.
  if ((exists && !S_ISREG(existing.st_mode)) || target.starts_with("/proc/")) {
    return writeInPlace(target, bytes, exists && S_ISREG(existing.st_mode));
  }

  Temporary temporary(target);
  if (!temporary.created()) return cannotWrite(path, reason(errno));
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (!writeAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 ||
      ::fchmod(temporary.fd(), mode) != 0) {
    return cannotWrite(path, reason(errno));
  }
  if (!temporary.close()) return cannotWrite(path, reason(errno));
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return cannotWrite(path, reason(errno));
  temporary.keep();
  return {};
}

void setUpSafeWriting() {
  ignoreFileSizeSignal();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(signal, interrupted);
    }
  }
}

}  // namespace hg::output
