/*
 * Keeps one process-wide table of layer names, whose index is the draw position, and a revision
 * that define() raises so that callers can notice a changed order.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>

namespace engine {
namespace {

struct LayerTable {
  std::vector<std::string> names{std::string(SortingLayers::kDefault)};
  int revision = 0;
};

LayerTable& table() {
  // Built on first use, so a define() during another source file's static initialisation finds it
  // ready.
  static LayerTable t;
  return t;
}

}  // namespace

void SortingLayers::define(std::vector<std::string> namesInDrawOrder) {
  if (std::find(namesInDrawOrder.begin(), namesInDrawOrder.end(), kDefault) == namesInDrawOrder.end())
    namesInDrawOrder.insert(namesInDrawOrder.begin(), std::string(kDefault));
  table().names = std::move(namesInDrawOrder);
  ++table().revision;
}

const std::vector<std::string>& SortingLayers::names() { return table().names; }

int SortingLayers::position(std::string_view name) {
  const auto& names = table().names;
  int defaultPosition = 0;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[i] == name) return i;
    if (names[i] == kDefault) defaultPosition = i;
  }
  // With {Back, Default, Front}, an unknown name gives 1.
  return defaultPosition;
}

int SortingLayers::revision() { return table().revision; }

}  // namespace engine
