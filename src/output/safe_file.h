// SPDX-License-Identifier: MIT
// The one way the product writes a file.
//
// A reader of the target sees either its old content or the whole new one,
// never a part: the bytes go to a temporary file in the target's folder, every
// write, the flush to the disk and the close are checked, and only then is the
// temporary file renamed over the target. On any failure the temporary file is
// removed, the target is untouched and the failure gives the system's reason.
//
// A symbolic link stays a link: the file it points to is written, and a
// dangling link's target is made (or the failure names its missing folder).
// A temporary file's name is never longer than its target's (beyond 8
// bytes), so that any name the folder can hold can be written.
//
// A target that is not a regular file (a terminal, /dev/null, a pipe, a
// socket, or /dev/stdout and /dev/fd/N naming an open descriptor) cannot be
// replaced; it is written in place instead. A pipe that nobody reads fails at
// once instead of waiting for a reader.
//
// On Windows the temporary file is flushed with FlushFileBuffers and moved over
// the target with MoveFileExW; devices and pipes (NUL, CON, \\.\pipe\...) are
// written in place.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numeric/failure.h"

namespace hg::output {

// The system's reason for an error number (errno): a code of the catalogue of
// its own for the common ones, the C library's words for the rest.
Failure systemReason(int error);

// "Cannot write <path>: <reason>", the path quoted.
Failure cannotWrite(std::string_view path, const Failure& reason);

// Writes `bytes` to `path` as described above; the failure names the path
// and the system's reason.
Outcome<void> writeFile(const std::string& path, std::string_view bytes);

// Why `path` cannot name a set of files such as a Shapefile's (a device, a
// pipe, a name of an open descriptor, a folder), or success.
Outcome<void> fileSetRefusal(const std::string& path);

// Writes files that belong together (a Shapefile's parts), each given as its
// path and bytes, as one: every part to its temporary file, all flushed to the
// disk, and only then all renamed over their targets, with the folder locked
// against another writer of the same set and the interrupts held back across
// the renames. The old parts are kept aside until every rename has succeeded
// and put back when one fails, so that a set is always one run's whole: on any
// failure no target changes. A folder that another writer keeps locked is
// waited for `lockWait` at most, then the set fails naming it.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};
Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files,
                           std::chrono::milliseconds lockWait);
Outcome<void> writeFileSet(const std::vector<std::pair<std::string, std::string>>& files);

// Call once at start-up: a write beyond the process's file-size limit then
// fails with its reason instead of ending the process (SIGXFSZ), and the
// temporary file of a write in progress is removed when a signal ends the
// process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM,
// SIGPIPE, SIGVTALRM, SIGPROF; those the program has not set otherwise), which
// then ends as the signal would have ended it.
void setUpSafeWriting();

}  // namespace hg::output
