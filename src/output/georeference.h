// SPDX-License-Identifier: MIT
// The sheet's place on the Earth and the model of the drawn lines, as the
// files use them: the interfaces live in geometry (geometry/georeference.h),
// below the geodesy floor that implements them.
#pragma once

#include "geometry/georeference.h"

namespace hg::output {

using geometry::Georeference;
using geometry::LineModel;
using geometry::planeLines;
using geometry::Wgs84Point;

}  // namespace hg::output
