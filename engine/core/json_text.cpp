/*
 * Appends JSON strings and numbers to the caller's buffer without clearing it. ASCII strings are
 * escaped here and integers are formatted on the stack; the rest goes through Json.
 */
#include "engine/core/json_text.h"

#include <charconv>

#include "engine/core/reflection.h"

namespace engine {

void writeJsonString(std::string_view text, std::string& out) {
  // The whole text is scanned before anything is written, so the fallback never follows a
  // half-written string.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += Json(text).dump();
      return;
    }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void writeJsonInteger(long long value, std::string& out) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void writeJsonUnsigned(unsigned long long value, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void writeJsonFloat(double value, std::string& out) { out += Json(value).dump(); }

}  // namespace engine
