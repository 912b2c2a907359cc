/*
 * Collects triangles in a list on the CPU and sends them to GL in one draw call for as long as
 * they can share a texture. Callers use begin, then the drawing methods, then end; later shapes
 * paint over earlier ones, since depth testing is off. Each vertex carries a mode that the
 * fragment shader reads, so plain colour can sit in the same batch as images or glyphs. The list
 * is flushed when the texture changes and at end.
 */
#include "engine/render/gl/batch2d.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font.h"

namespace engine::gl {
namespace {

// Maps pixels to clip space: on a screen 540 wide, x = 0 gives -1, 270 gives 0 and 540 gives 1. Y
// needs no flip, because both spaces grow upwards.
const char* kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 3) in float textured;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColour;
out float vTextured;
void main() {
  vUv = uv;
  vColour = colour;
  vTextured = textured;
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
})";

// The mode arrives as a float, so it is compared against midpoints rather than exact values. Glyph
// textures hold coverage in red, which becomes the alpha of a white texel; the vertex colour then
// tints it.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vTextured;
uniform sampler2D tex;
out vec4 fragColour;
void main() {
  vec4 t = texture(tex, vUv);
  if (vTextured > 1.5) t = vec4(1.0, 1.0, 1.0, t.r);
  else if (vTextured < 0.5) t = vec4(1.0);
  fragColour = vColour * t;
})";

}  // namespace

bool Batch2D::init(std::string& error) {
  if (!program_.build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // The byte offsets follow the order of the floats in Vertex: position at 0, texture coordinates
  // at 2, colour at 4, mode at 8. A change to that struct has to be repeated here and in the
  // shader's locations.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  vertices_.reserve(6 * 4096);
  return true;
}

Batch2D::~Batch2D() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

void Batch2D::begin(int width, int height) {
  // The vertex shader divides by the screen size, so an empty surface counts as one pixel.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  drawCalls_ = 0;
  vertices_.clear();
  currentTexture_ = whiteTexture_;
}

void Batch2D::flushIfTexture(GLuint texture) {
  if (texture == currentTexture_) return;
  // The waiting vertices were made for the old texture, so they must be drawn before it is
  // replaced.
  flush();
  currentTexture_ = texture;
}

// Plain colour ignores the bound texture (see the fragment shader), so it joins whatever
// batch is open: text and panels in between draw in one call.
void Batch2D::rect(glm::vec2 a, glm::vec2 b, glm::vec4 c) { image(a, b, c, 0); }

void Batch2D::image(glm::vec2 a, glm::vec2 b, glm::vec4 c, GLuint texture, glm::vec4 uv) {
  if (texture) flushIfTexture(texture);
  const float t = texture ? 1.0f : 0.0f;
  const Vertex v00{a.x, a.y, uv.x, uv.y, c.x, c.y, c.z, c.w, t};
  const Vertex v10{b.x, a.y, uv.z, uv.y, c.x, c.y, c.z, c.w, t};
  const Vertex v11{b.x, b.y, uv.z, uv.w, c.x, c.y, c.z, c.w, t};
  const Vertex v01{a.x, b.y, uv.x, uv.w, c.x, c.y, c.z, c.w, t};
  push(v00), push(v10), push(v11), push(v00), push(v11), push(v01);
}

void Batch2D::radial(glm::vec2 a, glm::vec2 b, glm::vec4 c, float amount) {
  const glm::vec2 centre = (a + b) * 0.5f;
  const glm::vec2 half = (b - a) * 0.5f;
  const int segments = 48;
  // Rounds up so that a partly filled slice still gets a triangle. An amount of 0.51 gives 24.48,
  // hence 25 slices, and the last one is cut short at 0.51 instead of running on to 25/48.
  const int used = static_cast<int>(std::ceil(segments * std::clamp(amount, 0.0f, 1.0f)));
  for (int i = 0; i < used; ++i) {
    const float t0 = static_cast<float>(i) / segments;
    const float t1 = std::min(static_cast<float>(i + 1) / segments, amount);
    const float a0 = 6.2831853f * t0, a1 = 6.2831853f * t1;
    // Sine on x and cosine on y start the sweep at the top and turn it clockwise. Scaling by the
    // half size makes an ellipse when the box is not square.
    const glm::vec2 p0 = centre + half * glm::vec2(std::sin(a0), std::cos(a0));
    const glm::vec2 p1 = centre + half * glm::vec2(std::sin(a1), std::cos(a1));
    push({centre.x, centre.y, 0, 0, c.x, c.y, c.z, c.w, 0});
    push({p0.x, p0.y, 0, 0, c.x, c.y, c.z, c.w, 0});
    push({p1.x, p1.y, 0, 0, c.x, c.y, c.z, c.w, 0});
  }
}

void Batch2D::triangles(std::span<const ShapeVertex> vertices, glm::vec4 c) {
  for (const ShapeVertex& v : vertices) push({v.position.x, v.position.y, 0, 0, c.x, c.y, c.z, c.w * v.alpha, 0});
}

GLuint Batch2D::fontTexture(const Font& font) {
  if (uploadedFont_ == &font) return fontTexture_;
  if (!fontTexture_) glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Atlas rows are single bytes per pixel and may have any width; GL's default alignment of 4
  // would misread rows whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  uploadedFont_ = &font;
  return fontTexture_;
}

void Batch2D::text(const Font& font, std::string_view utf8, float x, float baseline, float size, glm::vec4 c,
                   TextAlign align) {
  const float width = font.measure(utf8, size);
  // The pen starts at the left edge of the line: with x = 100 and a width of 40 it is 100 for
  // left, 80 for centre and 60 for right.
  float pen = align == TextAlign::Left ? x : align == TextAlign::Center ? x - width * 0.5f : x - width;
  flushIfTexture(fontTexture(font));
  for (std::size_t i = 0; i < utf8.size();) {
    GlyphQuad q;
    // The loop has no increment of its own: nextCodepoint moves i past the character it reads.
    // Characters for which the font yields no quad add no vertices.
    if (!font.quad(Font::nextCodepoint(utf8, i), size, pen, 0, q)) continue;
    // Glyph offsets are y-down from the baseline; the screen is y-up.
    const float y0 = baseline - q.y1, y1 = baseline - q.y0;
    // The bottom edge takes v1 and the top edge v0, matching the flip of y above; otherwise glyphs
    // would appear upside down.
    const Vertex v00{q.x0, y0, q.u0, q.v1, c.x, c.y, c.z, c.w, 2};
    const Vertex v10{q.x1, y0, q.u1, q.v1, c.x, c.y, c.z, c.w, 2};
    const Vertex v11{q.x1, y1, q.u1, q.v0, c.x, c.y, c.z, c.w, 2};
    const Vertex v01{q.x0, y1, q.u0, q.v0, c.x, c.y, c.z, c.w, 2};
    push(v00), push(v10), push(v11), push(v00), push(v11), push(v01);
  }
}

void Batch2D::flush() {
  if (vertices_.empty()) return;
  program_.use();
  glUniform2f(program_.uniform("screen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(program_.uniform("tex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, currentTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // The state needed is set at each flush, so earlier 3D drawing cannot disturb it. It is not
  // restored afterwards, so later drawing has to set its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

void Batch2D::end() { flush(); }

}  // namespace engine::gl
