/*
 * Turns a marked-up string into runs of text that share a style. The parser walks the source byte
 * by byte: a recognised tag changes the depth counters and stacks or adds a line break, and other
 * bytes are written in the style that those counters and stacks give at that moment. Opening a tag
 * creates no run by itself; a run starts only when text arrives.
 */
#include "engine/ui/rich_text_parser.h"

#include <algorithm>
#include <array>
#include "engine/compat/charconv.h"
#include <optional>

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  glm::vec4 color;
};
constexpr std::array<NamedColor, 8> kNamedColors{{{"black", {0, 0, 0, 1}},
                                                  {"white", {1, 1, 1, 1}},
                                                  {"red", {1, 0, 0, 1}},
                                                  {"green", {0, 1, 0, 1}},
                                                  {"blue", {0, 0, 1, 1}},
                                                  {"yellow", {1, 0.92f, 0.016f, 1}},
                                                  {"orange", {1, 0.5f, 0, 1}},
                                                  {"purple", {0.63f, 0.125f, 0.94f, 1}}}};

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<glm::vec4> parseColor(std::string_view v) {
  for (const NamedColor& named : kNamedColors)
    if (named.name == v) return named.color;
  if (v.empty() || v[0] != '#') return std::nullopt;
  v.remove_prefix(1);
  const bool shortForm = v.size() == 3;
  if (!shortForm && v.size() != 6 && v.size() != 8) return std::nullopt;
  glm::vec4 color{1.0f};
  const std::size_t channels = shortForm ? 3 : v.size() / 2;
  // In the short form one digit serves as both halves, so #f80 reads as ff, 88, 00 and its green
  // is 136 / 255, about 0.53. With three channels the alpha keeps its starting value of 1.
  for (std::size_t i = 0; i < channels; ++i) {
    const auto hi = hexDigit(v[shortForm ? i : 2 * i]);
    const auto lo = hexDigit(v[shortForm ? i : 2 * i + 1]);
    if (!hi || !lo) return std::nullopt;
    color[static_cast<int>(i)] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
  }
  return color;
}

std::optional<float> parseNumber(std::string_view v) {
  float value = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (error != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return value;
}

std::optional<float> parseSize(std::string_view v, float base, float current) {
  if (v.empty()) return std::nullopt;
  if (v.back() == '%') {
    const auto percent = parseNumber(v.substr(0, v.size() - 1));
    return percent ? std::optional<float>(base * *percent / 100.0f) : std::nullopt;
  }
  // from_chars takes no leading plus, so the sign is cut off and applied by hand. From a current
  // size of 36, +4 gives 40 and -50 stops at 0.
  if (v[0] == '+' || v[0] == '-') {
    const auto delta = parseNumber(v.substr(1));
    if (!delta) return std::nullopt;
    return std::max(0.0f, current + (v[0] == '+' ? *delta : -*delta));
  }
  return parseNumber(v);
}

class RichTextParser {
 public:
  RichTextParser(const TextStyle& base, std::vector<TextRun>& out) : base_(base), out_(out) {}

  void parse(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      if (s[i] == '<') {
        const std::size_t close = s.find('>', i + 1);
        if (close != std::string_view::npos && applyTag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Reached for plain text and for a '<' whose tag failed. Only that one byte is given up, so
      // a valid tag starting later inside the rejected stretch is still found.
      append(s.substr(i, 1));
      ++i;
    }
  }

 private:
  TextStyle current() const {
    TextStyle style = base_;
    // Bold and italic come from the tags alone; the base style's own flags are overwritten here.
    style.bold = bold_ > 0;
    style.italic = italic_ > 0;
    if (!colors_.empty()) style.color = colors_.back();
    if (!sizes_.empty()) style.size = sizes_.back();
    return style;
  }

  void append(std::string_view text) {
    const TextStyle style = current();
    // Comparing whole styles lets text continue the last run when tags have cancelled out, so an
    // empty bold pair between two letters does not split them.
    if (out_.empty() || !(out_.back().style == style)) out_.push_back({std::string(), style});
    out_.back().text += text;
  }

  static bool pop(int& depth) {
    if (depth == 0) return false;
    --depth;
    return true;
  }
  template <typename T>
  static bool pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  // Returns true when the tag was consumed; false leaves the state untouched, and parse then keeps
  // the tag as text. Matching is exact, so case and stray spaces matter.
  bool applyTag(std::string_view tag) {
    if (tag == "b" || tag == "i") {
      ++(tag == "b" ? bold_ : italic_);
      return true;
    }
    if (tag == "/b") return pop(bold_);
    if (tag == "/i") return pop(italic_);
    if (tag == "/color") return pop(colors_);
    if (tag == "/size") return pop(sizes_);
    if (tag == "br") {
      append("\n");
      return true;
    }
    const std::size_t eq = tag.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, eq);
    const std::string_view value = unquote(tag.substr(eq + 1));
    if (name == "color") {
      const auto color = parseColor(value);
      if (color) colors_.push_back(*color);
      return color.has_value();
    }
    if (name == "size") {
      // Relative sizes build on the innermost open size: with a base of 36, two nested +4 tags
      // give 40 and then 44, while 50% gives 18 at either depth.
      const auto size = parseSize(value, base_.size, current().size);
      if (size) sizes_.push_back(*size);
      return size.has_value();
    }
    return false;
  }

  const TextStyle& base_;
  std::vector<TextRun>& out_;
  int bold_ = 0;
  int italic_ = 0;
  std::vector<glm::vec4> colors_;
  std::vector<float> sizes_;
};

}  // namespace

void parseRichText(std::string_view source, const TextStyle& base, std::vector<TextRun>& out) {
  // The source and base must not refer to anything inside out, which is emptied before they are
  // read.
  out.clear();
  RichTextParser(base, out).parse(source);
}

}  // namespace engine
