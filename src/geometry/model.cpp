// SPDX-License-Identifier: MIT
#include "geometry/model.h"

namespace hg::geometry {

std::string_view modelName(Model model) {
  switch (model) {
    case Model::Plane:
      return "plane";
    case Model::Ellipsoid:
      return "ellipsoid";
    case Model::Both:
      return "both";
  }
  return "plane";
}

std::optional<Model> modelNamed(std::string_view name) {
  for (Model model : {Model::Plane, Model::Ellipsoid, Model::Both}) {
    if (name == modelName(model)) return model;
  }
  return std::nullopt;
}

std::string_view modelLegendText(Model model) {
  switch (model) {
    case Model::Plane:
      return "плоскость";
    case Model::Ellipsoid:
      return "эллипсоид";
    case Model::Both:
      return "плоскость и эллипсоид (пунктиром)";
  }
  return "плоскость";
}

}  // namespace hg::geometry
