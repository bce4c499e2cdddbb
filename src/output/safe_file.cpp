// SPDX-License-Identifier: MIT
#include "output/safe_file.h"
#include "output/number_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace hg::output {

Failure systemReason(int error) {
  struct Known {
    int error;
    FailureCode code;
  };
  static constexpr Known kKnown[] = {
      {ENOSPC, FailureCode::SystemNoSpace},      {EACCES, FailureCode::SystemPermissionDenied},
      {EPERM, FailureCode::SystemNotPermitted},  {ENOENT, FailureCode::SystemNoSuchFile},
      {ENOTDIR, FailureCode::SystemNotFolder},   {EISDIR, FailureCode::SystemIsFolder},
      {EROFS, FailureCode::SystemReadOnly},      {EFBIG, FailureCode::SystemFileTooLarge},
#ifdef EDQUOT
      {EDQUOT, FailureCode::SystemQuota},
#endif
      {EIO, FailureCode::SystemIoError},         {ENAMETOOLONG, FailureCode::SystemNameTooLong},
#ifdef ELOOP
      {ELOOP, FailureCode::SystemLinkLoop},
#endif
      {EBUSY, FailureCode::SystemBusy},
#ifdef ETXTBSY
      {ETXTBSY, FailureCode::SystemTextBusy},
#endif
      {EMFILE, FailureCode::SystemTooManyFiles}, {EXDEV, FailureCode::SystemCrossDevice},
      {EPIPE, FailureCode::SystemBrokenPipe},    {ENXIO, FailureCode::SystemNoDevice},
  };
  for (const Known& k : kKnown) {
    if (k.error == error) return Failure(k.code);
  }
  return Failure(FailureCode::SystemOther, {Quoted::message(std::strerror(error))});
}

Failure cannotWrite(std::string_view path, const Failure& reason) {
  return Failure(FailureCode::CannotWrite, {Quoted::message(path), reason});
}

#ifdef _WIN32

namespace {

// The system's text for a Windows error, in UTF-8 like every other message,
// without its closing period and line break.
Failure windowsReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), size, nullptr, nullptr);
  }
  if (text) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return Failure(FailureCode::SystemOther,
                 {Quoted::message(message.empty() ? "system error " + std::to_string(error) : message)});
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
// it was moved over the target. Its name is never longer than the target's
// (or than 16 characters): a long target name is cut, between characters.
class Temporary {
 public:
  explicit Temporary(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/:");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t length = target.size() - start;
    constexpr std::size_t kAdded = 16;  // ".", ".", the process (10 digits at most), "-", n
    std::size_t room = length > kAdded ? length - kAdded : 0;
    // Not between the two halves of a character beyond the first 65536.
    if (room > 0 && target[start + room] >= 0xDC00 && target[start + room] <= 0xDFFF) --room;
    const std::wstring prefix = target.substr(0, start) + L"." + target.substr(start, room) + L"." +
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

Outcome<void> writeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(FailureCode::WriteNoName);
  const std::wstring target = widePath(path);

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return cannotWrite(path, systemReason(EISDIR));
  }
  // A device or a pipe (NUL, CON, \\.\pipe\...) cannot be replaced: it is
  // written in place.
  const HANDLE existing = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      const bool written = writeAll(existing, bytes);
      const DWORD error = ::GetLastError();
      ::CloseHandle(existing);
      if (!written) return cannotWrite(path, windowsReason(error));
      return {};
    }
    ::CloseHandle(existing);
  }

  Temporary temporary(target);
  if (!temporary.created()) return cannotWrite(path, windowsReason(::GetLastError()));
  if (!writeAll(temporary.file(), bytes) || !::FlushFileBuffers(temporary.file()) || !temporary.close() ||
      !::MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return cannotWrite(path, windowsReason(::GetLastError()));
  }
  temporary.keep();
  return {};
}

Outcome<void> fileSetRefusal(const std::string& path) {
  if (path.empty()) return Failure(FailureCode::WriteNoName);
  const std::wstring target = widePath(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return cannotWrite(path, systemReason(EISDIR));
  }
  const HANDLE existing = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    const bool disk = ::GetFileType(existing) == FILE_TYPE_DISK;
    ::CloseHandle(existing);
    if (!disk) return cannotWrite(path, Failure(FailureCode::WriteSetNotDisk));
  }
  return {};
}

Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files) {
  return writeFileSet(files, kFolderLockWait);
}

// Windows moves each part over its target; a part that fails after others
// were moved leaves the set mixed.
Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files,
                           std::chrono::milliseconds) {
  std::vector<std::unique_ptr<Temporary>> temporaries;
  std::vector<std::wstring> targets;
  for (const auto& [path, bytes] : files) {
    if (Outcome<void> refusal = fileSetRefusal(path); !refusal) return refusal;
    targets.push_back(widePath(path));
    temporaries.push_back(std::make_unique<Temporary>(targets.back()));
    Temporary& temporary = *temporaries.back();
    if (!temporary.created() || !writeAll(temporary.file(), bytes) || !::FlushFileBuffers(temporary.file()) ||
        !temporary.close()) {
      return cannotWrite(path, windowsReason(::GetLastError()));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!::MoveFileExW(temporaries[i]->path().c_str(), targets[i].c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return cannotWrite(files[i].first, windowsReason(::GetLastError()));
    }
    temporaries[i]->keep();
  }
  return {};
}

// Windows has no file-size signal, and an interrupt (Ctrl+C) ends the process
// at once: nothing to set up. The target then stays whole, but the temporary
// file of an interrupted write may stay beside it.
void setUpSafeWriting() {}

#else

namespace {

// The temporary files being written, for the interrupt handler: fixed
// buffers, since a handler may not allocate. A slot is in use while its
// first byte is not zero; a Shapefile's parts take one each.
constexpr int kTemporarySlots = 8;
char gTemporary[kTemporarySlots][PATH_MAX + 1];
std::atomic<bool> gSlotTaken[kTemporarySlots];

// The signals that end the process unless it handles them, and before which a
// temporary file is removed: the interrupts, the limits of CPU time and of
// timers (SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF), the user's signals and a
// broken pipe (for a program that has not chosen to ignore it).
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGXCPU, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF};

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
Outcome<void> writeInPlace(const std::string& path, std::string_view bytes, bool regular) {
  // Without O_NONBLOCK opening a pipe waits for a reader; with it, a pipe
  // nobody reads fails at once (ENXIO).
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (regular ? O_TRUNC : 0));
  if (fd < 0) {
    const int error = errno;
    return cannotWrite(path, error == ENXIO ? Failure(FailureCode::WriteNoReader) : systemReason(error));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool written = writeAll(fd, bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) return cannotWrite(path, systemReason(errno));
  if (!written) return cannotWrite(path, systemReason(error));
  return {};
}

// The first `bytes` bytes of a UTF-8 text or fewer, cut between characters.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// A new file ".<name>.XXXXXX" beside the target, removed again unless it was
// moved over the target. Its name is never longer than the target's (or than
// 8 bytes), so that every name the folder can hold can be written: a long
// target name is cut.
class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string_view name = std::string_view(target).substr(folder.size());
    constexpr std::size_t kAdded = 8;  // "." before, ".XXXXXX" after
    const std::size_t room = name.size() > kAdded ? name.size() - kAdded : 0;
    path_ = folder + "." + std::string(utf8Prefix(name, room)) + ".XXXXXX";
    if (path_.size() > PATH_MAX) {
      errno = ENAMETOOLONG;
      return;
    }
    for (int n = 0; n < kTemporarySlots && slot_ < 0; ++n) {
      bool expected = false;
      if (gSlotTaken[n].compare_exchange_strong(expected, true)) slot_ = n;
    }
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    made_ = fd_ >= 0;
    if (made_ && slot_ >= 0) {
      // The first byte last: the handler sees the whole name or none.
      char* slot = gTemporary[slot_];
      std::memcpy(slot + 1, path_.c_str() + 1, path_.size());
      std::atomic_signal_fence(std::memory_order_seq_cst);
      slot[0] = path_[0];
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !kept_) ::unlink(path_.c_str());
    release();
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
  // The file was renamed over its target: nothing to remove any more.
  void keep() {
    kept_ = true;
    release();
  }

 private:
  void release() {
    if (slot_ < 0) return;
    gTemporary[slot_][0] = '\0';
    gSlotTaken[slot_].store(false);
    slot_ = -1;
  }

  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
  bool made_ = false;
  bool kept_ = false;
};

// The folder part of a path, with its final slash; "" for a bare name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the bytes of `path` go.
struct Target {
  enum Kind { Replace, InPlace, Failed } kind = Replace;
  std::string file;                        // the file replaced (a symbolic link's target) or written in place
  std::shared_ptr<const Failure> failure;  // for Failed
  bool regular = false;                    // an existing regular file
  mode_t mode = 0;
};

// Follows a dangling symbolic link (or a chain of them) to the name it
// finally points to, which does not exist yet.
std::string danglingTarget(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    std::string to(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), PATH_MAX);
    if (n <= 0) break;
    to.resize(static_cast<std::size_t>(n));
    target = to.front() == '/' ? to : folderOf(target) + to;
  }
  return target;
}

Target failed(const std::string& path, Failure failure) {
  Target t;
  t.kind = Target::Failed;
  t.file = path;
  t.failure = std::make_shared<const Failure>(std::move(failure));
  return t;
}

Target resolve(const std::string& path) {
  Target t;
  t.file = path;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    t.regular = S_ISREG(existing.st_mode);
    t.mode = existing.st_mode & 07777;
    if (S_ISDIR(existing.st_mode)) return failed(path, cannotWrite(path, systemReason(EISDIR)));
    // /dev/stdout and /dev/fd/N lead to /proc/self/fd: an open descriptor,
    // whatever it refers to, is written in place, as is any file that is
    // not regular.
    struct stat link {};
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (!S_ISREG(existing.st_mode) || path.starts_with("/proc/")) {
      t.kind = Target::InPlace;
      return t;
    }
    if (isLink) {  // the file it points to is replaced and the link stays
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (!resolved) return failed(path, cannotWrite(path, systemReason(errno)));
      t.file = resolved;
      std::free(resolved);
      if (t.file.starts_with("/proc/")) t.kind = Target::InPlace;
    }
    return t;
  }
  const int error = errno;
  if (error == ELOOP) return failed(path, cannotWrite(path, systemReason(error)));
  t.file = danglingTarget(path);
  if (t.file != path) {
    struct stat folder {};
    const std::string in = folderOf(t.file);
    if (::stat(in.empty() ? "." : in.c_str(), &folder) != 0) {
      return failed(path, cannotWrite(path, Failure(FailureCode::WriteLinkFolderMissing, {Quoted::message(in)})));
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  t.mode = 0666 & ~mask;
  return t;
}

// The bytes of one target in its temporary file, flushed to the disk and
// closed, ready to be renamed over the target.
struct Staged {
  std::string path;
  Target target;
  std::unique_ptr<Temporary> temporary;
};

Outcome<void> stage(const std::string& path, const Target& target, std::string_view bytes, Staged& staged) {
  staged.path = path;
  staged.target = target;
  staged.temporary = std::make_unique<Temporary>(target.file);
  Temporary& temporary = *staged.temporary;
  if (!temporary.created()) return cannotWrite(path, systemReason(errno));
  if (!writeAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 ||
      ::fchmod(temporary.fd(), target.mode) != 0) {
    return cannotWrite(path, systemReason(errno));
  }
  if (!temporary.close()) return cannotWrite(path, systemReason(errno));
  return {};
}

Outcome<void> commit(Staged& staged) {
  if (::rename(staged.temporary->path().c_str(), staged.target.file.c_str()) != 0) {
    return cannotWrite(staged.path, systemReason(errno));
  }
  staged.temporary->keep();
  return {};
}

// While a set of files is renamed an interrupt is held back: the handler only
// notes it, and it takes effect once the whole set is in place.
std::atomic<bool> gHolding{false};
std::atomic<int> gHeldSignal{0};

void interrupted(int signal) {
  if (gHolding.load()) {
    gHeldSignal.store(signal);
    return;
  }
  for (char* name : gTemporary) {
    if (name[0] != '\0') ::unlink(name);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Holds back the interrupts while a set of files is renamed, so that the set
// is renamed whole: blocked in this thread, and noted by the handler should
// one reach another thread; either arrives afterwards.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kInterrupts) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    gHolding.store(true);
  }
  ~InterruptsHeld() {
    gHolding.store(false);
    if (const int signal = gHeldSignal.exchange(0)) interrupted(signal);
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t previous_;
};

// An exclusive lock on a folder while a set of files in it is renamed: two
// writers of the same set rename theirs one after the other, never mixed.
// Another holder of the lock is waited for a bounded time only.
class FolderLock {
 public:
  FolderLock(const std::string& folder, std::chrono::milliseconds wait)
      : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;  // a folder that cannot be opened: the renames report it
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks on this file system: go on without
      if (std::chrono::steady_clock::now() >= until) break;
      ::usleep(20000);
    }
    ::close(fd_);
    fd_ = -1;
    busy_ = true;
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  // Another writer held the folder for the whole wait.
  bool busy() const { return busy_; }

 private:
  int fd_;
  bool busy_ = false;
};

// The old content of a target set aside while a set's parts are renamed: a
// second name (a hard link) of the old file, so that the target stays in
// place, or, where the file system has no hard links, the old file renamed
// aside. Put back when a later part fails; removed once the whole set is in.
class SetAside {
 public:
  // False with errno set when an existing old file could not be set aside.
  bool take(const std::string& target) {
    target_ = target;
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0) return errno == ENOENT;  // nothing old to keep
    if (!S_ISREG(old.st_mode)) return true;                          // the rename reports what it is
    const std::string folder = folderOf(target);
    const std::string_view name = std::string_view(target).substr(folder.size());
    // Never longer than the target's name, as a temporary file's.
    const std::string prefix = folder + "." +
                               std::string(utf8Prefix(name, name.size() > 12 ? name.size() - 12 : 0)) + ".old" +
                               std::to_string(::getpid() % 100000) + "-";
    for (int n = 0; n < 100; ++n) {
      aside_ = prefix + std::to_string(n);
      if (::link(target.c_str(), aside_.c_str()) == 0) return true;
      if (errno == EEXIST) continue;
      if (::rename(target.c_str(), aside_.c_str()) == 0) {  // no hard links here
        moved_ = true;
        return true;
      }
      break;
    }
    aside_.clear();
    return false;
  }
  // The new part is in place: the old one goes.
  void drop() {
    if (!aside_.empty()) ::unlink(aside_.c_str());
    aside_.clear();
  }
  // A later part failed: the old content returns over the new part, and a
  // part that had none is removed. False when the old content could not
  // return (it then stays aside, under its name).
  bool restore(bool replaced) {
    if (aside_.empty()) return !replaced || ::unlink(target_.c_str()) == 0 || errno == ENOENT;
    if (!replaced && !moved_) {  // the target still holds the old file
      drop();
      return true;
    }
    if (::rename(aside_.c_str(), target_.c_str()) != 0) return false;
    aside_.clear();
    return true;
  }
  const std::string& aside() const { return aside_; }

 private:
  std::string target_;
  std::string aside_;
  bool moved_ = false;
};

}  // namespace

Outcome<void> writeFile(const std::string& path, std::string_view bytes) {
  ignoreFileSizeSignal();
  if (path.empty()) return Failure(FailureCode::WriteNoName);
  const Target target = resolve(path);
  if (target.kind == Target::Failed) return *target.failure;
  if (target.kind == Target::InPlace) return writeInPlace(target.file, bytes, target.regular);
  Staged staged;
  if (Outcome<void> staging = stage(path, target, bytes, staged); !staging) return staging;
  return commit(staged);
}

Outcome<void> fileSetRefusal(const std::string& path) {
  if (path.empty()) return Failure(FailureCode::WriteNoName);
  const Target target = resolve(path);
  if (target.kind == Target::Failed) return *target.failure;
  // /dev/stdout names a descriptor even when it leads to a regular file.
  const auto special = [](const std::string& p) { return p.starts_with("/dev/") || p.starts_with("/proc/"); };
  if (target.kind == Target::InPlace || special(path) || special(target.file)) {
    return cannotWrite(path, Failure(FailureCode::WriteSetNotRegular));
  }
  return {};
}

Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files,
                           std::chrono::milliseconds lockWait) {
  ignoreFileSizeSignal();
  std::vector<Staged> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [path, bytes] = files[i];
    if (Outcome<void> refusal = fileSetRefusal(path); !refusal) return refusal;
    if (Outcome<void> staging = stage(path, resolve(path), bytes, staged[i]); !staging) return staging;
  }
  std::vector<std::string> folders;
  for (const Staged& s : staged) {
    std::string folder = folderOf(s.target.file);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
  }
  std::sort(folders.begin(), folders.end());  // always locked in the same order
  // An interrupt while waiting for the lock ends the process at once, the
  // temporary parts removed.
  std::vector<std::unique_ptr<FolderLock>> locks;
  for (const std::string& folder : folders) {
    locks.push_back(std::make_unique<FolderLock>(folder, lockWait));
    if (locks.back()->busy()) {
      // "." whatever the locale, as every number the product writes.
      const std::string waited = shortestText(std::chrono::duration<double>(lockWait).count());
      return Failure(FailureCode::WriteFolderLocked,
                     {Quoted::message(folder.empty() ? std::string("./") : folder), FailureArgument::own(waited)});
    }
  }
  // From here to the last rename the set changes as one: the interrupts wait.
  const InterruptsHeld held;
  std::vector<SetAside> old(staged.size());
  Outcome<void> error;
  for (std::size_t i = 0; i < staged.size() && error; ++i) {
    if (!old[i].take(staged[i].target.file)) error = cannotWrite(staged[i].path, systemReason(errno));
  }
  std::size_t renamed = 0;
  for (; renamed < staged.size() && error; ++renamed) {
    if (Outcome<void> failed = commit(staged[renamed]); !failed) {
      error = failed;
      break;
    }
  }
  if (error) {
    for (SetAside& o : old) o.drop();
    return {};
  }
  // A part failed: the parts already renamed give way to their old ones.
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (!old[i].restore(i < renamed)) {
      error = Failure(FailureCode::WriteOldPartAside,
                      {error.failure(), Quoted::message(staged[i].path), Quoted::message(old[i].aside())});
    }
  }
  return error;
}

Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files) {
  return writeFileSet(files, kFolderLockWait);
}

void setUpSafeWriting() {
  ignoreFileSizeSignal();
  for (int signal : kInterrupts) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(signal, interrupted);
    }
  }
}

#endif

}  // namespace hg::output
