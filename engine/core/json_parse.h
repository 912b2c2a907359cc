#pragma once
// JSON text from files the user can edit is parsed with a bound on its nesting: the parser
// itself copes with any depth, but every later walk of the value (reading it into records,
// printing an excerpt of it in an error) recurses, and text nested tens of thousands deep
// would run out of stack there.

#include <string_view>

#include "engine/core/reflection.h"

namespace engine {

// Far deeper than any file the game writes or ships.
constexpr int kMaxJsonDepth = 256;

// Throws ContentError when the text nests deeper than kMaxJsonDepth, and the parser's own
// error when it is not JSON.
Json parseJson(std::string_view text);

}  // namespace engine
