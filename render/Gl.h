#pragma once
// The OpenGL entry points the renderer uses. It keeps to what OpenGL 3.3 core and OpenGL ES 3.0
// (WebGL2) share, so one renderer serves the desktop and the browser: shaders are written
// without a version line and get the right one from kGlslHeader.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace Render {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
inline constexpr const char* kImGuiGlslVersion = "#version 300 es";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
inline constexpr const char* kImGuiGlslVersion = "#version 330 core";
#endif

} // namespace Render
