#pragma once
// Screen-space drawing of coloured and textured quads and text, batched into as few draw
// calls as texture changes allow (plain colour never changes the texture). Coordinates are
// pixels with the origin bottom-left (the same space as touches and UI rectangles). Used by
// the UI drawing and by overlays.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "engine/render/gl/gl_api.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/gl_program.h"
#include "engine/ui/ui_geometry.h"

namespace engine {
class Font;
}

namespace engine::gl {

enum class TextAlign { Left, Center, Right };

class Batch2D {
 public:
  bool init(std::string& error);
  ~Batch2D();

  void begin(int width, int height);
  // A plain colour quad.
  void rect(glm::vec2 min, glm::vec2 max, glm::vec4 colour);
  // A quad with texture coordinates (u0,v0 at min; u1,v1 at max); texture 0 is plain colour.
  void image(glm::vec2 min, glm::vec2 max, glm::vec4 colour, GLuint texture, glm::vec4 uv = {0, 0, 1, 1});
  // A pie-shaped fill (radial, clockwise from the top) of amount 0..1, as a triangle fan.
  void radial(glm::vec2 min, glm::vec2 max, glm::vec4 colour, float amount);
  // Plain colour triangles (three vertices each), each vertex's alpha scaling the colour's.
  void triangles(std::span<const ShapeVertex> vertices, glm::vec4 colour);
  // One line of text with its baseline at `baseline`, aligned around x.
  void text(const Font& font, std::string_view utf8, float x, float baseline, float size, glm::vec4 colour,
            TextAlign align = TextAlign::Left);
  void end();

  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float textured;  // 0 colour, 1 RGBA texture, 2 single-channel glyph texture
  };
  void flushIfTexture(GLuint texture);
  void push(const Vertex& v) { vertices_.push_back(v); }
  void flush();
  GLuint fontTexture(const Font& font);

  Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint whiteTexture_ = 0;
  GLuint fontTexture_ = 0;
  const Font* uploadedFont_ = nullptr;
  GLuint currentTexture_ = 0;
  std::vector<Vertex> vertices_;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
