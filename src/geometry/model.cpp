// SPDX-License-Identifier: MIT
#include "geometry/model.h"

namespace hg::geometry {

namespace {

// Each model with its name in the files and its words in the legend.
struct ModelWords {
  Model model;
  std::string_view name, legend;
};
constexpr ModelWords kModels[] = {
    {Model::Plane, "plane", "плоскость"},
    {Model::Ellipsoid, "ellipsoid", "эллипсоид"},
    {Model::Both, "both", "плоскость и эллипсоид (пунктиром)"},
};

const ModelWords& wordsOf(Model model) {
  for (const ModelWords& words : kModels) {
    if (words.model == model) return words;
  }
  return kModels[0];
}

}  // namespace

std::string_view modelName(Model model) { return wordsOf(model).name; }

std::optional<Model> modelNamed(std::string_view name) {
  for (const ModelWords& words : kModels) {
    if (name == words.name) return words.model;
  }
  return std::nullopt;
}

std::string_view modelLegendText(Model model) { return wordsOf(model).legend; }

}  // namespace hg::geometry
