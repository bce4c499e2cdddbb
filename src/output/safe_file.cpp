#include "output/safe_file.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#endif

namespace hg::output {

std::string cannotWrite(std::string_view path, std::string_view why) {
  std::string message = "Cannot write ";
  message.append(path).append(": ").append(why);
  return message;
}

#ifdef _WIN32

namespace {

// The system's text for a Windows error, in UTF-8 like every other message,
// without its closing period and line break.
std::string systemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), size, nullptr, nullptr);
  }
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "system error " + std::to_string(error) : message;
}

// A path in UTF-8, as the program takes its arguments, for the wide-character
// calls.
std::wstring widePath(const std::string& path) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

// Writes every byte; false with the last error set on failure.
bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {  // a device that takes nothing: fail instead of trying forever
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// A new file ".<name>.<process>-<n>" beside the target, removed again unless
// it was moved over the target.
class Temporary {
 public:
  explicit Temporary(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/:");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring prefix = target.substr(0, start) + L"." + target.substr(start) + L"." +
                                std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int n = 0; n < 100 && file_ == INVALID_HANDLE_VALUE; ++n) {
      path_ = prefix + std::to_wstring(n);
      file_ = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    made_ = file_ != INVALID_HANDLE_VALUE;
  }
  ~Temporary() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (made_ && !kept_) ::DeleteFileW(path_.c_str());
  }
  bool created() const { return made_; }
  HANDLE file() const { return file_; }
  const std::wstring& path() const { return path_; }
  bool close() {
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(file);
  }
  void keep() { kept_ = true; }

 private:
  std::wstring path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool made_ = false;
  bool kept_ = false;
};

}  // namespace

std::string writeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return "Cannot write a file without a name";
  const std::wstring target = widePath(path);

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return cannotWrite(path, std::strerror(EISDIR));
  }
  // A device or a pipe (NUL, CON, \\.\pipe\...) cannot be replaced: it is
  // written in place.
  const HANDLE existing = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      const bool written = writeAll(existing, bytes);
      const DWORD error = ::GetLastError();
      ::CloseHandle(existing);
      return written ? std::string() : cannotWrite(path, systemReason(error));
    }
    ::CloseHandle(existing);
  }

  Temporary temporary(target);
  if (!temporary.created()) return cannotWrite(path, systemReason(::GetLastError()));
  if (!writeAll(temporary.file(), bytes) || !::FlushFileBuffers(temporary.file()) || !temporary.close() ||
      !::MoveFileExW(temporary.path().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return cannotWrite(path, systemReason(::GetLastError()));
  }
  temporary.keep();
  return {};
}

// Windows has no file-size signal, and an interrupt (Ctrl+C) ends the process
// at once: nothing to set up. The target then stays whole, but the temporary
// file of an interrupted write may stay beside it.
void setUpSafeWriting() {}

#else

namespace {

// The temporary file being written, for the interrupt handler: a fixed buffer,
// since a handler may not allocate.
char gTemporary[PATH_MAX + 1];
std::atomic<bool> gTemporaryInUse{false};

std::string systemReason(int error) { return std::strerror(error); }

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
    return cannotWrite(path, error == ENXIO ? "no program reads from it" : systemReason(error));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool written = writeAll(fd, bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) return cannotWrite(path, systemReason(errno));
  return written ? std::string() : cannotWrite(path, systemReason(error));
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

std::string writeFile(const std::string& path, std::string_view bytes) {
  ignoreFileSizeSignal();
  if (path.empty()) return "Cannot write a file without a name";
  const std::string target = finalTarget(path);

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return cannotWrite(path, systemReason(EISDIR));
  // /dev/stdout and /dev/fd/N lead to /proc/self/fd: an open descriptor,
  // whatever it refers to, is written in place.
  if ((exists && !S_ISREG(existing.st_mode)) || target.starts_with("/proc/")) {
    return writeInPlace(target, bytes, exists && S_ISREG(existing.st_mode));
  }

  Temporary temporary(target);
  if (!temporary.created()) return cannotWrite(path, systemReason(errno));
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (!writeAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 ||
      ::fchmod(temporary.fd(), mode) != 0) {
    return cannotWrite(path, systemReason(errno));
  }
  if (!temporary.close()) return cannotWrite(path, systemReason(errno));
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return cannotWrite(path, systemReason(errno));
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


#endif

}  // namespace hg::output
