// SPDX-License-Identifier: MIT
// GPX 1.1 for receivers and track tools: the chain's stations as waypoints
// and a log's fixes as one track, in WGS 84 latitude and longitude.
#pragma once

#include <string>
#include <vector>

#include "numeric/failure.h"

namespace hg::output {

struct GpxPoint {
  double lat = 0, lon = 0;  // WGS 84 degrees
  std::string name;         // empty for none
  std::string time;         // xsd:dateTime ("2024-05-17T08:30:00Z"); empty for none
};

struct GpxDocument {
  std::string name;                 // the chart's, for the metadata
  std::vector<GpxPoint> waypoints;  // the stations, then any named places
  std::string trackName;            // the track's name
  std::vector<GpxPoint> track;      // in the log's order; no track when empty
};

// The document's text: waypoints with their names, the track as one segment
// of track points carrying their times, coordinates with 7 decimals.
std::string gpxText(const GpxDocument& document);

// Writes the document through the safe writer.
Outcome<void> writeGpx(const GpxDocument& document, const std::string& path);

}  // namespace hg::output
