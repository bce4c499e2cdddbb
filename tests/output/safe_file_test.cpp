// SPDX-License-Identifier: MIT
// The one file writer: a target gets the whole new content or keeps its old
// one, and every failure gives the system's reason.
#include "output/safe_file.h"
#include "file_bytes.h"
#include "outcome_words.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hg::output {
namespace {

using hg::testing::readFile;
using hg::testing::said;

// A fresh folder of its own for each test.
class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "safe_file_XXXXXX";
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // The names in the folder: nothing temporary may be left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    DIR* d = ::opendir(dir_.c_str());
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") found.push_back(n);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string dir_;
};

TEST_F(SafeFile, ReplacesTheWholeFileAndKeepsItsModeAndLinks) {
  const std::string target = path("sheet.svg");
  ASSERT_EQ(said(writeFile(target, "old")), "");
  ::chmod(target.c_str(), 0640);
  ASSERT_EQ(::symlink("sheet.svg", path("link.svg").c_str()), 0);
  EXPECT_EQ(said(writeFile(path("link.svg"), "new content")), "");
  EXPECT_EQ(readFile(target), "new content");
  struct stat st {};
  ASSERT_EQ(::lstat(path("link.svg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names(), (std::vector<std::string>{"link.svg", "sheet.svg"}));
}

TEST_F(SafeFile, FailingTargetsKeepTheOldFileAndSayWhy) {
  const std::string kept = path("kept.pdf");
  ASSERT_EQ(said(writeFile(kept, "the old overlay")), "");
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);

  struct Case {
    std::string target, message;
  };
  const Case cases[] = {
      {"/dev/full", "Cannot write /dev/full: No space left on device"},
      {path("fifo"), "Cannot write " + path("fifo") + ": no program reads from it"},
      {path("missing/x.pdf"), "Cannot write " + path("missing/x.pdf") + ": No such file or directory"},
      {path("folder"), "Cannot write " + path("folder") + ": Is a directory"},
      {"", "Cannot write a file without a name"},
  };
  for (const Case& c : cases) EXPECT_EQ(said(writeFile(c.target, "new bytes")), c.message);
  EXPECT_EQ(readFile(kept), "the old overlay");
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "folder", "kept.pdf"}));
}

// The common reasons are codes of their own, so that the window can word
// them in its language; their English is the C library's, as the command line
// has always printed it. Any other reason keeps the library's words.
TEST(SystemReason, CommonReasonsAreCodesInTheCLibrarysWords) {
  for (const int error : {ENOSPC, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, EROFS, EFBIG, EDQUOT, EIO, ENAMETOOLONG,
                          ELOOP, EBUSY, ETXTBSY, EMFILE, EXDEV, EPIPE, ENXIO}) {
    const Failure reason = systemReason(error);
    EXPECT_NE(reason.code(), FailureCode::SystemOther) << error;
    EXPECT_EQ(reason.english(), std::strerror(error)) << error;
  }
  const Failure other = systemReason(EPROTO);
  EXPECT_EQ(other.code(), FailureCode::SystemOther);
  EXPECT_EQ(other.english(), std::strerror(EPROTO));

  const Outcome<void> full = writeFile("/dev/full", "bytes");
  ASSERT_FALSE(full);
  EXPECT_EQ(full.failure().code(), FailureCode::CannotWrite);
  ASSERT_EQ(full.failure().arguments().size(), 2u);
  EXPECT_EQ(full.failure().arguments()[1].reason().code(), FailureCode::SystemNoSpace);
}

TEST_F(SafeFile, AnyNameTheFolderHoldsAndEveryKindOfLink) {
  ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("real/made.svg", path("dangling.svg").c_str()), 0);
  ASSERT_EQ(::symlink("dangling.svg", path("chain.svg").c_str()), 0);
  ASSERT_EQ(::symlink("loop-b", path("loop-a").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a", path("loop-b").c_str()), 0);
  ASSERT_EQ(::symlink("gone/x.svg", path("nowhere.svg").c_str()), 0);
  // 255 bytes, the most a name may hold, in two-byte letters and ASCII.
  std::string cyrillic;
  while (cyrillic.size() < 250) cyrillic += "ж";
  struct Case {
    std::string target, written, message;  // written: the file that then holds the bytes
  };
  const Case cases[] = {
      {path(std::string(255, 'n')), path(std::string(255, 'n')), ""},
      {path(cyrillic + "a.svg"), path(cyrillic + "a.svg"), ""},
      {path("a"), path("a"), ""},
      {path("chain.svg"), path("real/made.svg"), ""},
      {path("loop-a"), "", "Cannot write " + path("loop-a") + ": Too many levels of symbolic links"},
      {path("nowhere.svg"), "",
       "Cannot write " + path("nowhere.svg") + ": the folder of its link's target, " + path("gone/") +
           ", does not exist"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(said(writeFile(c.target, "bytes")), c.message) << c.target.size();
    if (!c.written.empty()) {
      EXPECT_EQ(readFile(c.written), "bytes");
    }
  }
  for (const char* link : {"dangling.svg", "chain.svg", "loop-a", "nowhere.svg"}) {
    struct stat st {};
    ASSERT_EQ(::lstat(path(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " stays a link";
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "chain.svg", "dangling.svg", "loop-a", "loop-b",
                                               std::string(255, 'n'), "nowhere.svg", "real", cyrillic + "a.svg"}));
}

TEST_F(SafeFile, ASetOfFilesIsWrittenWholeOrNotAtAll) {
  const std::vector<std::pair<std::string, std::string>> old = {
      {path("lines.shp"), "old shp"}, {path("lines.shx"), "old shx"}, {path("lines.dbf"), "old dbf"}};
  ASSERT_EQ(said(writeFileSet(old)), "");
  ASSERT_EQ(::mkdir(path("lines.prj").c_str(), 0755), 0);  // one part cannot be written
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  EXPECT_EQ(said(writeFileSet({{path("lines.shp"), "new shp"},
                               {path("lines.shx"), "new shx"},
                               {path("lines.prj"), "new prj"},
                               {path("lines.dbf"), "new dbf"}})),
            "Cannot write " + path("lines.prj") + ": Is a directory");
  for (const auto& [name, bytes] : old) EXPECT_EQ(readFile(name), bytes);
  ASSERT_EQ(::rmdir(path("lines.prj").c_str()), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "lines.dbf", "lines.shp", "lines.shx"}));

  // A set needs paths to regular files.
  const std::string refused =
      ": a set of files needs a path to a regular file, not a device, a pipe or a descriptor";
  for (const std::string& target : {std::string("/dev/full"), std::string("/dev/stdout"), path("fifo")}) {
    EXPECT_EQ(said(fileSetRefusal(target)), "Cannot write " + target + refused);
  }
  EXPECT_EQ(said(fileSetRefusal(path("lines.shp"))), "");
  EXPECT_EQ(said(fileSetRefusal(path("new.shp"))), "");

  // A part that fails as it is written (the file-size limit) keeps the old set.
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = said(writeFileSet({{path("lines.shp"), "new shp"},
                                                 {path("lines.dbf"), std::string(100000, 'n')},
                                                 {path("lines.shx"), "new shx"}}));
    ::_exit(error == "Cannot write " + path("lines.dbf") + ": File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const auto& [name, bytes] : old) EXPECT_EQ(readFile(name), bytes);
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "lines.dbf", "lines.shp", "lines.shx"}));
}

// Another writer holds the folder's lock (here this test, from a child that
// writes the set): the set waits a bounded time, then fails naming the folder;
// a part that becomes unwritable while the set waits makes the parts already
// renamed give way to their old ones again.
TEST_F(SafeFile, ASetWaitsForTheFolderABoundedTimeAndStaysOneRunsWhole) {
  const std::vector<std::pair<std::string, std::string>> old = {
      {path("lines.shp"), "old shp"}, {path("lines.shx"), "old shx"}, {path("lines.dbf"), "old dbf"}};
  ASSERT_EQ(said(writeFileSet(old)), "");
  const std::vector<std::pair<std::string, std::string>> fresh = {
      {path("lines.shp"), "new shp"}, {path("lines.shx"), "new shx"}, {path("lines.dbf"), "new dbf"}};
  const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  EXPECT_EQ(said(writeFileSet(fresh, std::chrono::milliseconds(200))),
            "Cannot write the set of files in " + dir_ + "/: another program kept the folder locked for 0.2 s");
  for (const auto& [name, bytes] : old) EXPECT_EQ(readFile(name), bytes);
  EXPECT_EQ(names(), (std::vector<std::string>{"lines.dbf", "lines.shp", "lines.shx"}));

  // The child stages its parts and waits for the lock; meanwhile the last
  // part's target becomes a folder, so that its rename fails after the others.
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string error = said(writeFileSet(fresh, std::chrono::seconds(20)));
    ::_exit(error == "Cannot write " + path("lines.dbf") + ": Is a directory" ? 0 : 1);
  }
  ::usleep(300000);
  ASSERT_EQ(::unlink(path("lines.dbf").c_str()), 0);
  ASSERT_EQ(::mkdir(path("lines.dbf").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(path("lines.dbf/inside").c_str(), 0755), 0);
  ::flock(folder, LOCK_UN);
  ::close(folder);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(path("lines.shp")), "old shp");
  EXPECT_EQ(readFile(path("lines.shx")), "old shx");
  EXPECT_EQ(names(), (std::vector<std::string>{"lines.dbf", "lines.shp", "lines.shx"}));

  // A part new to the folder goes again when a later one fails.
  ASSERT_EQ(said(writeFileSet({{path("new.cpg"), "UTF-8"}, {path("lines.dbf"), "new dbf"}})),
            "Cannot write " + path("lines.dbf") + ": Is a directory");
  EXPECT_EQ(names(), (std::vector<std::string>{"lines.dbf", "lines.shp", "lines.shx"}));
}

// Every signal that ends the process removes the temporary files of the write
// in progress, also while a set waits for its folder's lock (held here by the
// test): the wait holds no interrupt back.
TEST_F(SafeFile, EverySignalThatEndsTheProcessRemovesTheTemporaryFiles) {
  const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF}) {
    const pid_t child = ::fork();
    if (child == 0) {
      setUpSafeWriting();
      said(writeFileSet({{path("sheet.shp"), "shp"}, {path("sheet.dbf"), "dbf"}}, std::chrono::seconds(20)));
      ::_exit(0);
    }
    for (int i = 0; i < 500 && names().size() < 2; ++i) ::usleep(10000);  // both parts made
    EXPECT_EQ(names().size(), 2u);
    ::usleep(200000);  // and written, flushed and waiting for the lock
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    EXPECT_EQ(names(), std::vector<std::string>{}) << "signal " << signal;
  }
  ::close(folder);
}

TEST_F(SafeFile, FileSizeLimitKeepsTheOldFile) {
  const std::string kept = path("kept.pdf");
  const std::string old(4000, 'o');
  ASSERT_EQ(said(writeFile(kept, old)), "");
  // The limit holds for the whole process: try it in a child.
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = said(writeFile(kept, std::string(100000, 'n')));
    ::_exit(error == "Cannot write " + kept + ": File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(kept), old);
  EXPECT_EQ(names(), std::vector<std::string>{"kept.pdf"});
}

TEST_F(SafeFile, APipeWithAReaderIsWrittenInPlace) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    std::ifstream in(path("fifo"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ::_exit(s.str() == "through the pipe" ? 0 : 1);
  }
  // The reader opens the pipe at its own pace: retry until it is there.
  std::string error;
  for (int i = 0; i < 500; ++i) {
    error = said(writeFile(path("fifo"), "through the pipe"));
    if (error.empty()) break;
    ::usleep(10000);
  }
  EXPECT_EQ(error, "");
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace hg::output
