#pragma once
// Game-style text: bold, with a dark outline and a drop shadow so it reads on any background.

#include "render/Canvas.h"

#include <string_view>

namespace Render {

enum class TextAlign { Left, Center, Right };

glm::vec2 MeasureText(ImFont* font, float pixels, std::string_view text);

// Draws `text` inside the box, vertically centred, each line aligned on its own.
void DrawGameText(ImDrawList* list, ImFont* font, float pixels, glm::vec2 boxMin, glm::vec2 boxSize,
                  TextAlign align, std::string_view text, glm::vec4 color);

} // namespace Render
