#pragma once
// Compact JSON text written straight into a caller's buffer, character for character as the
// JSON library's dump() writes the same value, so that a record can be saved without
// building a node per value. Once the buffer has grown, writing allocates nothing, except
// for a text holding bytes outside ASCII and for floating-point numbers, which go through
// the library (its UTF-8 checks and its number format).

#include <string>
#include <string_view>

namespace engine {

void writeJsonString(std::string_view text, std::string& out);
void writeJsonInteger(long long value, std::string& out);
void writeJsonUnsigned(unsigned long long value, std::string& out);
void writeJsonFloat(double value, std::string& out);

}  // namespace engine
