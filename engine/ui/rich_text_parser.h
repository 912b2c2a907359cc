#pragma once
// Rich text markup, parsed into styled runs. Tags:
//   <b>..</b>, <i>..</i>                     bold, italic
//   <color=#RGB|#RRGGBB|#RRGGBBAA|name>..</color>   name: black, white, red, green, blue,
//                                            yellow, orange, purple (quotes allowed)
//   <size=N>, <size=N%>, <size=+N>, <size=-N> .. </size>
//                                            pixels, percent of the base size, or relative
//                                            to the current size
//   <br>                                     a line break
// Tags nest; a closing tag ends the latest open tag of its kind. Anything else that looks
// like a tag (unknown, malformed, or a closing tag with nothing open) stays as text.

#include <string_view>
#include <vector>

#include "engine/ui/text_layout.h"

namespace engine {

void parseRichText(std::string_view source, const TextStyle& base, std::vector<TextRun>& out);

}  // namespace engine
