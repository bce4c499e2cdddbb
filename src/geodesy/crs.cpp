// SPDX-License-Identifier: MIT
#include "geodesy/crs.h"

#include <geodesic.h>
#include <proj.h>
#include <proj_experimental.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <locale>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hg::geodesy {
namespace {

struct PjDeleter {
  void operator()(PJ* object) const noexcept { proj_destroy(object); }
};
using Pj = std::unique_ptr<PJ, PjDeleter>;

// A coordinate as shown in messages: plain decimals, without trailing zeros.
std::string number(double value, int decimals) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  if (std::fabs(value) >= 1e15) {
    text << std::setprecision(17) << value;
    return text.str();
  }
  text << std::fixed << std::setprecision(decimals) << value;
  std::string shown = text.str();
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown == "-0" ? "0" : shown;
}

std::string degrees(double value, char positive, char negative) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(2) << std::fabs(value) << "°" << (value < 0.0 ? negative : positive);
  return text.str();
}

// A definition as failures quote it: WKT can run to pages, so only its start is shown.
Quoted quoted(std::string_view definition) { return Quoted(definition); }

// A name PROJ gives an object, as its database or the definition wrote it:
// shown whole, as a library's words are.
Quoted quotedName(const std::string& name) { return Quoted::message(name); }

[[noreturn]] void refuse(FailureCode code, std::initializer_list<FailureArgument> arguments = {}) {
  throw CrsError(Failure(code, arguments));
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// PROJ's messages start with the name of the routine that failed and sometimes an error
// code ("proj_create: Error 1027 (Invalid value for an argument): Unknown projection");
// the reader needs only the reason itself.
std::string plainReason(std::string message) {
  const auto colon = message.find(": ");
  if (colon != std::string::npos &&
      std::all_of(message.begin(), message.begin() + static_cast<long>(colon),
                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
    message.erase(0, colon + 2);
  if (message.rfind("Error ", 0) == 0) {
    const auto close = message.find("): ");
    if (close != std::string::npos) message.erase(0, close + 3);
  }
  return message;
}

// PROJ's resource folders, with every link resolved: its search paths and the folder of
// its database. Found once: they do not change while the program runs, and PROJ's own
// listing of them may not be read from two threads at once.
const std::vector<std::filesystem::path>& resourceFolders(PJ_CONTEXT* context) {
  static const std::vector<std::filesystem::path> folders = [context] {
#ifdef _WIN32
    constexpr char separator = ';';
#else
    constexpr char separator = ':';
#endif
    const PJ_INFO info = proj_info();
    std::string paths = info.searchpath != nullptr ? info.searchpath : "";
    if (const char* database = proj_context_get_database_path(context); database != nullptr)
      paths += separator + std::filesystem::path(database).parent_path().string();
    std::vector<std::filesystem::path> found;
    std::size_t start = 0;
    while (start <= paths.size()) {
      std::size_t end = paths.find(separator, start);
      if (end == std::string::npos) end = paths.size();
      if (end > start) {
        std::error_code error;
        const auto folder = std::filesystem::canonical(paths.substr(start, end - start), error);
        if (!error) found.push_back(folder);
      }
      start = end + 1;
    }
    return found;
  }();
  return folders;
}

// The files PROJ may open: only regular files within its own resource folders, read only.
// A CRS text can name any file ("+init=/some/file:x", "+nadgrids=/some/file", grids in a
// pipeline); a text from someone else must not make PROJ read a file outside its folders,
// nor wait for ever on a FIFO or a device. A refused file is one PROJ cannot find, and
// PROJ says so.
class FileGuard {
 public:
  explicit FileGuard(PJ_CONTEXT* context) : folders_(resourceFolders(context)) {}

  // Hands PROJ the guarded file routines.
  void install(PJ_CONTEXT* context) {
    PROJ_FILE_API api{};
    api.version = 1;
    api.open_cbk = &FileGuard::open;
    api.read_cbk = &FileGuard::read;
    api.write_cbk = &FileGuard::write;
    api.seek_cbk = &FileGuard::seek;
    api.tell_cbk = &FileGuard::tell;
    api.close_cbk = &FileGuard::close;
    api.exists_cbk = &FileGuard::exists;
    api.mkdir_cbk = &FileGuard::refuse;
    api.unlink_cbk = &FileGuard::refuse;
    api.rename_cbk = &FileGuard::refuseRename;
    proj_context_set_fileapi(context, &api, this);
  }

 private:
  // Whether `name` lies in one of the resource folders: its folder, with every link and
  // ".." resolved, is one of them or below one.
  bool allowed(const char* name) const noexcept {
    if (name == nullptr) return false;
    try {
      const std::filesystem::path path(name);
      if (!path.has_filename()) return false;
      std::error_code error;
      const auto folder = std::filesystem::canonical(
          path.has_parent_path() ? path.parent_path() : std::filesystem::current_path(), error);
      if (error) return false;
      for (const auto& root : folders_) {
        const auto [rootEnd, folderAt] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
        if (rootEnd == root.end()) return true;
      }
    } catch (...) {
    }
    return false;
  }

  static FileGuard& self(void* data) { return *static_cast<FileGuard*>(data); }

#ifndef _WIN32
  struct Handle {
    int fd;
  };
  static Handle* handle(PROJ_FILE_HANDLE* file) { return reinterpret_cast<Handle*>(file); }

  // Opened without waiting (a FIFO without a writer would block), then kept only when it
  // is a regular file.
  static PROJ_FILE_HANDLE* open(PJ_CONTEXT*, const char* name, PROJ_OPEN_ACCESS access, void* data) {
    if (access != PROJ_OPEN_ACCESS_READ_ONLY || !self(data).allowed(name)) return nullptr;
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      ::close(fd);
      return nullptr;
    }
    return reinterpret_cast<PROJ_FILE_HANDLE*>(new (std::nothrow) Handle{fd});
  }
  static size_t read(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void* buffer, size_t size, void*) {
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
      const ssize_t got = ::read(handle(file)->fd, bytes + done, size - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }
  static int seek(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, long long offset, int whence, void*) {
    return ::lseek(handle(file)->fd, static_cast<off_t>(offset), whence) >= 0;
  }
  static unsigned long long tell(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) {
    const off_t at = ::lseek(handle(file)->fd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<unsigned long long>(at);
  }
  static void close(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) {
    ::close(handle(file)->fd);
    delete handle(file);
  }
  static int exists(PJ_CONTEXT*, const char* name, void* data) {
    struct stat status {};
    return self(data).allowed(name) && ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
  }
#else
  static FILE* handle(PROJ_FILE_HANDLE* file) { return reinterpret_cast<FILE*>(file); }
  static PROJ_FILE_HANDLE* open(PJ_CONTEXT*, const char* name, PROJ_OPEN_ACCESS access, void* data) {
    std::error_code error;
    if (access != PROJ_OPEN_ACCESS_READ_ONLY || !self(data).allowed(name) ||
        !std::filesystem::is_regular_file(name, error))
      return nullptr;
    return reinterpret_cast<PROJ_FILE_HANDLE*>(std::fopen(name, "rb"));
  }
  static size_t read(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void* buffer, size_t size, void*) {
    return std::fread(buffer, 1, size, handle(file));
  }
  static int seek(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, long long offset, int whence, void*) {
    return _fseeki64(handle(file), offset, whence) == 0;
  }
  static unsigned long long tell(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) {
    const long long at = _ftelli64(handle(file));
    return at < 0 ? 0 : static_cast<unsigned long long>(at);
  }
  static void close(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) { std::fclose(handle(file)); }
  static int exists(PJ_CONTEXT*, const char* name, void* data) {
    std::error_code error;
    return self(data).allowed(name) && std::filesystem::is_regular_file(name, error);
  }
#endif
  static size_t write(PJ_CONTEXT*, PROJ_FILE_HANDLE*, const void*, size_t, void*) { return 0; }
  static int refuse(PJ_CONTEXT*, const char*, void*) { return 0; }
  static int refuseRename(PJ_CONTEXT*, const char*, const char*, void*) { return 0; }

  const std::vector<std::filesystem::path>& folders_;
};

// A PROJ context of our own: no network, files only from PROJ's own folders (FileGuard),
// and its error messages collected for our exceptions instead of being printed.
class Context {
 public:
  Context() : context_(proj_context_create()) {
    if (context_ == nullptr) refuse(FailureCode::CrsNoContext);
    proj_context_set_enable_network(context_, 0);
    proj_log_level(context_, PJ_LOG_ERROR);
    proj_log_func(context_, this, &Context::log);
    try {
      guard_ = std::make_unique<FileGuard>(context_);
    } catch (...) {
      proj_context_destroy(context_);
      throw;
    }
    guard_->install(context_);
  }
  ~Context() { proj_context_destroy(context_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  PJ_CONTEXT* get() const { return context_; }
  void clearMessages() { messages_.clear(); }

  // The reason for the failure just seen: what PROJ logged about it, else the text of its
  // error code (the code alone is often generic, such as "Invalid PROJ string syntax" for
  // a WKT that PROJ could not read).
  std::string reason(int error) const {
    std::string text;
    for (const std::string& message : messages_) {
      if (message.empty()) continue;
      text += text.empty() ? "" : "; ";
      text += message;
    }
    if (text.empty() && error != 0) {
      const char* code = proj_context_errno_string(context_, error);
      if (code != nullptr) text = code;
    }
    return text.empty() ? "PROJ gave no reason" : text;
  }

 private:
  static void log(void* self, int level, const char* message) noexcept {
    if (level > PJ_LOG_ERROR || message == nullptr) return;
    try {
      auto& messages = static_cast<Context*>(self)->messages_;
      std::string reason = plainReason(message);
      if (std::find(messages.begin(), messages.end(), reason) == messages.end())
        messages.push_back(std::move(reason));
    } catch (...) {
      // Out of memory while keeping a message: the failure itself is still reported.
    }
  }

  PJ_CONTEXT* context_;
  std::unique_ptr<FileGuard> guard_;
  std::vector<std::string> messages_;
};

struct FactoryDeleter {
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const noexcept {
    proj_operation_factory_context_destroy(factory);
  }
};
struct ListDeleter {
  void operator()(PJ_OBJ_LIST* list) const noexcept { proj_list_destroy(list); }
};

std::string objectName(const PJ* object);

// A failure of PROJ: what it could not do and its own reason.
Failure projFailure(Failure what, const std::string& reason) {
  return Failure(FailureCode::CrsProjFailed, {what, Quoted::message(reason)});
}

std::string objectName(const PJ* object) {
  const char* name = proj_get_name(object);
  return name != nullptr ? name : "";
}

Failure kindOf(PJ_TYPE type) {
  switch (type) {
    case PJ_TYPE_GEODETIC_CRS:
      return Failure(FailureCode::CrsKindGeodetic);
    case PJ_TYPE_GEOCENTRIC_CRS:
      return Failure(FailureCode::CrsKindGeocentric);
    case PJ_TYPE_GEOGRAPHIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
      return Failure(FailureCode::CrsKindGeographic);
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
      return Failure(FailureCode::CrsKindGeographic3d);
    case PJ_TYPE_VERTICAL_CRS:
      return Failure(FailureCode::CrsKindVertical);
    case PJ_TYPE_TEMPORAL_CRS:
      return Failure(FailureCode::CrsKindTemporal);
    case PJ_TYPE_ENGINEERING_CRS:
      return Failure(FailureCode::CrsKindEngineering);
    case PJ_TYPE_COMPOUND_CRS:
      return Failure(FailureCode::CrsKindCompound);
    case PJ_TYPE_BOUND_CRS:
      return Failure(FailureCode::CrsKindBound);
    case PJ_TYPE_CRS:
    case PJ_TYPE_OTHER_CRS:
      return Failure(FailureCode::CrsKindUnsupported);
    case PJ_TYPE_ELLIPSOID:
      return Failure(FailureCode::CrsKindEllipsoid);
    case PJ_TYPE_PRIME_MERIDIAN:
      return Failure(FailureCode::CrsKindPrimeMeridian);
    case PJ_TYPE_CONVERSION:
    case PJ_TYPE_TRANSFORMATION:
    case PJ_TYPE_CONCATENATED_OPERATION:
    case PJ_TYPE_OTHER_COORDINATE_OPERATION:
      return Failure(FailureCode::CrsKindOperation);
    default:
      return Failure(FailureCode::CrsKindOther);
  }
}

bool isCrs(PJ_TYPE type) {
  switch (type) {
    case PJ_TYPE_CRS:
    case PJ_TYPE_GEODETIC_CRS:
    case PJ_TYPE_GEOCENTRIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_CRS:
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
    case PJ_TYPE_VERTICAL_CRS:
    case PJ_TYPE_PROJECTED_CRS:
    case PJ_TYPE_COMPOUND_CRS:
    case PJ_TYPE_TEMPORAL_CRS:
    case PJ_TYPE_ENGINEERING_CRS:
    case PJ_TYPE_BOUND_CRS:
    case PJ_TYPE_OTHER_CRS:
      return true;
    default:
      return false;
  }
}

Pj created(Context& context, PJ* object, Failure failure) {
  if (object == nullptr)
    throw CrsError(projFailure(std::move(failure), context.reason(proj_context_errno(context.get()))));
  return Pj(object);
}

std::atomic<std::size_t> definitionsGiven{0};

// Reads a definition. A PROJ string of a projection without "+type=crs" describes the
// projection as an operation; as the definition of a sheet's grid it means the system.
Pj readDefinition(Context& context, std::string_view definition) {
  const std::string_view text = trimmed(definition);
  if (text.empty()) refuse(FailureCode::CrsEmpty);
  // PROJ's parsing time grows faster than the text; no real definition comes near this.
  if (definition.size() > kMaxDefinitionBytes)
    refuse(FailureCode::CrsTooLong,
           {quoted(text), static_cast<long long>(definition.size()), static_cast<long long>(kMaxDefinitionBytes)});
  std::string source(text);
  const bool projString = text.front() == '+' || text.rfind("proj=", 0) == 0;
  if (projString && source.find("type=crs") == std::string::npos) source += " +type=crs";
  context.clearMessages();
  ++definitionsGiven;
  return created(context, proj_create(context.get(), source.c_str()),
                 Failure(FailureCode::CrsCannotRead, {quoted(text)}));
}

// The projected system behind a definition, and the system transformations start from:
// the same, or for a system bound to a transformation to WGS 84 (a PROJ string with
// +towgs84), the bound one, so that its own transformation is used. Of a compound system
// only the horizontal part counts.
struct Horizontal {
  Pj source;
  Pj projected;
};

Horizontal horizontalPart(Context& context, Pj object, const Quoted& shown) {
  const PJ_TYPE type = proj_get_type(object.get());
  if (type == PJ_TYPE_PROJECTED_CRS) {
    Pj copy = created(context, proj_clone(context.get(), object.get()),
                      Failure(FailureCode::CrsCannotCopySystem, {shown}));
    return {std::move(object), std::move(copy)};
  }
  if (type == PJ_TYPE_BOUND_CRS) {
    Pj base = created(context, proj_get_source_crs(context.get(), object.get()),
                      Failure(FailureCode::CrsCannotTellBase, {shown}));
    if (proj_get_type(base.get()) == PJ_TYPE_PROJECTED_CRS) return {std::move(object), std::move(base)};
    return horizontalPart(context, std::move(base), shown);
  }
  if (type == PJ_TYPE_COMPOUND_CRS) {
    Pj horizontal(proj_crs_get_sub_crs(context.get(), object.get(), 0));
    if (horizontal == nullptr) refuse(FailureCode::CrsCompoundWithoutHorizontal, {shown});
    const PJ_TYPE part = proj_get_type(horizontal.get());
    if (part != PJ_TYPE_PROJECTED_CRS && part != PJ_TYPE_BOUND_CRS)
      refuse(FailureCode::CrsCompoundHorizontal,
             {shown, quotedName(objectName(object.get())), quotedName(objectName(horizontal.get())), kindOf(part)});
    return horizontalPart(context, std::move(horizontal), shown);
  }
  if (!isCrs(type)) refuse(FailureCode::CrsNotCrs, {shown, quotedName(objectName(object.get())), kindOf(type)});
  refuse(FailureCode::CrsNotProjected, {shown, quotedName(objectName(object.get())), kindOf(type)});
}

// PROJ's operations from `source` to `target`. With an area of interest, those whose area
// of use holds the whole area (`whole`) or meets it. Nothing is downloaded: operations
// needing data that is not installed are left out.
std::vector<Pj> operations(Context& context, const PJ* source, const PJ* target, const LonLatBox* area,
                           const Failure& what, bool whole = true) {
  PJ_CONTEXT* const ctx = context.get();
  context.clearMessages();
  std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter> factory(
      proj_create_operation_factory_context(ctx, nullptr));
  if (factory == nullptr)
    refuse(FailureCode::CrsCannotSearch, {what, Quoted::message(context.reason(proj_context_errno(ctx)))});
  if (area != nullptr) {
    proj_operation_factory_context_set_area_of_interest(ctx, factory.get(), area->west, area->south, area->east,
                                                        area->north);
    proj_operation_factory_context_set_spatial_criterion(
        ctx, factory.get(),
        whole ? PROJ_SPATIAL_CRITERION_STRICT_CONTAINMENT : PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  }
  std::unique_ptr<PJ_OBJ_LIST, ListDeleter> list(proj_create_operations(ctx, source, target, factory.get()));
  if (list == nullptr)
    refuse(FailureCode::CrsFoundNone, {what, Quoted::message(context.reason(proj_context_errno(ctx)))});
  const int count = proj_list_get_count(list.get());
  std::vector<Pj> usable;
  std::vector<std::string> missing;  // the grids of those that cannot be used
  for (int i = 0; i < count; ++i) {
    Pj operation(proj_list_get(ctx, list.get(), i));
    if (operation == nullptr) continue;
    if (proj_coordoperation_is_instantiable(ctx, operation.get()) != 0) {
      usable.push_back(std::move(operation));
      continue;
    }
    const int grids = proj_coordoperation_get_grid_used_count(ctx, operation.get());
    for (int g = 0; g < grids; ++g) {
      const char* name = nullptr;
      int available = 0;
      if (proj_coordoperation_get_grid_used(ctx, operation.get(), g, &name, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &available) != 0 &&
          name != nullptr && available == 0 && std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
    }
  }
  if (usable.empty()) {
    if (count == 0) refuse(FailureCode::CrsKnowsNone, {what});
    std::string grids;
    for (const std::string& name : missing) grids += std::string(grids.empty() ? "" : ", ") + "\"" + name + "\"";
    if (grids.empty()) refuse(FailureCode::CrsNoneUsable, {count, what});
    refuse(FailureCode::CrsNoneUsableGrids, {count, what, Quoted::message(grids)});
  }
  return usable;
}

Pj bestOperation(Context& context, const PJ* source, const PJ* target, const LonLatBox* area, const Failure& what) {
  return std::move(operations(context, source, target, area, what).front());
}

double areaOf(const LonLatBox& box);

// A transformation to WGS 84 as the choice of one weighs it.
struct Transformation {
  Pj operation;
  bool ballpark = false;
  std::optional<double> accuracy;  // metres; empty when unknown
  double area = 0.0;               // of its area of use, square degrees; huge when unknown
  bool holdsSheet = true;          // its area of use holds the whole sheet
};

Transformation weighed(Context& context, Pj operation) {
  PJ_CONTEXT* const ctx = context.get();
  Transformation t;
  t.ballpark = proj_coordoperation_has_ballpark_transformation(ctx, operation.get()) != 0;
  const double accuracy = proj_coordoperation_get_accuracy(ctx, operation.get());
  // A conversion alone (a system already on WGS 84) is exact; PROJ states no accuracy for it.
  if (accuracy >= 0.0)
    t.accuracy = accuracy;
  else if (proj_get_type(operation.get()) == PJ_TYPE_CONVERSION)
    t.accuracy = 0.0;
  double west = 0, south = 0, east = 0, north = 0;
  t.area = proj_get_area_of_use(ctx, operation.get(), &west, &south, &east, &north, nullptr) != 0 && west > -1000.0
               ? areaOf({west, south, east, north})
               : 1e9;
  t.operation = std::move(operation);
  return t;
}

// The order of preference: a real transformation before a ballpark, a stated accuracy
// before an unknown one, the more accurate first, then the one made for the smaller area.
bool better(const Transformation& a, const Transformation& b) {
  const auto key = [](const Transformation& t) {
    return std::tuple(t.ballpark, !t.accuracy.has_value(), t.accuracy.value_or(0.0), t.area);
  };
  return key(a) < key(b);
}

// The best transformation from `source` to WGS 84 for the sheet's area; of equals, the one
// PROJ lists first. Those made for an area holding the whole sheet come first; when they
// are only ballparks, a real one made for an area that meets the sheet serves better, but
// it must be said (holdsSheet false).
Transformation bestTransformation(Context& context, const PJ* source, const PJ* wgs84, const LonLatBox& area,
                                  const Failure& what) {
  const auto best = [&](bool whole) {
    std::vector<Transformation> found;
    for (Pj& operation : operations(context, source, wgs84, &area, what, whole))
      found.push_back(weighed(context, std::move(operation)));
    return std::move(*std::min_element(found.begin(), found.end(), better));
  };
  Transformation chosen = best(true);
  if (chosen.ballpark) {
    Transformation partial = best(false);
    if (!partial.ballpark) {
      partial.holdsSheet = false;
      return partial;
    }
  }
  return chosen;
}

// The operation in longitude-first, easting-first order whatever the systems' own order.
Pj normalized(Context& context, const PJ* operation, const Failure& what) {
  context.clearMessages();
  return created(context, proj_normalize_for_visualization(context.get(), operation),
                 Failure(FailureCode::CrsCannotNormalize, {what}));
}

Pj clonedInto(Context& context, const PJ* object) {
  context.clearMessages();
  return created(context, proj_clone(context.get(), object),
                 Failure(FailureCode::CrsCannotCopy, {quotedName(objectName(object))}));
}

// One direction of a checked conversion between the grid (easting, northing) and
// geographic coordinates (longitude, latitude).
enum class From { Grid, Geographic };

Failure describe(From from, const PJ_COORD& point) {
  using A = FailureArgument;
  if (from == From::Grid)
    return Failure(FailureCode::CrsGridPoint, {A::own(number(point.xy.y, 4)), A::own(number(point.xy.x, 4))});
  return Failure(FailureCode::CrsLonLatPoint, {A::own(number(point.lp.lam, 9)), A::own(number(point.lp.phi, 9))});
}

bool finite(const PJ_COORD& point) { return std::isfinite(point.xy.x) && std::isfinite(point.xy.y); }

// Whether a point converted there and back is the point it started from: within 1 cm on
// the grid, within 1e-7° (about 1 cm) on the ground.
bool samePoint(From from, const PJ_COORD& start, const PJ_COORD& back) {
  if (from == From::Grid) {
    const double tolerance = 0.01 + 1e-12 * std::max(std::fabs(start.xy.x), std::fabs(start.xy.y));
    return std::fabs(back.xy.x - start.xy.x) <= tolerance && std::fabs(back.xy.y - start.xy.y) <= tolerance;
  }
  constexpr double tolerance = 1e-7;
  const double lon = std::remainder(back.lp.lam - start.lp.lam, 360.0);
  const double cosLat = std::cos(start.lp.phi * (std::numbers::pi / 180.0));
  return std::fabs(back.lp.phi - start.lp.phi) <= tolerance && std::fabs(lon) * cosLat <= tolerance;
}

// Converts every point, each checked: PROJ must succeed, the result must be finite (and a
// real latitude), and it must convert back to where it started. The last check catches
// grid points far outside a projection's domain, for which some inverse projections return
// a plausible but wrong place without any error.
std::vector<PJ_COORD> convert(Context& context, PJ* operation, From from, std::vector<PJ_COORD> points,
                              const Failure& target) {
  const PJ_DIRECTION there = from == From::Grid ? PJ_FWD : PJ_INV;
  const PJ_DIRECTION back = from == From::Grid ? PJ_INV : PJ_FWD;
  for (PJ_COORD& point : points) {
    const PJ_COORD start = point;
    if (!finite(start)) refuse(FailureCode::CrsPointNotFinite, {describe(from, start)});
    if (from == From::Geographic && (std::fabs(start.lp.phi) > 90.0 || std::fabs(start.lp.lam) > 360.0))
      refuse(FailureCode::CrsPointNotOnEllipsoid, {describe(from, start)});
    context.clearMessages();
    proj_errno_reset(operation);
    const PJ_COORD result = proj_trans(operation, there, start);
    const int error = proj_errno(operation);
    if (error != 0 || !finite(result))
      refuse(FailureCode::CrsPointNotConverted,
             {describe(from, start), target, Quoted::message(context.reason(error))});
    if (from == From::Grid && std::fabs(result.lp.phi) > 90.0)
      refuse(FailureCode::CrsPointBeyondPole, {describe(from, start)});
    proj_errno_reset(operation);
    const PJ_COORD returned = proj_trans(operation, back, result);
    if (proj_errno(operation) != 0 || !finite(returned) || !samePoint(from, start, returned))
      refuse(FailureCode::CrsPointNotBack, {describe(from, start), target});
    point = result;
  }
  proj_errno_reset(operation);
  return points;
}

PJ_COORD gridCoord(GroundPoint point) { return proj_coord(point.Y, point.X, 0.0, HUGE_VAL); }
PJ_COORD lonLatCoord(double lon, double lat) { return proj_coord(lon, lat, 0.0, HUGE_VAL); }

std::vector<PJ_COORD> gridCoords(std::span<const GroundPoint> points) {
  std::vector<PJ_COORD> coords;
  coords.reserve(points.size());
  for (const GroundPoint& point : points) coords.push_back(gridCoord(point));
  return coords;
}

std::vector<GroundPoint> gridPoints(const std::vector<PJ_COORD>& coords) {
  std::vector<GroundPoint> points;
  points.reserve(coords.size());
  for (const PJ_COORD& coord : coords) points.push_back({coord.xy.y, coord.xy.x});
  return points;
}

bool contains(const LonLatBox& box, double lon, double lat) {
  if (lat < box.south || lat > box.north) return false;
  if (box.west <= box.east) return lon >= box.west && lon <= box.east;
  return lon >= box.west || lon <= box.east;  // across the 180° meridian
}

double areaOf(const LonLatBox& box) {
  double width = box.east - box.west;
  if (width < 0.0) width += 360.0;
  return width * (box.north - box.south);
}

// The conversion between a projected system and its own base geographic system, normalised.
Pj geodeticConversion(Context& context, const PJ* projected) {
  const Quoted name = quotedName(objectName(projected));
  context.clearMessages();
  Pj geodetic = created(context, proj_crs_get_geodetic_crs(context.get(), projected),
                        Failure(FailureCode::CrsCannotTellGeodetic, {name}));
  const Failure what(FailureCode::CrsConversionFromTo, {name, quotedName(objectName(geodetic.get()))});
  Pj operation = bestOperation(context, projected, geodetic.get(), nullptr, what);
  return normalized(context, operation.get(), what);
}

// The sheet's extent in the grid's own longitude and latitude: its edges sampled and
// converted, longitudes kept continuous around the first corner.
LonLatBox sheetExtent(Context& context, PJ* toGeodetic, const geometry::Sheet& sheet, const std::string& crsName) {
  using A = FailureArgument;
  constexpr int samplesPerEdge = 8;
  std::vector<PJ_COORD> edge;
  for (int i = 0; i < samplesPerEdge; ++i) {
    const double t = static_cast<double>(i) / samplesPerEdge;
    const double x = sheet.Xs + t * (sheet.Xn - sheet.Xs);
    const double y = sheet.Yw + t * (sheet.Ye - sheet.Yw);
    const double xBack = sheet.Xn - t * (sheet.Xn - sheet.Xs);
    const double yBack = sheet.Ye - t * (sheet.Ye - sheet.Yw);
    edge.push_back(gridCoord({sheet.Xs, y}));
    edge.push_back(gridCoord({x, sheet.Ye}));
    edge.push_back(gridCoord({sheet.Xn, yBack}));
    edge.push_back(gridCoord({xBack, sheet.Yw}));
  }
  std::vector<PJ_COORD> ground;
  try {
    ground = convert(context, toGeodetic, From::Grid, std::move(edge), Failure(FailureCode::CrsTargetLonLat));
  } catch (const CrsError& error) {
    refuse(FailureCode::CrsSheetOutside,
           {A::own(number(sheet.Xn, 4)), A::own(number(sheet.Xs, 4)), A::own(number(sheet.Yw, 4)),
            A::own(number(sheet.Ye, 4)), quotedName(crsName), error.failure()});
  }
  const double reference = ground.front().lp.lam;
  double west = reference, east = reference;
  double south = ground.front().lp.phi, north = south;
  for (const PJ_COORD& point : ground) {
    const double lon = reference + std::remainder(point.lp.lam - reference, 360.0);
    west = std::min(west, lon);
    east = std::max(east, lon);
    south = std::min(south, point.lp.phi);
    north = std::max(north, point.lp.phi);
  }
  if (east - west >= 360.0) return {-180.0, south, 180.0, north};
  return {std::remainder(west, 360.0), south, std::remainder(east, 360.0), north};
}

// The sheet's entries are metres: a system measured in feet or degrees would read them in
// its own unit and put the sheet somewhere else.
void requireMetres(Context& context, const PJ* projected, const Quoted& shown) {
  PJ_CONTEXT* const ctx = context.get();
  const Quoted name = quotedName(objectName(projected));
  context.clearMessages();
  Pj axes = created(context, proj_crs_get_coordinate_system(ctx, projected),
                    Failure(FailureCode::CrsCannotTellAxes, {name}));
  const int count = proj_cs_get_axis_count(ctx, axes.get());
  for (int i = 0; i < count; ++i) {
    const char* unit = nullptr;
    double toMetres = 0.0;
    if (proj_cs_get_axis_info(ctx, axes.get(), i, nullptr, nullptr, nullptr, &toMetres, &unit, nullptr, nullptr) ==
        0)
      refuse(FailureCode::CrsAxesUnitUnknown, {name});
    if (std::fabs(toMetres - 1.0) > 1e-12) {
      if (unit != nullptr && *unit != '\0') refuse(FailureCode::CrsNotMetres, {shown, name, Quoted(unit)});
      refuse(FailureCode::CrsNotMetres, {shown, name, Failure(FailureCode::CrsUnknownUnit)});
    }
  }
}

// The definition read and checked: a projected system in metres (of a compound system
// its horizontal part).
Horizontal checkedDefinition(Context& context, std::string_view definition) {
  const Quoted shown = quoted(trimmed(definition));
  Horizontal horizontal = horizontalPart(context, readDefinition(context, definition), shown);
  requireMetres(context, horizontal.projected.get(), shown);
  return horizontal;
}

// Whether the box `outer` holds all of `inner`, either of them possibly across 180°.
bool holds(const LonLatBox& outer, const LonLatBox& inner) {
  if (inner.south < outer.south || inner.north > outer.north) return false;
  const auto width = [](const LonLatBox& box) {
    const double w = box.east - box.west;
    return w < 0.0 ? w + 360.0 : w;
  };
  double offset = std::fmod(inner.west - outer.west, 360.0);
  if (offset < 0.0) offset += 360.0;
  if (width(outer) >= 360.0) return true;
  return offset + width(inner) <= width(outer);
}

// The zone a Gauss–Krüger grid's eastings carry as their leading digits: its false easting
// is N million metres and 500 000 for zone N.
std::optional<int> zonePrefix(Context& context, const PJ* projected) {
  PJ_CONTEXT* const ctx = context.get();
  Pj conversion(proj_crs_get_coordoperation(ctx, projected));
  if (conversion == nullptr) return std::nullopt;
  const int index = proj_coordoperation_get_param_index(ctx, conversion.get(), "False easting");
  double value = 0.0, toMetres = 0.0;
  if (index < 0 || proj_coordoperation_get_param(ctx, conversion.get(), index, nullptr, nullptr, nullptr, &value,
                                                 nullptr, &toMetres, nullptr, nullptr, nullptr, nullptr) == 0)
    return std::nullopt;
  const double falseEasting = value * toMetres;
  const double zone = (falseEasting - 500000.0) / 1e6;
  if (zone < 1.0 || zone > 999.0 || std::fabs(zone - std::round(zone)) > 1e-9) return std::nullopt;
  return static_cast<int>(std::round(zone));
}

// The northings of the poles in a transverse Mercator grid (the meridian's length from
// the equator, scaled, plus the false northing): every meridian meets them there.
std::optional<std::pair<double, double>> polesOf(Context& context, const PJ* projected, PJ* toGeodetic) {
  PJ_CONTEXT* const ctx = context.get();
  Pj conversion(proj_crs_get_coordoperation(ctx, projected));
  if (conversion == nullptr) return std::nullopt;
  const char* method = nullptr;
  if (proj_coordoperation_get_method_info(ctx, conversion.get(), &method, nullptr, nullptr) == 0 ||
      method == nullptr || std::string(method) != "Transverse Mercator")
    return std::nullopt;
  try {
    const auto poles = convert(context, toGeodetic, From::Geographic, {lonLatCoord(0, -90), lonLatCoord(0, 90)},
                               Failure(FailureCode::CrsTargetGrid));
    return std::pair(poles[0].xy.y, poles[1].xy.y);
  } catch (const CrsError&) {
    return std::nullopt;
  }
}

}  // namespace

// The projected system bound to WGS 84 by the transformation step of the
// chosen operation, as WKT 1 with its TOWGS84 where the step is a Helmert
// transformation, else as WKT 2; the system alone where it has no such step.
std::string boundSystemWkt(Context& context, const PJ* projected, const PJ* wgs84, const PJ* operation) {
  PJ_CONTEXT* ctx = context.get();
  const auto wktOf = [&](const PJ* object, PJ_WKT_TYPE type) -> std::string {
    const char* wkt = object ? proj_as_wkt(ctx, object, type, nullptr) : nullptr;
    return wkt ? wkt : "";
  };
  Pj transformation;
  if (proj_get_type(operation) == PJ_TYPE_CONCATENATED_OPERATION) {
    const int steps = proj_concatoperation_get_step_count(ctx, operation);
    for (int i = 0; i < steps && !transformation; ++i) {
      Pj step(proj_concatoperation_get_step(ctx, operation, i));
      if (step && proj_get_type(step.get()) == PJ_TYPE_TRANSFORMATION) transformation = std::move(step);
    }
  } else if (proj_get_type(operation) == PJ_TYPE_TRANSFORMATION) {
    transformation = Pj(proj_clone(ctx, operation));
  }
  std::string wkt;
  if (transformation) {
    Pj bound(proj_crs_create_bound_crs(ctx, projected, wgs84, transformation.get()));
    wkt = wktOf(bound.get(), PJ_WKT1_GDAL);
    if (wkt.find("TOWGS84") == std::string::npos) wkt = wktOf(bound.get(), PJ_WKT2_2019);
  }
  if (wkt.empty()) wkt = wktOf(projected, PJ_WKT2_2019);
  context.clearMessages();
  return wkt;
}

struct SheetCrs::Impl {
  // Declared first so that it outlives every PROJ object below.
  std::unique_ptr<Context> context = std::make_unique<Context>();
  Pj source;               // the system transformations start from (possibly bound to one)
  Pj projected;            // the projected system itself
  Pj toWgs84;              // normalised: grid (easting, northing) -> WGS 84 (longitude, latitude)
  Pj toGeodetic;           // normalised: grid -> own longitude, latitude
  Pj chosen;               // the transformation to WGS 84 as PROJ made it (not normalised)
  std::string definition;  // as given, trimmed

  std::string identifier;
  std::string name;
  std::optional<AreaOfUse> area;
  Ellipsoid ellipsoid;
  LonLatBox sheetArea;
  std::string transformationName;
  std::string boundWkt;  // the system with its way to WGS 84, as GIS files hold it
  std::optional<double> accuracy;
  bool ballpark = false;
  double transformationArea = 0.0;
  bool transformationHoldsSheet = true;
  bool areaHoldsSheet = true;
  bool areaHoldsCentre = true;
  std::optional<int> zone;
  std::optional<std::pair<double, double>> poles;

  mutable std::mutex mutex;

  std::unique_ptr<Impl> clone() const {
    const std::lock_guard lock(mutex);
    auto copy = std::make_unique<Impl>();
    Context& target = *copy->context;
    copy->source = clonedInto(target, source.get());
    copy->projected = clonedInto(target, projected.get());
    copy->toWgs84 = clonedInto(target, toWgs84.get());
    copy->toGeodetic = clonedInto(target, toGeodetic.get());
    copy->chosen = clonedInto(target, chosen.get());
    copy->definition = definition;
    copy->identifier = identifier;
    copy->name = name;
    copy->area = area;
    copy->ellipsoid = ellipsoid;
    copy->sheetArea = sheetArea;
    copy->transformationName = transformationName;
    copy->accuracy = accuracy;
    copy->ballpark = ballpark;
    copy->transformationArea = transformationArea;
    copy->transformationHoldsSheet = transformationHoldsSheet;
    copy->areaHoldsSheet = areaHoldsSheet;
    copy->areaHoldsCentre = areaHoldsCentre;
    copy->zone = zone;
    copy->poles = poles;
    return copy;
  }

  std::vector<PJ_COORD> run(PJ* operation, From from, std::vector<PJ_COORD> points, const Failure& target) const {
    const std::lock_guard lock(mutex);
    return convert(*context, operation, from, std::move(points), target);
  }
};

SheetCrs::SheetCrs(std::string_view definition, const geometry::Sheet& sheet) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  Context& context = *m.context;
  PJ_CONTEXT* const ctx = context.get();

  Horizontal horizontal = checkedDefinition(context, definition);
  m.source = std::move(horizontal.source);
  m.projected = std::move(horizontal.projected);
  const PJ* projected = m.projected.get();

  m.name = objectName(projected);
  const char* authority = proj_get_id_auth_name(projected, 0);
  const char* code = proj_get_id_code(projected, 0);
  if (authority != nullptr && code != nullptr) {
    // A definition may carry a code its parameters no longer match (a WKT
    // copied and edited): the code names it only when the database's CRS of
    // that code is the same CRS.
    // Axis order aside (a WKT1 has none; the grid's X is the northing
    // either way): the same datum and the same projection.
    PJ* const registered = proj_create_from_database(ctx, authority, code, PJ_CATEGORY_CRS, false, nullptr);
    bool same = registered == nullptr;
    if (!same) {
      PJ* const ownDatum = proj_crs_get_geodetic_crs(ctx, projected);
      PJ* const theirDatum = proj_crs_get_geodetic_crs(ctx, registered);
      PJ* const ownProjection = proj_crs_get_coordoperation(ctx, projected);
      PJ* const theirProjection = proj_crs_get_coordoperation(ctx, registered);
      same = ownDatum != nullptr && theirDatum != nullptr && ownProjection != nullptr &&
             theirProjection != nullptr &&
             proj_is_equivalent_to_with_ctx(ctx, ownDatum, theirDatum,
                                            PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) &&
             proj_is_equivalent_to_with_ctx(ctx, ownProjection, theirProjection, PJ_COMP_EQUIVALENT);
      for (PJ* object : {ownDatum, theirDatum, ownProjection, theirProjection, registered}) proj_destroy(object);
    }
    if (same) m.identifier = std::string(authority) + ":" + code;
    context.clearMessages();
  }

  double west = 0, south = 0, east = 0, north = 0;
  const char* areaName = nullptr;
  if (proj_get_area_of_use(ctx, projected, &west, &south, &east, &north, &areaName) != 0 && west > -1000.0)
    m.area = AreaOfUse{areaName != nullptr ? areaName : "", {west, south, east, north}};

  context.clearMessages();
  Pj ellipsoid = created(context, proj_get_ellipsoid(ctx, projected),
                         Failure(FailureCode::CrsCannotTellEllipsoid, {quotedName(m.name)}));
  double a = 0, b = 0, inverseFlattening = 0;
  int computed = 0;
  if (proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &a, &b, &computed, &inverseFlattening) == 0)
    refuse(FailureCode::CrsEllipsoidSize,
           {quotedName(m.name), Quoted::message(context.reason(proj_context_errno(ctx)))});
  m.ellipsoid = {objectName(ellipsoid.get()), a, inverseFlattening > 0.0 ? 1.0 / inverseFlattening : (a - b) / a};

  m.toGeodetic = geodeticConversion(context, projected);
  m.sheetArea = sheetExtent(context, m.toGeodetic.get(), sheet, m.name);

  Pj wgs84 = created(context, proj_create_from_database(ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr),
                     Failure(FailureCode::CrsNoWgs84));
  const Failure what(FailureCode::CrsTransformationToWgs84, {quotedName(m.name)});
  Transformation best = bestTransformation(context, m.source.get(), wgs84.get(), m.sheetArea, what);
  m.transformationName = objectName(best.operation.get());
  m.accuracy = best.accuracy;
  m.ballpark = best.ballpark || !best.accuracy;
  m.transformationArea = best.area;
  m.transformationHoldsSheet = best.holdsSheet;
  m.toWgs84 = normalized(context, best.operation.get(), what);
  m.boundWkt = boundSystemWkt(context, projected, wgs84.get(), best.operation.get());
  m.chosen = std::move(best.operation);
  m.definition = std::string(trimmed(definition));

  if (m.area) {
    m.areaHoldsSheet = holds(m.area->box, m.sheetArea);
    const PJ_COORD centre = convert(context, m.toGeodetic.get(), From::Grid,
                                    {gridCoord({(sheet.Xn + sheet.Xs) / 2.0, (sheet.Yw + sheet.Ye) / 2.0})},
                                    Failure(FailureCode::CrsTargetLonLat))
                                .front();
    m.areaHoldsCentre = contains(m.area->box, centre.lp.lam, centre.lp.phi);
  }
  context.clearMessages();
  m.zone = zonePrefix(context, projected);
  m.poles = polesOf(context, projected, m.toGeodetic.get());
}

std::size_t SheetCrs::definitionsRead() { return definitionsGiven.load(); }

void SheetCrs::check(std::string_view definition) {
  Context context;
  checkedDefinition(context, definition);
}

std::pair<std::string, int> SheetCrs::describe(std::string_view definition) {
  Context context;
  const Horizontal horizontal = checkedDefinition(context, definition);
  const PJ* projected = horizontal.projected.get();
  std::string shown = objectName(projected);
  const char* authority = proj_get_id_auth_name(projected, 0);
  const char* code = proj_get_id_code(projected, 0);
  if (shown.empty() || shown == "unknown") shown = quoted(trimmed(definition)).text();
  if (authority != nullptr && code != nullptr) shown += " (" + std::string(authority) + ":" + code + ")";
  return {shown, zonePrefix(context, projected).value_or(0)};
}

namespace {

// The zone the sheet's centre easting names (zone N from N million metres), or 0.
int zoneOf(const geometry::Sheet& sheet) {
  const double centreY = (sheet.Yw + sheet.Ye) / 2.0;
  if (!std::isfinite(centreY) || !std::isfinite(sheet.Xn + sheet.Xs)) return 0;
  const double zone = std::floor(centreY / 1e6);
  return zone >= 1.0 && zone <= 999.0 ? static_cast<int>(zone) : 0;
}

// The stated accuracy from which a transformation counts as no better than a ballpark
// when it would doubt another (EPSG states 999 m for some made of old, rough values).
constexpr double kRealAccuracyLimit = 100.0;

std::string fallbackName(int zone) { return "Pulkovo 1942 / Gauss-Kruger zone " + std::to_string(zone); }

// What the default rule needs to know of a zone that does not depend on the sheet: its
// candidate systems and, for each, every transformation to WGS 84 whose data is
// installed, wherever it holds, in PROJ's order. PROJ's database is slow to ask, so a
// zone is looked up once and kept for the process and, between runs, in the user's
// cache folder (ZoneCache below).
struct ZoneOperation {
  std::string name;
  std::optional<double> accuracy;  // metres; empty when unknown
  bool ballpark = false;
  std::optional<LonLatBox> area;  // empty when PROJ states none
  std::string pipeline;           // grid (easting, northing) -> WGS 84 (lon, lat); empty when not writable
};

struct ZoneCandidate {
  std::string code;  // EPSG
  std::string name;
  std::optional<LonLatBox> area;
  std::string toGeodetic;  // grid (easting, northing) -> own (lon, lat)
  std::vector<ZoneOperation> operations;
};

using ZoneCatalogue = std::vector<ZoneCandidate>;

std::optional<LonLatBox> areaOfObject(PJ_CONTEXT* ctx, const PJ* object) {
  double west = 0, south = 0, east = 0, north = 0;
  if (proj_get_area_of_use(ctx, object, &west, &south, &east, &north, nullptr) != 0 && west > -1000.0)
    return LonLatBox{west, south, east, north};
  return std::nullopt;
}

std::string projString(Context& context, const PJ* operation) {
  context.clearMessages();
  const char* text = proj_as_proj_string(context.get(), operation, PJ_PROJ_5, nullptr);
  if (text == nullptr) return {};
  std::string single(text);
  for (char& c : single)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return single;
}

// The zone's systems asked of PROJ's database: each EPSG system named exactly after the
// zone, a deprecated one only when its name has no current one, in the order of their
// codes (equal ranks go to the lower code, whatever the listing's order).
ZoneCatalogue catalogueFromDatabase(int zone) {
  const std::string number = std::to_string(zone);
  const std::string names[] = {fallbackName(zone), "Pulkovo 1942(58) / Gauss-Kruger zone " + number,
                               "Pulkovo 1942(83) / Gauss-Kruger zone " + number};
  Context context;
  PJ_CONTEXT* const ctx = context.get();
  struct Listed {
    std::string code;
    std::string name;
    bool deprecated;
  };
  std::vector<Listed> listed;
  const PJ_TYPE projectedType = PJ_TYPE_PROJECTED_CRS;
  for (const std::string& name : names) {
    context.clearMessages();
    std::unique_ptr<PJ_OBJ_LIST, ListDeleter> found(
        proj_create_from_name(ctx, "EPSG", name.c_str(), &projectedType, 1, 0, 0, nullptr));
    if (found == nullptr) continue;
    for (int i = 0; i < proj_list_get_count(found.get()); ++i) {
      const Pj object(proj_list_get(ctx, found.get(), i));
      const char* code = object ? proj_get_id_code(object.get(), 0) : nullptr;
      if (code == nullptr || objectName(object.get()) != name) continue;
      listed.push_back({code, name, proj_is_deprecated(object.get()) != 0});
    }
  }
  std::erase_if(listed, [&](const Listed& entry) {
    return entry.deprecated && std::any_of(listed.begin(), listed.end(), [&](const Listed& other) {
             return !other.deprecated && other.name == entry.name;
           });
  });
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return std::pair(a.code.size(), a.code) < std::pair(b.code.size(), b.code);
  });
  listed.erase(
      std::unique(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.code == b.code; }),
      listed.end());

  Pj wgs84 = created(context, proj_create_from_database(ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr),
                     Failure(FailureCode::CrsNoWgs84));
  ZoneCatalogue catalogue;
  for (const Listed& entry : listed) {
    try {
      context.clearMessages();
      Pj crs = created(context,
                       proj_create_from_database(ctx, "EPSG", entry.code.c_str(), PJ_CATEGORY_CRS, 0, nullptr),
                       Failure(FailureCode::CrsNotInDatabase, {FailureArgument::own("EPSG:" + entry.code)}));
      ZoneCandidate candidate{entry.code, entry.name, areaOfObject(ctx, crs.get()), {}, {}};
      Pj toGeodetic = geodeticConversion(context, crs.get());
      candidate.toGeodetic = projString(context, toGeodetic.get());
      if (candidate.toGeodetic.empty()) continue;
      // Every transformation, wherever it holds: the sheet's area is weighed later.
      context.clearMessages();
      std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter> factory(
          proj_create_operation_factory_context(ctx, nullptr));
      if (factory == nullptr) continue;
      proj_operation_factory_context_set_crs_extent_use(ctx, factory.get(), PJ_CRS_EXTENT_NONE);
      proj_operation_factory_context_set_spatial_criterion(ctx, factory.get(),
                                                           PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
      std::unique_ptr<PJ_OBJ_LIST, ListDeleter> list(
          proj_create_operations(ctx, crs.get(), wgs84.get(), factory.get()));
      if (list == nullptr) continue;
      for (int i = 0; i < proj_list_get_count(list.get()); ++i) {
        Pj operation(proj_list_get(ctx, list.get(), i));
        if (operation == nullptr || proj_coordoperation_is_instantiable(ctx, operation.get()) == 0) continue;
        ZoneOperation op{objectName(operation.get()), {}, false, areaOfObject(ctx, operation.get()), {}};
        try {
          op.pipeline = projString(
              context,
              normalized(context, operation.get(), Failure(FailureCode::Reported, {quotedName(op.name)})).get());
        } catch (const CrsError&) {
          // kept for the choice; it cannot be compared at the sheet's centre
        }
        const Transformation t = weighed(context, std::move(operation));
        op.accuracy = t.accuracy;
        op.ballpark = t.ballpark;
        candidate.operations.push_back(std::move(op));
      }
      if (!candidate.operations.empty()) catalogue.push_back(std::move(candidate));
    } catch (const CrsError&) {
      // a system PROJ cannot build is no candidate
    }
  }
  return catalogue;
}

// The zone catalogues between runs: one text file in the user's cache folder, valid only
// for the PROJ release and database it was read from. A file that cannot be read, or
// any line that does not parse, counts as no file; one that cannot be written is simply
// not kept.
class ZoneCache {
 public:
  static std::optional<ZoneCatalogue> read(int zone) {
    const std::optional<std::filesystem::path> file = path();
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kHeader || !std::getline(in, line) || line != stamp())
      return std::nullopt;
    std::optional<ZoneCatalogue> found;
    std::optional<ZoneCatalogue> current;
    int currentZone = 0;
    while (std::getline(in, line)) {
      const std::vector<std::string> f = fields(line);
      if (f.size() == 2 && f[0] == "zone") {
        if (current) return std::nullopt;  // unfinished block
        currentZone = whole(f[1]).value_or(0);
        current.emplace();
      } else if (f.size() == 1 && f[0] == "end" && current) {
        if (currentZone == zone) found = std::move(current);
        current.reset();
      } else if (f.size() == 5 && f[0] == "crs" && current) {
        const std::optional<std::optional<LonLatBox>> area = box(f[3]);
        if (!area || f[1].empty() || f[4].empty()) return std::nullopt;
        current->push_back({f[1], f[2], *area, f[4], {}});
      } else if (f.size() == 6 && f[0] == "op" && current && !current->empty()) {
        const std::optional<std::optional<LonLatBox>> area = box(f[4]);
        std::optional<double> accuracy;
        if (f[2] != "-") accuracy = real(f[2]);
        if (!area || (f[2] != "-" && !accuracy) || (f[3] != "0" && f[3] != "1")) return std::nullopt;
        current->back().operations.push_back({f[1], accuracy, f[3] == "1", *area, f[5]});
      } else {
        return std::nullopt;
      }
    }
    if (current) return std::nullopt;
    return found;
  }

  static void write(int zone, const ZoneCatalogue& catalogue) {
    const std::optional<std::filesystem::path> file = path();
    if (!file) return;
    try {
      std::error_code error;
      std::filesystem::create_directories(file->parent_path(), error);
      if (error) return;
      // The zones already kept, then this one.
      std::string kept;
      {
        std::ifstream in(*file, std::ios::binary);
        std::string line;
        if (in && std::getline(in, line) && line == kHeader && std::getline(in, line) && line == stamp()) {
          std::string block;
          bool other = false;
          while (std::getline(in, line)) {
            const std::vector<std::string> f = fields(line);
            if (f.size() == 2 && f[0] == "zone") {
              block.clear();
              other = whole(f[1]).value_or(0) != zone;
            }
            block += line + '\n';
            if (f.size() == 1 && f[0] == "end") {
              if (other) kept += block;
              block.clear();
            }
          }
        }
      }
      std::ostringstream text;
      text.imbue(std::locale::classic());
      text << kHeader << '\n' << stamp() << '\n' << kept << "zone\t" << zone << '\n';
      for (const ZoneCandidate& c : catalogue) {
        text << "crs\t" << c.code << '\t' << c.name << '\t' << boxText(c.area) << '\t' << c.toGeodetic << '\n';
        for (const ZoneOperation& op : c.operations)
          text << "op\t" << op.name << '\t' << (op.accuracy ? realText(*op.accuracy) : "-") << '\t'
               << (op.ballpark ? '1' : '0') << '\t' << boxText(op.area) << '\t' << op.pipeline << '\n';
      }
      text << "end\n";
      const std::filesystem::path temporary = file->string() + ".tmp" +
                                              std::to_string(
                                                  std::hash<std::string>{}(stamp() + std::to_string(zone)) ^
                                                  static_cast<std::size_t>(std::time(nullptr)));
      {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.close();
        if (!out) {
          std::filesystem::remove(temporary, error);
          return;
        }
      }
      std::filesystem::rename(temporary, *file, error);
      if (error) std::filesystem::remove(temporary, error);
    } catch (...) {
      // the cache is only a saving: a run never fails for it
    }
  }

 private:
  static constexpr const char* kHeader = "hypergrid zone catalogue 1";

  static std::optional<std::filesystem::path> path() {
#ifdef _WIN32
    const char* base = std::getenv("LOCALAPPDATA");
    if (base == nullptr || *base == '\0') return std::nullopt;
    return std::filesystem::path(base) / "hypergrid" / "zones.txt";
#else
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
      return std::filesystem::path(cache) / "hypergrid" / "zones.txt";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') return std::nullopt;
    return std::filesystem::path(home) / ".cache" / "hypergrid" / "zones.txt";
#endif
  }

  // PROJ's release and its database's path, size and time of change.
  static std::string stamp() {
    static const std::string value = [] {
      Context context;
      const char* database = proj_context_get_database_path(context.get());
      std::string text = std::string("proj\t") + proj_info().release + '\t' + (database ? database : "");
      std::error_code error;
      if (database != nullptr) {
        const auto size = std::filesystem::file_size(database, error);
        const auto changed = std::filesystem::last_write_time(database, error);
        if (!error) text += '\t' + std::to_string(size) + '\t' + std::to_string(changed.time_since_epoch().count());
      }
      for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
      return text;
    }();
    return value;
  }

  static std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = line.find('\t', start);
      result.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) return result;
      start = tab + 1;
    }
  }

  static std::optional<double> real(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  }

  static std::optional<int> whole(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }

  static std::string realText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
  }

  static std::string boxText(const std::optional<LonLatBox>& b) {
    if (!b) return "-";
    return realText(b->west) + ' ' + realText(b->south) + ' ' + realText(b->east) + ' ' + realText(b->north);
  }

  // "-" for none; nothing when the text is no box.
  static std::optional<std::optional<LonLatBox>> box(const std::string& text) {
    if (text == "-") return std::optional<LonLatBox>();
    std::array<double, 4> v{};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t space = text.find(' ', start);
      if ((space == std::string::npos) != (i == 3)) return std::nullopt;
      const std::optional<double> value = real(
          text.substr(start, space == std::string::npos ? space : space - start));
      if (!value) return std::nullopt;
      v[static_cast<std::size_t>(i)] = *value;
      start = space + 1;
    }
    return std::optional<LonLatBox>(LonLatBox{v[0], v[1], v[2], v[3]});
  }
};

// The zone's catalogue: kept for the process, else from the cache folder, else from
// PROJ's database (and then kept in both).
std::shared_ptr<const ZoneCatalogue> zoneCatalogue(int zone) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<const ZoneCatalogue>> kept;
  const std::lock_guard lock(mutex);
  if (const auto found = kept.find(zone); found != kept.end()) return found->second;
  std::optional<ZoneCatalogue> catalogue = ZoneCache::read(zone);
  if (!catalogue) {
    catalogue = catalogueFromDatabase(zone);
    ZoneCache::write(zone, *catalogue);
  }
  auto shared = std::make_shared<const ZoneCatalogue>(std::move(*catalogue));
  kept.emplace(zone, shared);
  return shared;
}

// Whether two boxes share any point, either of them possibly across 180°.
bool meets(const LonLatBox& a, const LonLatBox& b) {
  if (a.north < b.south || b.north < a.south) return false;
  const auto width = [](const LonLatBox& box) {
    const double w = box.east - box.west;
    return w < 0.0 ? w + 360.0 : w;
  };
  if (width(a) >= 360.0 || width(b) >= 360.0) return true;
  double offset = std::fmod(b.west - a.west, 360.0);
  if (offset < 0.0) offset += 360.0;
  return offset <= width(a) || offset + width(b) >= 360.0;
}

// One candidate weighed for one sheet, as SheetCrs's constructor and the default rule
// would weigh it.
struct Weighed {
  const ZoneCandidate* candidate = nullptr;
  LonLatBox sheetArea;
  bool areaHoldsSheet = true;
  bool areaHoldsCentre = true;
  const ZoneOperation* chosen = nullptr;
  bool ballpark = false;
  bool transformationHoldsSheet = true;
  int tier = 3;
};

bool betterOperation(const ZoneOperation& a, const ZoneOperation& b) {
  const auto key = [](const ZoneOperation& t) {
    return std::tuple(t.ballpark, !t.accuracy.has_value(), t.accuracy.value_or(0.0), t.area ? areaOf(*t.area) : 1e9);
  };
  return key(a) < key(b);
}

std::optional<Weighed> weigh(Context& context, const ZoneCandidate& candidate, const geometry::Sheet& sheet,
                             int zone) {
  Weighed w;
  w.candidate = &candidate;
  context.clearMessages();
  Pj toGeodetic(proj_create(context.get(), candidate.toGeodetic.c_str()));
  if (toGeodetic == nullptr) return std::nullopt;
  PJ_COORD centre{};
  try {
    w.sheetArea = sheetExtent(context, toGeodetic.get(), sheet, candidate.name);
    centre = convert(context, toGeodetic.get(), From::Grid,
                     {gridCoord({(sheet.Xn + sheet.Xs) / 2.0, (sheet.Yw + sheet.Ye) / 2.0})},
                     Failure(FailureCode::CrsTargetLonLat))
                 .front();
  } catch (const CrsError&) {
    return std::nullopt;  // the sheet does not lie within this system's projection
  }
  const auto best = [&](bool whole) {
    const ZoneOperation* found = nullptr;
    for (const ZoneOperation& op : candidate.operations) {
      if (op.area && !(whole ? holds(*op.area, w.sheetArea) : meets(*op.area, w.sheetArea))) continue;
      if (found == nullptr || betterOperation(op, *found)) found = &op;
    }
    return found;
  };
  w.chosen = best(true);
  if (w.chosen == nullptr) return std::nullopt;  // PROJ knows no transformation for the sheet
  if (w.chosen->ballpark) {
    const ZoneOperation* partial = best(false);
    if (partial != nullptr && !partial->ballpark) {
      w.chosen = partial;
      w.transformationHoldsSheet = false;
    }
  }
  w.ballpark = w.chosen->ballpark || !w.chosen->accuracy;
  if (candidate.area) {
    w.areaHoldsSheet = holds(*candidate.area, w.sheetArea);
    w.areaHoldsCentre = contains(*candidate.area, centre.lp.lam, centre.lp.phi);
  }
  // How the default rule ranks a candidate: 0 its area of use holds the whole sheet and a
  // real transformation serves it; 1 its area holds the sheet's centre; 2 the zone's
  // "Pulkovo 1942" system, the last resort; 3 none of these.
  if (w.areaHoldsSheet && !w.ballpark && w.transformationHoldsSheet)
    w.tier = 0;
  else if (w.areaHoldsCentre && candidate.area)
    w.tier = 1;
  else
    w.tier = candidate.name == fallbackName(zone) ? 2 : 3;
  return w;
}

// The zone's candidates weighed for the sheet, best first: of the systems whose area of
// use holds the whole sheet, those with a real transformation to WGS 84 over the sheet's
// area, the most accurate first; then the one made for the smaller area, first of the
// transformation, then of the system.
std::vector<Weighed> ranked(Context& context, const ZoneCatalogue& catalogue, const geometry::Sheet& sheet,
                            int zone) {
  std::vector<Weighed> weighedAll;
  for (const ZoneCandidate& candidate : catalogue)
    if (std::optional<Weighed> w = weigh(context, candidate, sheet, zone)) weighedAll.push_back(*w);
  const auto key = [](const Weighed& w) {
    return std::tuple(w.tier, w.ballpark, !w.chosen->accuracy.has_value(), w.chosen->accuracy.value_or(0.0),
                      w.chosen->area ? areaOf(*w.chosen->area) : 1e9,
                      w.candidate->area ? areaOf(*w.candidate->area) : 1e9);
  };
  std::stable_sort(weighedAll.begin(), weighedAll.end(),
                   [&](const Weighed& a, const Weighed& b) { return key(a) < key(b); });
  return weighedAll;
}

}  // namespace

namespace {

// How the default rule ranks a built candidate, as weigh() does from the catalogue.
int tier(const SheetCrs& crs, int zone) {
  if (crs.areaHoldsSheet() && !crs.ballpark() && crs.transformationHoldsSheet()) return 0;
  if (crs.areaHoldsCentre() && crs.areaOfUse()) return 1;
  return crs.name() == fallbackName(zone) ? 2 : 3;
}

double areaOfUseSize(const SheetCrs& crs) { return crs.areaOfUse() ? areaOf(crs.areaOfUse()->box) : 1e9; }

}  // namespace

std::vector<SheetCrs> SheetCrs::zoneCandidates(const geometry::Sheet& sheet) {
  const int zone = zoneOf(sheet);
  if (zone == 0) return {};
  const std::shared_ptr<const ZoneCatalogue> catalogue = zoneCatalogue(zone);
  std::vector<SheetCrs> candidates;
  for (const ZoneCandidate& entry : *catalogue) {
    try {
      candidates.emplace_back("EPSG:" + entry.code, sheet);
    } catch (const CrsError&) {
      // the sheet does not lie within this system's projection
    }
  }
  // The default rule (see ranked()), on the systems as built for the sheet.
  const auto key = [zone](const SheetCrs& crs) {
    return std::tuple(tier(crs, zone), crs.ballpark(), !crs.transformationAccuracy().has_value(),
                      crs.transformationAccuracy().value_or(0.0), crs.impl_->transformationArea, areaOfUseSize(crs));
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const SheetCrs& a, const SheetCrs& b) { return key(a) < key(b); });
  return candidates;
}

std::optional<SheetCrs> SheetCrs::defaultFor(const geometry::Sheet& sheet) {
  const int zone = zoneOf(sheet);
  if (zone == 0) return std::nullopt;
  const std::shared_ptr<const ZoneCatalogue> catalogue = zoneCatalogue(zone);
  {
    Context context;
    const std::vector<Weighed> order = ranked(context, *catalogue, sheet, zone);
    if (order.empty() || order.front().tier > 2) return std::nullopt;
    // Only the winner is built: the others are known well enough from the catalogue.
    // PROJ's own search over the sheet's area confirms the choice; where it does not (a
    // catalogue that no longer matches the database), every candidate is built in full.
    try {
      SheetCrs crs("EPSG:" + order.front().candidate->code, sheet);
      if (crs.transformationName() == order.front().chosen->name && tier(crs, zone) == order.front().tier)
        return crs;
    } catch (const CrsError&) {
    }
  }
  std::vector<SheetCrs> candidates = zoneCandidates(sheet);
  if (candidates.empty() || tier(candidates.front(), zone) > 2) return std::nullopt;
  return std::move(candidates.front());
}

std::vector<Disagreement> SheetCrs::zoneDisagreements(const geometry::Sheet& sheet) const {
  std::vector<Disagreement> found;
  if (impl_->ballpark || !impl_->accuracy) return found;
  const int zone = zoneOf(sheet);
  if (zone == 0) return found;
  const std::shared_ptr<const ZoneCatalogue> catalogue = zoneCatalogue(zone);
  const GroundPoint centreGrid{(sheet.Xn + sheet.Xs) / 2.0, (sheet.Yw + sheet.Ye) / 2.0};
  const Wgs84Point here = toWgs84(centreGrid);
  Context context;
  for (const ZoneCandidate& candidate : *catalogue) {
    const std::optional<Weighed> w = weigh(context, candidate, sheet, zone);
    if (!w) continue;
    const std::string identifier = "EPSG:" + candidate.code;
    for (const ZoneOperation& op : candidate.operations) {
      // A stated accuracy of 100 m and more is no better than a ballpark's.
      if (op.ballpark || !op.accuracy || *op.accuracy >= kRealAccuracyLimit || op.pipeline.empty()) continue;
      if (op.area && !holds(*op.area, w->sheetArea)) continue;
      if (identifier == impl_->identifier && op.name == impl_->transformationName) continue;
      context.clearMessages();
      Pj operation(proj_create(context.get(), op.pipeline.c_str()));
      if (operation == nullptr) continue;
      try {
        const PJ_COORD there = convert(context, operation.get(), From::Grid, {gridCoord(centreGrid)},
                                       Failure(FailureCode::CrsTargetWgs84))
                                   .front();
        const double metres = wgs84Distance(here, {there.lp.phi, there.lp.lam});
        if (metres > *impl_->accuracy) found.push_back({identifier, candidate.name, op.name, op.accuracy, metres});
      } catch (const CrsError&) {
        // a transformation that cannot place the centre says nothing about it
      }
    }
  }
  // The most accurate first: the strongest doubt; of equals, the farthest.
  std::stable_sort(found.begin(), found.end(), [](const Disagreement& a, const Disagreement& b) {
    return std::pair(*a.accuracy, -a.metres) < std::pair(*b.accuracy, -b.metres);
  });
  return found;
}

SheetCrs::SheetCrs(const SheetCrs& other) : impl_(other.impl_->clone()) {}
SheetCrs& SheetCrs::operator=(const SheetCrs& other) {
  if (this != &other) impl_ = other.impl_->clone();
  return *this;
}
SheetCrs::SheetCrs(SheetCrs&&) noexcept = default;
SheetCrs& SheetCrs::operator=(SheetCrs&&) noexcept = default;
SheetCrs::~SheetCrs() = default;

const std::string& SheetCrs::identifier() const { return impl_->identifier; }
const std::string& SheetCrs::name() const { return impl_->name; }
const std::optional<AreaOfUse>& SheetCrs::areaOfUse() const { return impl_->area; }
const Ellipsoid& SheetCrs::ellipsoid() const { return impl_->ellipsoid; }
const LonLatBox& SheetCrs::sheetArea() const { return impl_->sheetArea; }
const std::string& SheetCrs::transformationName() const { return impl_->transformationName; }
std::optional<double> SheetCrs::transformationAccuracy() const { return impl_->accuracy; }
bool SheetCrs::ballpark() const { return impl_->ballpark; }
bool SheetCrs::transformationHoldsSheet() const { return impl_->transformationHoldsSheet; }
std::optional<int> SheetCrs::zone() const { return impl_->zone; }
std::optional<std::pair<double, double>> SheetCrs::poleNorthings() const { return impl_->poles; }
bool SheetCrs::areaHoldsSheet() const { return impl_->areaHoldsSheet; }
bool SheetCrs::areaHoldsCentre() const { return impl_->areaHoldsCentre; }

std::string SheetCrs::areaOfUseText() const {
  if (!impl_->area) return "unknown";
  const LonLatBox& box = impl_->area->box;
  return impl_->area->name + " (" + degrees(box.west, 'E', 'W') + " to " + degrees(box.east, 'E', 'W') + ", " +
         degrees(box.south, 'N', 'S') + " to " + degrees(box.north, 'N', 'S') + ")";
}

std::string SheetCrs::wkt2() const {
  const std::lock_guard lock(impl_->mutex);
  Context& context = *impl_->context;
  context.clearMessages();
  const char* wkt = proj_as_wkt(context.get(), impl_->source.get(), PJ_WKT2_2019, nullptr);
  if (wkt == nullptr)
    refuse(FailureCode::CrsCannotWriteWkt2,
           {quotedName(impl_->name), Quoted::message(context.reason(proj_context_errno(context.get())))});
  return wkt;
}

namespace {

// The one step of a transformation to WGS 84 that changes the datum, when it
// is a Helmert transformation (3 or 7 parameters) to WGS 84 itself: the
// parameters a .prj's TOWGS84 holds, position vector convention. Conversions
// (the projection, axis order, units) around it do not count.
std::optional<std::array<double, 7>> helmertToWgs84(Context& context, const PJ* operation) {
  PJ_CONTEXT* const ctx = context.get();
  std::vector<Pj> steps;
  if (proj_get_type(operation) == PJ_TYPE_CONCATENATED_OPERATION) {
    const int count = proj_concatoperation_get_step_count(ctx, operation);
    for (int i = 0; i < count; ++i) steps.emplace_back(proj_concatoperation_get_step(ctx, operation, i));
  } else {
    steps.emplace_back(proj_clone(ctx, operation));
  }
  const PJ* datumShift = nullptr;
  for (const Pj& step : steps) {
    if (step == nullptr) return std::nullopt;
    if (proj_get_type(step.get()) == PJ_TYPE_CONVERSION) continue;
    if (datumShift != nullptr) return std::nullopt;  // more than one datum shift
    datumShift = step.get();
  }
  if (datumShift == nullptr || proj_get_type(datumShift) != PJ_TYPE_TRANSFORMATION) return std::nullopt;
  const Pj target(proj_get_target_crs(ctx, datumShift));
  if (target == nullptr || objectName(target.get()) != "WGS 84") return std::nullopt;
  std::array<double, 7> values{};
  context.clearMessages();
  if (proj_coordoperation_get_towgs84_values(ctx, datumShift, values.data(), 7, 0) == 0) return std::nullopt;
  for (const double v : values)
    if (!std::isfinite(v)) return std::nullopt;
  return values;
}

}  // namespace

std::string SheetCrs::boundWkt() const {
  const std::lock_guard lock(impl_->mutex);
  return impl_->boundWkt;
}

std::string SheetCrs::esriWkt() const {
  const std::lock_guard lock(impl_->mutex);
  Context& context = *impl_->context;
  PJ_CONTEXT* const ctx = context.get();
  context.clearMessages();
  const auto written = [&](const PJ* object, PJ_WKT_TYPE type, const char* form) {
    const char* wkt = proj_as_wkt(ctx, object, type, nullptr);
    if (wkt == nullptr)
      refuse(FailureCode::CrsCannotWritePrj, {quotedName(impl_->name), FailureArgument::own(form),
                                              Quoted::message(context.reason(proj_context_errno(ctx)))});
    return std::string(wkt);
  };
  // Already on WGS 84 (a conversion alone), or only a ballpark: the plain
  // system, which a GIS reads as it is (a ballpark's places are said to be
  // rough wherever they are shown).
  const bool conversionOnly = proj_get_type(impl_->chosen.get()) == PJ_TYPE_CONVERSION ||
                              (impl_->accuracy && *impl_->accuracy == 0.0);
  // A system bound to its transformation (+towgs84): as given, TOWGS84 and all.
  if (proj_get_type(impl_->source.get()) == PJ_TYPE_BOUND_CRS)
    return written(impl_->source.get(), PJ_WKT1_GDAL, "WKT with TOWGS84");
  if (conversionOnly || impl_->ballpark) return written(impl_->projected.get(), PJ_WKT1_ESRI, "ESRI WKT");
  // Otherwise the transformation chosen for the sheet goes with the system as
  // its TOWGS84, so that a GIS places the lines where the WGS 84 files do; a
  // transformation that is not one Helmert step has no such form.
  if (!helmertToWgs84(context, impl_->chosen.get()))
    refuse(FailureCode::CrsPrjWithoutTransformation,
           {quotedName(impl_->name), quotedName(impl_->transformationName)});
  const std::vector<Pj> shift = [&] {
    std::vector<Pj> found;
    if (proj_get_type(impl_->chosen.get()) == PJ_TYPE_CONCATENATED_OPERATION) {
      for (int i = 0; i < proj_concatoperation_get_step_count(ctx, impl_->chosen.get()); ++i) {
        Pj step(proj_concatoperation_get_step(ctx, impl_->chosen.get(), i));
        if (step != nullptr && proj_get_type(step.get()) == PJ_TYPE_TRANSFORMATION) found.push_back(std::move(step));
      }
    } else {
      found.emplace_back(proj_clone(ctx, impl_->chosen.get()));
    }
    return found;
  }();
  Pj wgs84 = created(context, proj_create_from_database(ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr),
                     Failure(FailureCode::CrsNoWgs84));
  Pj bound = created(context,
                     proj_crs_create_bound_crs(ctx, impl_->projected.get(), wgs84.get(), shift.front().get()),
                     Failure(FailureCode::CrsCannotBind, {quotedName(impl_->name)}));
  return written(bound.get(), PJ_WKT1_GDAL, "WKT with TOWGS84");
}

std::string SheetCrs::givenName() const {
  if (!impl_->name.empty() && impl_->name != "unknown") return impl_->name;
  // A PROJ string has no name: the text itself, its blanks collapsed.
  std::string text;
  for (const char c : impl_->definition) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<Wgs84Point> SheetCrs::toWgs84(std::span<const GroundPoint> points) const {
  const auto coords = impl_->run(impl_->toWgs84.get(), From::Grid, gridCoords(points),
                                 Failure(FailureCode::CrsTargetWgs84));
  std::vector<Wgs84Point> result;
  result.reserve(coords.size());
  for (const PJ_COORD& coord : coords) result.push_back({coord.lp.phi, coord.lp.lam});
  return result;
}

std::vector<GroundPoint> SheetCrs::fromWgs84(std::span<const Wgs84Point> points) const {
  std::vector<PJ_COORD> coords;
  coords.reserve(points.size());
  for (const Wgs84Point& point : points) coords.push_back(lonLatCoord(point.lon, point.lat));
  return gridPoints(impl_->run(impl_->toWgs84.get(), From::Geographic, std::move(coords),
                               Failure(FailureCode::CrsTargetGridOf, {quotedName(impl_->name)})));
}

std::vector<GeodeticPoint> SheetCrs::toGeodetic(std::span<const GroundPoint> points) const {
  const auto coords = impl_->run(impl_->toGeodetic.get(), From::Grid, gridCoords(points),
                                 Failure(FailureCode::CrsTargetOwnEllipsoid));
  std::vector<GeodeticPoint> result;
  result.reserve(coords.size());
  for (const PJ_COORD& coord : coords) result.push_back({coord.lp.phi, coord.lp.lam});
  return result;
}

std::vector<GroundPoint> SheetCrs::fromGeodetic(std::span<const GeodeticPoint> points) const {
  std::vector<PJ_COORD> coords;
  coords.reserve(points.size());
  for (const GeodeticPoint& point : points) coords.push_back(lonLatCoord(point.lon, point.lat));
  return gridPoints(impl_->run(impl_->toGeodetic.get(), From::Geographic, std::move(coords),
                               Failure(FailureCode::CrsTargetGridOf, {quotedName(impl_->name)})));
}

Wgs84Point SheetCrs::toWgs84(GroundPoint point) const { return toWgs84(std::span(&point, 1)).front(); }
GroundPoint SheetCrs::fromWgs84(Wgs84Point point) const { return fromWgs84(std::span(&point, 1)).front(); }
GeodeticPoint SheetCrs::toGeodetic(GroundPoint point) const { return toGeodetic(std::span(&point, 1)).front(); }
GroundPoint SheetCrs::fromGeodetic(GeodeticPoint point) const { return fromGeodetic(std::span(&point, 1)).front(); }

double wgs84Distance(Wgs84Point a, Wgs84Point b) {
  geod_geodesic wgs84{};
  geod_init(&wgs84, 6378137.0, 1.0 / 298.257223563);
  double distance = 0.0;
  geod_inverse(&wgs84, a.lat, a.lon, b.lat, b.lon, &distance, nullptr, nullptr);
  return distance;
}

}  // namespace hg::geodesy
