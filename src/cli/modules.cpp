// SPDX-License-Identifier: MIT
#include "cli/modules.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

#include <optional>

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

using A = FailureArgument;

// Why a module file that loads has no entry point of the version this
// program needs: the version it was built for, where its entry point names
// one, or that it has none.
Failure versionMismatch(void* module, const std::string& path, const std::string& entryPoint, int version) {
  const std::string base = entryPoint.substr(0, entryPoint.rfind("_v"));
  if (::dlsym(module, base.c_str())) {
    return Failure(FailureCode::ModuleUnversioned, {A::own(path), version, A::own(entryPoint)});
  }
  for (int other = 1; other <= version + 50; ++other) {
    if (other != version && ::dlsym(module, (base + "_v" + std::to_string(other)).c_str())) {
      return Failure(FailureCode::ModuleOtherVersion, {A::own(path), other, version, A::own(entryPoint)});
    }
  }
  return Failure(FailureCode::ModuleNoEntryPoint, {A::own(path), A::own(entryPoint), version});
}

// The candidates that were tried, none of which exists.
Failure noneExists(const std::vector<std::string>& candidates) {
  if (candidates.size() == 1) return Failure(FailureCode::ModuleMissing, {A::own(candidates.front())});
  if (candidates.size() == 2)
    return Failure(FailureCode::ModuleNeitherExists, {A::own(candidates[0]), A::own(candidates[1])});
  std::string list;
  for (const std::string& path : candidates) list += (list.empty() ? "" : ", ") + path;
  return Failure(FailureCode::ModuleNoneExists, {A::own(list)});
}

// A module loaded once: the object, or the failure to load it, given again
// to every later request.
template <typename T>
using Loaded = Outcome<const T*>;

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
  const Outcome<void*> entry = loadEntryPoint(file, moduleCandidates(file), entryPoint, version);
  if (!entry) return entry.failure();
  if (const T* object = reinterpret_cast<Entry>(entry.value())()) return object;
  return Failure(FailureCode::ModuleGivesNone, {A::own(file)});
}

// The libraries of the module `file`, whose loading came to `loaded`, named
// `names` in a message.
template <typename T>
[[maybe_unused]] std::string librariesOf(const std::string& file, const char* names, const Outcome<T>& loaded) {
  if (!loaded) return std::string(names) + ": " + loaded.failure().english() + "\n";
  const Outcome<void*> entry = loadEntryPoint(file, moduleCandidates(file), geometry::kLibrariesEntryPoint, 0);
  if (entry) return reinterpret_cast<geometry::LibrariesEntry>(entry.value())();
  return std::string(names) + ": " + entry.failure().english() + "\n";
}

}  // namespace

Outcome<void*> loadEntryPoint(const std::string& file, const std::vector<std::string>& candidates,
                              const std::string& entryPoint, int version) {
  // The reason of the first candidate that exists tells the user most: a
  // later one failing only for being absent says nothing about it.
  std::optional<Failure> reason;
  for (const std::string& path : candidates) {
    if (!exists(path)) continue;
    std::optional<Failure> why;
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* entry = ::dlsym(module, entryPoint.c_str())) return entry;
      why = versionMismatch(module, path, entryPoint, version);
      ::dlclose(module);
    } else if (const char* loader = ::dlerror()) {
      why = Failure(FailureCode::Reported, {Quoted::message(loader)});
    } else {
      why = Failure(FailureCode::ModuleUnloadable, {A::own(path)});
    }
    if (!reason) reason = why;
  }
  return Failure(FailureCode::ModuleCannotLoad, {A::own(file), reason ? *reason : noneExists(candidates)});
}
#endif

Outcome<const output::Drawing*> loadDrawing() {
#if HYPERGRID_DRAWING_MODULE
  static const Loaded<output::Drawing> drawing = load<output::Drawing, output::DrawingEntry>(
      "hypergrid-drawing.so", output::kDrawingEntryPoint, output::kDrawingModuleVersion);
  return drawing;
#else
  return Failure(FailureCode::DrawingsUnavailable);
#endif
}

Outcome<const geodesy::Module*> loadGeodesy() {
#if HYPERGRID_GEODESY_MODULE
  static const Loaded<geodesy::Module> geodesy = load<geodesy::Module, geodesy::GeodesyEntry>(
      "hypergrid-geodesy.so", geodesy::kGeodesyEntryPoint, geodesy::kGeodesyModuleVersion);
  return geodesy;
#else
  return Failure(FailureCode::GeodesyUnavailable);
#endif
}

std::string moduleLibraries() {
  std::string text;
#if HYPERGRID_GEODESY_MODULE
  text += librariesOf("hypergrid-geodesy.so", "PROJ, GeographicLib", loadGeodesy());
#else
  text += "PROJ, GeographicLib: not in this build\n";
#endif
#if HYPERGRID_DRAWING_MODULE
  text += librariesOf("hypergrid-drawing.so", "Qt", loadDrawing());
#else
  text += "Qt: not in this build\n";
#endif
  return text;
}

Outcome<const output::GeoPackageWriter*> loadGeoPackage() {
#if HYPERGRID_GDAL_MODULE
  static const Loaded<output::GeoPackageWriter> writer = load<output::GeoPackageWriter, output::GeoPackageEntry>(
      "hypergrid-gdal.so", output::kGeoPackageEntryPoint, output::kGeoPackageModuleVersion);
  return writer;
#else
  return Failure(FailureCode::GeoPackageUnavailable);
#endif
}

}  // namespace hg::cli
