/*
 * Copies the rendered pixels out of OpenGL, reorders them to three-channel image rows and encodes
 * those to disk, so it needs a current GL context.
 */
#include "render/Screenshot.h"

#include "render/Gl.h"

#include <stb_image_write.h>
#include <vector>

namespace Render {

bool WriteScreenshot(const std::string& path, glm::ivec2 framebuffer, std::string& error) {
    const int w = framebuffer.x, h = framebuffer.y;
    if (w <= 0 || h <= 0) {
        error = "the window has no pixels to save";
        return false;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    // Unpadded rows match the w * 4 stride used below; an alignment of 8 would pad rows of odd
    // width and shift the rows after them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up; the PNG's top-down. The window's alpha means nothing here.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // With h = 720, output row 0 reads source row 719 and output row 719 reads source row 0.
        const unsigned char* src = &rgba[static_cast<size_t>(h - 1 - y) * w * 4];
        unsigned char* dst = &rgb[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Render
