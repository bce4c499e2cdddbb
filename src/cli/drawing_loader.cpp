#include "cli/drawing_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace hg::cli {

namespace {

constexpr const char* kModuleFile = "hypergrid-drawing.so";
constexpr const char* kEntryPoint = "hypergrid_drawing";

// The folder of the running program, with its final slash.
std::string programFolder() {
  std::vector<char> path(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
  if (n <= 0) return {};
  std::string program(path.data(), static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

const output::Drawing* loadDrawing(std::string& error) {
#if !HYPERGRID_DRAWING_MODULE
  error = "The drawings are not available in this build of hypergrid-calc";
  return nullptr;
#endif
  static const output::Drawing* drawing = nullptr;
  if (drawing) return drawing;
  const std::string folder = programFolder();
  // As built, the module is next to the program; as installed, in its
  // library folder beside the program's (bin/../lib/<arch>/hypergrid).
  const std::string candidates[] = {folder + kModuleFile,
                                    folder + "../" HYPERGRID_MODULE_SUBDIR "/" + kModuleFile};
  std::string reasons;
  for (const std::string& file : candidates) {
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      if (const char* why = ::dlerror()) reasons = why;
      continue;
    }
    using Entry = const output::Drawing* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, kEntryPoint));
    if (entry && (drawing = entry())) return drawing;
    reasons = "it has no drawing";
  }
  error = "Cannot load the drawing module " + std::string(kModuleFile) + ": " + reasons;
  return nullptr;
}

}  // namespace hg::cli
