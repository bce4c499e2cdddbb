// SPDX-License-Identifier: MIT
// The surface a lattice's lines are computed on: the plane of the sheet's
// grid (the lists' lattice), the ellipsoid of the sheet's CRS (the true
// lattice), or both drawn together (the true one dashed over the plane one).
// One type for the window, the command line and the files, with its name in
// the files and its words in the legend.
#pragma once

#include <optional>
#include <string_view>

namespace hg::geometry {

enum class Model { Plane, Ellipsoid, Both };

// The name the files and the command line give it: "plane", "ellipsoid",
// "both".
std::string_view modelName(Model model);
// The model of a name modelName gives; nothing for another text.
std::optional<Model> modelNamed(std::string_view name);
// How the legend names it: "плоскость", "эллипсоид", "плоскость и эллипсоид
// (пунктиром)".
std::string_view modelLegendText(Model model);

// Whether the true lattice is drawn (alone or over the plane one).
constexpr bool showsTrueLattice(Model model) { return model != Model::Plane; }

}  // namespace hg::geometry
