/*
 * Turns a font file into one single-channel atlas plus a table of glyph offsets, texture
 * coordinates and advances, then answers layout questions from that table alone. load does the
 * file and packing work, so a Font needs neither the file nor its bytes afterwards. nextCodepoint
 * steps through text, measure adds up the advances, and quad places one glyph and moves the pen.
 */
#include "engine/text/font.h"

#include <stb_truetype.h>

#include "engine/system/file_io.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
  const auto data = readFile(file);
  if (!data) {
    error = "cannot read font " + file.string();
    return nullptr;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data->data());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
    error = "not a usable font: " + file.string();
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  // Code points 32 to 383, 352 glyphs. The start must match firstCodepoint_ and the range packed
  // below, since find turns a code point into an index by subtraction.
  const int count = 384 - 32;
  font->pixels_.assign(static_cast<std::size_t>(font->atlasSize_) * font->atlasSize_, 0);
  std::vector<stbtt_packedchar> packed(count);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, font->pixels_.data(), font->atlasSize_, font->atlasSize_, 0, 2, nullptr)) {
    error = "cannot pack font " + file.string();
    return nullptr;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  const bool ok = stbtt_PackFontRange(&pack, bytes, 0, font->bakedSize_, 32, count, packed.data());
  // Packing ends before its result is checked, so its working memory is freed on failure too.
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = "font atlas too small for " + file.string();
    return nullptr;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, font->bakedSize_);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(-descent) * scale;
  // stb_truetype gives descent as a negative number, so subtracting it adds: 1900, -500 and 100
  // make 2500 font units from one baseline to the next.
  font->lineGap_ = static_cast<float>(ascent - descent + gap) * scale;
  const float inv = 1.0f / static_cast<float>(font->atlasSize_);
  font->glyphs_.reserve(count);
  for (const stbtt_packedchar& p : packed)
    font->glyphs_.push_back({p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 * inv, p.y0 * inv, p.x1 * inv, p.y1 * inv, p.xadvance});
  return font;
}

Font* Font::defaultFont() {
  // A failed load is kept as well: the warning appears once, and later calls return null without
  // trying again.
  static std::unique_ptr<Font> font = [] {
    std::string error;
    auto f = load(std::filesystem::path(SA_DEFAULT_FONT_DIR) / "DejaVuSans-Bold.ttf", error);
    if (!f) logWarning("No font: " + error);
    return f;
  }();
  return font.get();
}

const Font::Glyph* Font::find(std::uint32_t codepoint) const {
  if (codepoint < firstCodepoint_ || codepoint - firstCodepoint_ >= glyphs_.size()) return nullptr;
  return &glyphs_[codepoint - firstCodepoint_];
}

// Needs i < s.size(). The lead byte tells how many bytes follow: for C3 A9 one follows, the lead
// leaves 3, and 3 * 64 + 41 gives 233.
std::uint32_t Font::nextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  std::uint32_t cp = c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks a sequence is not consumed, so the next call starts on it.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

float Font::measure(std::string_view utf8, float size) const {
  float width = 0;
  const float k = size / bakedSize_;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = nextCodepoint(utf8, i);
    const Glyph* g = find(cp);
    if (!g) g = find('?');
    // A newline has no glyph and would otherwise add the width of '?'.
    if (g && cp != '\n') width += g->advance * k;
  }
  return width;
}

bool Font::quad(std::uint32_t codepoint, float size, float& penX, float baselineY, GlyphQuad& out) const {
  const Glyph* g = find(codepoint);
  if (!g) g = find('?');
  if (!g) return false;
  const float k = size / bakedSize_;
  out = {penX + g->x0 * k, baselineY + g->y0 * k, penX + g->x1 * k, baselineY + g->y1 * k, g->u0, g->v0, g->u1, g->v1};
  penX += g->advance * k;
  // A space moves the pen but returns false, as there is nothing to draw.
  return codepoint != ' ';
}

}  // namespace engine
