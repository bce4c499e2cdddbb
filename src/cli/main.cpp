// SPDX-License-Identifier: MIT
#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>
#endif

#include "cli/calc_tool.h"
#include "cli/standard_output.h"
#include "output/safe_file.h"

namespace {

int run(int argc, const char* const* argv) {
#ifndef _WIN32
  // A reader that stops early (`| head`) ends the table, not the run: its
  // files are still written. The write to the pipe then fails with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  hg::output::setUpSafeWriting();
  // Thousands of rows, buffered; a failed write keeps its reason.
  hg::cli::StandardOutput buffer(1);
  std::ostream out(&buffer);
  const int status = hg::cli::runCalcTool(argc, argv, out, std::cerr);
  out.flush();
  return status;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16: they are taken in UTF-8, the
// encoding of every text the tool reads and writes, so that an entry or a file
// name in any script reaches the calculation and the messages unchanged.
int wmain(int argc, wchar_t* wideArgv[]) {
  // The x87 unit to the state Linux starts a program in: 64-bit significand,
  // round to nearest, every exception masked. Windows starts a 64-bit thread
  // with the significand cut to 53 bits, which changes the listed digits (the
  // default run then lists no point at all). MinGW-w64's start-up code resets the unit the same
  // way before main; setting it here keeps the exact core independent of that.
  const unsigned short extendedPrecision = 0x037F;
  asm volatile("fldcw %0" : : "m"(extendedPrecision));

  // The rows and captions go out byte for byte as on Linux: "\n" stays "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the closing null
    args.push_back(std::move(arg));
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return run(argc, argv.data());
}
#else
int main(int argc, char* argv[]) { return run(argc, argv); }
#endif
