// SPDX-License-Identifier: MIT
#include "cli/modules.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

#include "geometry/module_libraries.h"

namespace hg::cli {

#ifndef _WIN32
namespace {

// The folder of the running program, with its final slash.
std::string programFolder() {
  std::vector<char> path(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
  if (n <= 0) return {};
  std::string program(path.data(), static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/') + 1);
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// Why a module file that loads has no entry point of the version this
// program needs: the version it was built for, where its entry point names
// one, or that it has none.
std::string versionMismatch(void* module, const std::string& path, const std::string& entryPoint, int version) {
  const std::string needed = "version " + std::to_string(version) + " (entry point " + entryPoint + ")";
  const std::string base = entryPoint.substr(0, entryPoint.rfind("_v"));
  if (::dlsym(module, base.c_str())) {
    return path + " is a module without a version; hypergrid-calc needs " + needed;
  }
  for (int other = 1; other <= version + 50; ++other) {
    if (other != version && ::dlsym(module, (base + "_v" + std::to_string(other)).c_str())) {
      return path + " is a module of version " + std::to_string(other) + "; hypergrid-calc needs " + needed;
    }
  }
  return path + " has no entry point " + entryPoint + ": it is not a module of version " + std::to_string(version);
}

// The candidates that were tried, none of which exists.
std::string noneExists(const std::vector<std::string>& candidates) {
  if (candidates.size() == 1) return candidates.front() + " does not exist";
  if (candidates.size() == 2) return "neither " + candidates[0] + " nor " + candidates[1] + " exists";
  std::string list;
  for (const std::string& path : candidates) list += (list.empty() ? "" : ", ") + path;
  return "none of " + list + " exists";
}

// A module loaded once: the object, or the reason it could not be loaded,
// given again to every later request.
template <typename T>
struct Loaded {
  const T* object = nullptr;
  std::string error;
};

// Where a module file is looked for: as built, next to the program; as
// installed, in its library folder beside the program's
// (bin/../lib/<arch>/hypergrid).
std::vector<std::string> moduleCandidates(const std::string& file) {
  const std::string folder = programFolder();
  return {folder + file, folder + "../" HYPERGRID_MODULE_DIR "/" + file};
}

// The module's one object through its entry point, a function without
// arguments.
template <typename T, typename Entry>
Loaded<T> load(const std::string& file, const char* entryPoint, int version) {
  Loaded<T> loaded;
  if (void* entry = loadEntryPoint(file, moduleCandidates(file), entryPoint, version, loaded.error)) {
    loaded.object = reinterpret_cast<Entry>(entry)();
    if (!loaded.object) loaded.error = "Cannot load the module " + file + ": its entry point gives no module";
  }
  return loaded;
}

// The libraries of the module `file`, which `loaded` says could be loaded (or
// else `error` says why not), named `names` in a message.
[[maybe_unused]] std::string librariesOf(const std::string& file, const char* names, bool loaded,
                                         const std::string& error) {
  if (!loaded) return std::string(names) + ": " + error + "\n";
  std::string why;
  if (void* entry = loadEntryPoint(file, moduleCandidates(file), geometry::kLibrariesEntryPoint, 0, why)) {
    return reinterpret_cast<geometry::LibrariesEntry>(entry)();
  }
  return std::string(names) + ": " + why + "\n";
}

template <typename T>
const T* remembered(const Loaded<T>& loaded, std::string& error) {
  if (!loaded.object) error = loaded.error;
  return loaded.object;
}

}  // namespace

void* loadEntryPoint(const std::string& file, const std::vector<std::string>& candidates,
                     const std::string& entryPoint, int version, std::string& error) {
  // The reason of the first candidate that exists tells the user most: a
  // later one failing only for being absent says nothing about it.
  std::string reason;
  for (const std::string& path : candidates) {
    if (!exists(path)) continue;
    std::string why;
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* entry = ::dlsym(module, entryPoint.c_str())) return entry;
      why = versionMismatch(module, path, entryPoint, version);
      ::dlclose(module);
    } else {
      const char* loader = ::dlerror();
      why = loader ? loader : path + ": cannot be loaded";
    }
    if (reason.empty()) reason = why;
  }
  error = "Cannot load the module " + file + ": " + (reason.empty() ? noneExists(candidates) : reason);
  return nullptr;
}
#endif

const output::Drawing* loadDrawing(std::string& error) {
#if HYPERGRID_DRAWING_MODULE
  static const Loaded<output::Drawing> drawing = load<output::Drawing, output::DrawingEntry>(
      "hypergrid-drawing.so", output::kDrawingEntryPoint, output::kDrawingModuleVersion);
  return remembered(drawing, error);
#else
  error = "The drawings are not available in this build of hypergrid-calc";
  return nullptr;
#endif
}

const geodesy::Module* loadGeodesy(std::string& error) {
#if HYPERGRID_GEODESY_MODULE
  static const Loaded<geodesy::Module> geodesy = load<geodesy::Module, geodesy::GeodesyEntry>(
      "hypergrid-geodesy.so", geodesy::kGeodesyEntryPoint, geodesy::kGeodesyModuleVersion);
  return remembered(geodesy, error);
#else
  error = "The coordinate references are not available in this build of hypergrid-calc";
  return nullptr;
#endif
}

std::string moduleLibraries() {
  std::string text;
  std::string error;
#if HYPERGRID_GEODESY_MODULE
  const bool geodesy = loadGeodesy(error) != nullptr;
  text += librariesOf("hypergrid-geodesy.so", "PROJ, GeographicLib", geodesy, error);
#else
  text += "PROJ, GeographicLib: not in this build\n";
#endif
#if HYPERGRID_DRAWING_MODULE
  const bool drawing = loadDrawing(error) != nullptr;
  text += librariesOf("hypergrid-drawing.so", "Qt", drawing, error);
#else
  text += "Qt: not in this build\n";
#endif
  return text;
}

const output::GeoPackageWriter* loadGeoPackage(std::string& error) {
#if HYPERGRID_GDAL_MODULE
  static const Loaded<output::GeoPackageWriter> writer = load<output::GeoPackageWriter, output::GeoPackageEntry>(
      "hypergrid-gdal.so", output::kGeoPackageEntryPoint, output::kGeoPackageModuleVersion);
  return remembered(writer, error);
#else
  error = "The GeoPackage is not available in this build of hypergrid-calc";
  return nullptr;
#endif
}

}  // namespace hg::cli
