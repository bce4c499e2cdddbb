// The one way the product writes a file.
//
// A reader of the target sees either its old content or the whole new one,
// never a part: the bytes go to a temporary file in the target's folder, every
// write, the flush to the disk and the close are checked, and only then is the
// temporary file renamed over the target. On any failure the temporary file is
// removed, the target is untouched and the message gives the system's reason.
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

#include <string>
#include <string_view>

namespace hg::output {

// "Cannot write <path>: <reason>"
std::string cannotWrite(std::string_view path, std::string_view reason);

// Writes `bytes` to `path` as described above. Returns an empty string, or the
// message for the user.
std::string writeFile(const std::string& path, std::string_view bytes);

// Call once at start-up: a write beyond the process's file-size limit then
// fails with its reason instead of ending the process (SIGXFSZ), and the
// temporary file of a write in progress is removed when the process is
// interrupted (SIGINT, SIGTERM, SIGHUP), which then ends as the signal would
// have ended it.
void setUpSafeWriting();

}  // namespace hg::output
