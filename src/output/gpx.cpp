// SPDX-License-Identifier: MIT
#include "output/gpx.h"

#include "output/number_text.h"
#include "output/safe_file.h"

namespace hg::output {

namespace {

// Text and attribute values as XML holds them; control characters, which XML
// 1.0 cannot carry, become U+FFFD.
void appendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Only tab survives among bytes below 0x20, so newline and carriage return are replaced
        // too; the cast keeps bytes 0x80 and above (UTF-8 sequences) unchanged, and the
        // replacement is the three UTF-8 bytes of U+FFFD.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          out += "\xEF\xBF\xBD";
        } else {
          out += c;
        }
    }
  }
}

void appendPoint(std::string& out, const char* element, const GpxPoint& p, const char* indent) {
  out += indent;
  out += '<';
  out += element;
  // Latitude comes before longitude as attributes, each to 7 decimals through fixedText, so the
  // decimal point is "." whatever the locale.
  out += " lat=\"" + fixedText(p.lat, 7) + "\" lon=\"" + fixedText(p.lon, 7) + "\">";
  // GPX 1.1 orders a point's children: time before name.
  if (!p.time.empty()) {
    out += "<time>";
    appendEscaped(out, p.time);
    // A time without a zone is UTC: GPX's times are.
    const std::size_t clock = p.time.find('T');
    // "2024-05-17T08:30:00" gains a "Z"; "2024-05-17T08:30:00+02:00" and "…Z" stay as they are; a
    // date alone, having no 'T', is left without a zone.
    if (clock != std::string::npos && p.time.back() != 'Z' && p.time.find_first_of("+-", clock) == std::string::npos)
      out += 'Z';
    out += "</time>";
  }
  if (!p.name.empty()) {
    out += "<name>";
    appendEscaped(out, p.name);
    out += "</name>";
  }
  out += "</";
  out += element;
  out += ">\n";
}

}  // namespace

std::string gpxText(const GpxDocument& document) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"hypergrid-calc\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
  if (!document.name.empty()) {
    out += "<metadata><name>";
    appendEscaped(out, document.name);
    out += "</name></metadata>\n";
  }
  // Metadata, then waypoints, then the track, which is the element order GPX 1.1 requires.
  for (const GpxPoint& p : document.waypoints) appendPoint(out, "wpt", p, "");
  if (!document.track.empty()) {
    // The name element is written even when trackName is empty, giving an empty name.
    out += "<trk><name>";
    appendEscaped(out, document.trackName);
    out += "</name><trkseg>\n";
    for (const GpxPoint& p : document.track) appendPoint(out, "trkpt", p, "  ");
    out += "</trkseg></trk>\n";
  }
  out += "</gpx>\n";
  return out;
}

Outcome<void> writeGpx(const GpxDocument& document, const std::string& path) {
  // The writer's outcome is passed back unchanged, so a failure to write reaches the caller as it
  // is.
  return writeFile(path, gpxText(document));
}

}  // namespace hg::output
