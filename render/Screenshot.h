#pragma once
// Reads the frame just drawn (the back buffer, before the swap) and writes it as a PNG.

#include <glm/glm.hpp>
#include <string>

namespace Render {

bool WriteScreenshot(const std::string& path, glm::ivec2 framebuffer, std::string& error);

} // namespace Render
