// SPDX-License-Identifier: MIT
#include "output/shapefile.h"

#include <shapefil.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/model.h"
#include "output/gis_course.h"

namespace hg::output {

namespace {

// shapelib writes through these hooks into memory, so that every file then
// goes through the one safe writer. The hooks carry no context of their own:
// the files of the Shapefile being written are kept per thread.
struct MemoryFile {
  std::string bytes;
  std::size_t position = 0;
};
thread_local std::map<std::string, std::unique_ptr<MemoryFile>>* tFiles = nullptr;
thread_local std::string* tError = nullptr;

MemoryFile* fileOf(SAFile f) { return reinterpret_cast<MemoryFile*>(f); }

// "w" starts the file anew; "r" and "r+" open it as written so far.
SAFile open(const char* name, const char* access) {
  auto& slot = (*tFiles)[name];
  if (!slot || std::strchr(access, 'w')) slot = std::make_unique<MemoryFile>();
  slot->position = 0;
  return reinterpret_cast<SAFile>(slot.get());
}
SAOffset read(void* p, SAOffset size, SAOffset count, SAFile f) {
  MemoryFile* file = fileOf(f);
  const std::size_t available = file->bytes.size() - std::min(file->position, file->bytes.size());
  const std::size_t items = size ? std::min<std::size_t>(count, available / size) : 0;
  std::memcpy(p, file->bytes.data() + file->position, items * size);
  file->position += items * size;
  return items;
}
SAOffset write(void* p, SAOffset size, SAOffset count, SAFile f) {
  MemoryFile* file = fileOf(f);
  const std::size_t n = size * count;
  if (file->bytes.size() < file->position + n) file->bytes.resize(file->position + n);
  std::memcpy(file->bytes.data() + file->position, p, n);
  file->position += n;
  return count;
}
SAOffset seek(SAFile f, SAOffset offset, int whence) {
  MemoryFile* file = fileOf(f);
  const std::size_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
  file->position = base + offset;
  return 0;
}
SAOffset tell(SAFile f) { return fileOf(f)->position; }
int flush(SAFile) { return 0; }
int close(SAFile) { return 0; }
int remove(const char* name) { return tFiles->erase(name) ? 0 : -1; }
void error(const char* message) {
  if (tError && tError->empty()) *tError = message;
}
double toDouble(const char* text) { return std::strtod(text, nullptr); }

SAHooks memoryHooks() {
  SAHooks hooks{};
  hooks.FOpen = open;
  hooks.FRead = read;
  hooks.FWrite = write;
  hooks.FSeek = seek;
  hooks.FTell = tell;
  hooks.FFlush = flush;
  hooks.FClose = close;
  hooks.Remove = remove;
  hooks.Error = error;
  hooks.Atof = toDouble;
  return hooks;
}

}  // namespace

std::string_view shapefileText(std::string_view text) {
  constexpr std::size_t kLongest = 254;
  if (text.size() <= kLongest) return text;
  std::size_t end = kLongest;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
  return text.substr(0, end);
}

Outcome<std::map<std::string, std::string>> shapefile(const geometry::Chart& chart, const Georeference& place,
                                                      const std::string& path, const LineModel& lines) {
  std::string failure;  // shapelib's own words, the first it says
  std::optional<FailureCode> unmade;
  const std::vector<std::string> parts = shapefileParts(path);
  const std::string base = parts.front().substr(0, parts.front().size() - 4);
  std::map<std::string, std::unique_ptr<MemoryFile>> files;
  tFiles = &files;
  tError = &failure;
  SAHooks hooks = memoryHooks();

  SHPHandle shp = SHPCreateLL((base + ".shp").c_str(), SHPT_ARC, &hooks);
  DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "UTF-8", &hooks);
  const int lineField = dbf ? DBFAddField(dbf, "line", FTInteger, 10, 0) : -1;
  const int pieceField = dbf ? DBFAddField(dbf, "piece", FTInteger, 4, 0) : -1;
  // The pair's field as wide as its longest name, in bytes (32 at least).
  std::size_t pairWidth = 32;
  for (const geometry::ChartPair& pair : chart.pairs)
    pairWidth = std::max(pairWidth, shapefileText(pair.name).size());
  const int pairField = dbf && chart.showsPairs()
                            ? DBFAddField(dbf, "pair", FTString, static_cast<int>(pairWidth), 0)
                            : -1;
  // The true lattice's lines say their model, as the other GIS files do.
  const std::string model(geometry::modelName(lines.model()));
  const int modelField = dbf && geometry::showsTrueLattice(lines.model())
                             ? DBFAddField(dbf, "model", FTString, 16, 0)
                             : -1;
  int record = 0;
  if (shp && dbf && lineField >= 0 && pieceField >= 0) {
    for (const geometry::ChartPair& pair : chart.pairs) {
      for (const geometry::DrawnLine& line : pair.lattice.lines) {
        for (std::size_t k = 0; k < line.pieces.size(); ++k) {
          std::vector<double> east, north;
          // The line itself, as the GeoJSON draws it: vertices on the line,
          // no chord more than 5 cm from it.
          for (const geometry::GroundPoint& p : gridCourse(pair.lattice, line.G, line.pieces[k], lines)) {
            east.push_back(p.Y);
            north.push_back(p.X);
          }
          SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, static_cast<int>(east.size()), east.data(),
                                                   north.data(), nullptr);
          const bool written = shape && SHPWriteObject(shp, -1, shape) >= 0 &&
                               DBFWriteIntegerAttribute(dbf, record, lineField, static_cast<int>(line.G)) &&
                               DBFWriteIntegerAttribute(dbf, record, pieceField, static_cast<int>(k + 1)) &&
                               (pairField < 0 ||
                                DBFWriteStringAttribute(dbf, record, pairField,
                                                        std::string(shapefileText(pair.name)).c_str())) &&
                               (modelField < 0 || DBFWriteStringAttribute(dbf, record, modelField, model.c_str()));
          if (shape) SHPDestroyObject(shape);
          if (!written && !unmade) unmade = FailureCode::ShapefileNoRecords;
          ++record;
        }
      }
    }
  } else {
    unmade = FailureCode::ShapefileNotMade;
  }
  if (shp) SHPClose(shp);
  if (dbf) DBFClose(dbf);
  tFiles = nullptr;
  tError = nullptr;

  if (!failure.empty()) return Failure(FailureCode::Reported, {Quoted::message(failure)});
  if (unmade) return Failure(*unmade);
  std::map<std::string, std::string> out;
  // Each part under its name as asked for (the extension's case kept):
  // shapelib names them base.shp, base.shx and base.dbf.
  for (std::size_t k = 0; k < 3; ++k) {
    const auto file = files.find(base + (k == 0 ? ".shp" : k == 1 ? ".shx" : ".dbf"));
    if (file != files.end()) out[parts[k]] = std::move(file->second->bytes);
  }
  out[parts[3]] = place.esriWkt();
  out[parts[4]] = "UTF-8";
  return out;
}

}  // namespace hg::output
