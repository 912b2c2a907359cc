#pragma once
// Sorting layers: named groups of renderers drawn in a fixed order, earlier layers first.
// "Default" always exists. A renderer naming a layer that is not defined draws with
// "Default", so content can use a name before the application defines the order.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  static constexpr std::string_view kDefault = "Default";

  // Replaces the draw order; "Default" is put first when the list does not name it.
  static void define(std::vector<std::string> namesInDrawOrder);
  static const std::vector<std::string>& names();
  // Draw position of a layer name (the position of "Default" for unknown names).
  static int position(std::string_view name);
  // Changes with every define(), so cached orders know when to sort again.
  static int revision();
};

}  // namespace engine
