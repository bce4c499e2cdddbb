// SPDX-License-Identifier: MIT
// The GeoPackage through GDAL as a module of its own, loaded by the command
// line only when a GeoPackage is asked for, so that a plain run starts
// without GDAL. The file is made in GDAL's memory and handed back as bytes,
// for the one safe writer.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "output/geopackage.h"

namespace hg::output {
namespace {

// GDAL's last message follows after ": " only when it is non-empty.
std::string lastError(const std::string& what) {
  const char* message = CPLGetLastErrorMsg();
  return what + (message && *message ? std::string(": ") + message : std::string());
}

// LineString falls through to the return after the switch, which has no default, so a new
// enumerator draws a compiler warning.
OGRwkbGeometryType geometryType(LayerGeometry g) {
  switch (g) {
    case LayerGeometry::Point:
      return wkbPoint;
    case LayerGeometry::Polygon:
      return wkbPolygon;
    case LayerGeometry::LineString:
      break;
  }
  return wkbLineString;
}

OGRFieldType fieldType(FieldType t) {
  switch (t) {
    case FieldType::Integer:
      return OFTInteger;
    case FieldType::Real:
      return OFTReal;
    case FieldType::Text:
      break;
  }
  return OFTString;
}

// Easting first, as GIS software takes a grid's coordinates.
std::unique_ptr<OGRGeometry> geometryOf(LayerGeometry type, const LayerFeature& f) {
  // A point feature uses the first point of its first part; `at` throws std::out_of_range on an
  // empty feature, which `geopackage` catches as a message.
  if (type == LayerGeometry::Point) {
    const geometry::GroundPoint p = f.parts.at(0).at(0);
    return std::make_unique<OGRPoint>(p.Y, p.X);
  }
  if (type == LayerGeometry::LineString) {
    auto line = std::make_unique<OGRLineString>();
    for (const geometry::GroundPoint& p : f.parts.at(0)) line->addPoint(p.Y, p.X);
    return line;
  }
  // Each part becomes a ring, the outer one first; `closeRings` repeats the first point where the
  // ring is not closed.
  auto polygon = std::make_unique<OGRPolygon>();
  for (const auto& part : f.parts) {
    OGRLinearRing ring;
    for (const geometry::GroundPoint& p : part) ring.addPoint(p.Y, p.X);
    ring.closeRings();
    polygon->addRing(&ring);
  }
  return polygon;
}

std::string write(const GeoPackageContent& content, const std::string& path) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  if (!driver) return "GDAL has no GeoPackage driver";
  // Zero size and GDT_Unknown make a vector-only dataset.
  std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) return lastError("GDAL cannot make the GeoPackage");
  OGRSpatialReference crs;
  if (crs.importFromWkt(content.crsWkt.c_str()) != OGRERR_NONE) return lastError("GDAL cannot read the sheet's CRS");
  // Traditional GIS order keeps x as easting and y as northing whatever axis order the CRS
  // declares.
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  for (const Layer& layer : content.layers) {
    // The feature id column is named "fid"; the option list is freed right after the layer is
    // made.
    char** options = CSLSetNameValue(nullptr, "FID", "fid");
    OGRLayer* made = dataset->CreateLayer(layer.name.c_str(), &crs, geometryType(layer.geometry), options);
    CSLDestroy(options);
    if (!made) return lastError("GDAL cannot make the layer " + layer.name);
    for (const LayerField& field : layer.fields) {
      OGRFieldDefn definition(field.name.c_str(), fieldType(field.type));
      if (made->CreateField(&definition) != OGRERR_NONE)
        return lastError("GDAL cannot make the field " + field.name);
    }
    // Each layer's features are written in one transaction.
    if (made->StartTransaction() != OGRERR_NONE) return lastError("GDAL cannot write the layer " + layer.name);
    for (const LayerFeature& f : layer.features) {
      OGRFeature feature(made->GetLayerDefn());
      // Bounded by both sizes: extra values are ignored and missing ones leave their fields unset.
      for (std::size_t i = 0; i < layer.fields.size() && i < f.values.size(); ++i) {
        if (f.values[i].empty()) {
          feature.SetFieldNull(static_cast<int>(i));
        } else {
          feature.SetField(static_cast<int>(i), f.values[i].c_str());
        }
      }
      // `SetGeometryDirectly` takes ownership of the geometry, hence `release`.
      feature.SetGeometryDirectly(geometryOf(layer.geometry, f).release());
      if (made->CreateFeature(&feature) != OGRERR_NONE)
        return lastError("GDAL cannot write a feature of " + layer.name);
    }
    if (made->CommitTransaction() != OGRERR_NONE) return lastError("GDAL cannot write the layer " + layer.name);
  }
  for (const auto& [name, value] : content.metadata) dataset->SetMetadataItem(name.c_str(), value.c_str());
  // The pointer leaves the unique_ptr so that GDALClose alone destroys the dataset; the error
  // reset before closing leaves only failures during the close to be checked.
  GDALDataset* closing = dataset.release();
  CPLErrorReset();
  GDALClose(closing);
  if (CPLGetLastErrorType() >= CE_Failure) return lastError("GDAL cannot finish the GeoPackage");
  return {};
}

class GdalGeoPackage : public GeoPackageWriter {
 public:
  std::string geopackage(const GeoPackageContent& content, std::string& bytes) const override {
    // The counter gives each call its own in-memory path; being atomic, calls on different threads
    // still get different paths.
    static std::atomic<int> made{0};
    const std::string path = "/vsimem/hypergrid-" + std::to_string(made++) + ".gpkg";
    std::string error;
    try {
      // The quiet handler keeps GDAL's messages off the console while still recording them for
      // `lastError`; the handler is popped on both paths.
      CPLPushErrorHandler(CPLQuietErrorHandler);
      CPLErrorReset();
      error = write(content, path);
      CPLPopErrorHandler();
    } catch (const std::exception& e) {
      CPLPopErrorHandler();
      error = e.what();
    }
    if (error.empty()) {
      vsi_l_offset length = 0;
      // FALSE leaves the buffer owned by the memory file, so the bytes are copied before VSIUnlink
      // frees it.
      GByte* data = VSIGetMemFileBuffer(path.c_str(), &length, FALSE);
      if (data) {
        bytes.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
      } else {
        error = "GDAL made no GeoPackage";
      }
    }
    // The memory file is removed on every path, including a failed write that left part of a file.
    VSIUnlink(path.c_str());
    return error;
  }
};

}  // namespace
}  // namespace hg::output

// The module's one entry point, named with the interface's version.
extern "C" __attribute__((visibility("default"))) const hg::output::GeoPackageWriter* HYPERGRID_GEOPACKAGE_ENTRY() {
  // Registration runs on every call; the writer is one static instance, so the returned pointer
  // stays valid while the module is loaded.
  GDALAllRegister();
  static const hg::output::GdalGeoPackage writer;
  return &writer;
}

// The entry point's type must match GeoPackageEntry, the type the loader calls it through.
static_assert(std::is_same_v<decltype(&HYPERGRID_GEOPACKAGE_ENTRY), hg::output::GeoPackageEntry>,
              "the entry point is the one the loader calls");
