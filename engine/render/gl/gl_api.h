#pragma once
// The OpenGL the renderer is written against: the calls and shaders common to OpenGL 3.3
// core (desktop, loaded through libepoxy) and OpenGL ES 3.0 (WebGL 2 in a browser). Shader
// sources are written without a version line; kShaderHeader supplies the target's.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace engine::gl
