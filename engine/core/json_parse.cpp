#include "engine/core/json_parse.h"

namespace engine {

Json parseJson(std::string_view text) {
  // The callback sees every value as it starts; throwing stops the parse before the depth
  // grows further (the partial value is freed without recursion).
  return Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) throw ContentError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return true;
  });
}

}  // namespace engine
