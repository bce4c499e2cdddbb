#include "cli/modules.h"

// A build without modules (Windows) has no loader and needs no dlopen.
#define HYPERGRID_MODULES (HYPERGRID_DRAWING_MODULE || HYPERGRID_GEODESY_MODULE)

#if HYPERGRID_MODULES
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>
#endif

namespace hg::cli {

#if HYPERGRID_MODULES
namespace {

// The folder of the running program, with its final slash.
std::string programFolder() {
  std::vector<char> path(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
  if (n <= 0) return {};
  std::string program(path.data(), static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/') + 1);
}

// The module's entry point: a function without arguments returning its one
// object.
template <typename T>
const T* load(const std::string& file, const char* entryPoint, std::string& error) {
  const std::string folder = programFolder();
  // As built, the module is next to the program; as installed, in its
  // library folder beside the program's (bin/../lib/<arch>/hypergrid).
  const std::string candidates[] = {folder + file, folder + "../" HYPERGRID_MODULE_DIR "/" + file};
  std::string reason;
  for (const std::string& path : candidates) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      if (const char* why = ::dlerror()) reason = why;
      continue;
    }
    using Entry = const T* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, entryPoint));
    if (entry) {
      if (const T* object = entry()) return object;
    }
    reason = "it has no entry point " + std::string(entryPoint);
  }
  error = "Cannot load the module " + file + ": " + reason;
  return nullptr;
}

// A module loaded once: the object, or the reason it could not be loaded,
// given again to every later request.
template <typename T>
struct Loaded {
  const T* object = nullptr;
  std::string error;
};

template <typename T>
const T* remembered(const Loaded<T>& loaded, std::string& error) {
  if (!loaded.object) error = loaded.error;
  return loaded.object;
}

}  // namespace
#endif

const output::Drawing* loadDrawing(std::string& error) {
#if HYPERGRID_DRAWING_MODULE
  static const Loaded<output::Drawing> drawing = [] {
    Loaded<output::Drawing> loaded;
    loaded.object = load<output::Drawing>("hypergrid-drawing.so", "hypergrid_drawing", loaded.error);
    return loaded;
  }();
  return remembered(drawing, error);
#else
  error = "The drawings are not available in this build of hypergrid-calc";
  return nullptr;
#endif
}

const geodesy::Module* loadGeodesy(std::string& error) {
#if HYPERGRID_GEODESY_MODULE
  static const Loaded<geodesy::Module> geodesy = [] {
    Loaded<geodesy::Module> loaded;
    loaded.object = load<geodesy::Module>("hypergrid-geodesy.so", "hypergrid_geodesy", loaded.error);
    return loaded;
  }();
  return remembered(geodesy, error);
#else
  error = "The coordinate references are not available in this build of hypergrid-calc";
  return nullptr;
#endif
}

}  // namespace hg::cli
