#pragma once
// Where 2D drawing goes: an ImGui draw list, the font, and how reference units map to pixels
// of the window (ImGui's coordinates).

#include <algorithm>
#include <glm/glm.hpp>
#include <imgui.h>

namespace Render {

struct Canvas {
    ImDrawList* list = nullptr;
    ImFont* font = nullptr;
    float scale = 1.0f;     // window points per reference unit
    glm::vec2 offset{0.0f}; // added to every point: the vibration shake
    glm::vec2 size{0.0f};   // the window, in points

    glm::vec2 ToPixels(glm::vec2 reference) const { return offset + reference * scale; }
};

inline ImVec2 Im(glm::vec2 v) {
    return {v.x, v.y};
}

inline ImU32 ToColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return IM_COL32(static_cast<int>(c.x * 255.0f + 0.5f), static_cast<int>(c.y * 255.0f + 0.5f),
                    static_cast<int>(c.z * 255.0f + 0.5f), static_cast<int>(c.w * 255.0f + 0.5f));
}

inline glm::vec4 Shade(glm::vec4 c, float factor) {
    return {glm::vec3(c) * factor, c.w};
}

inline glm::vec4 WithAlpha(glm::vec4 c, float alpha) {
    return {glm::vec3(c), alpha};
}

} // namespace Render
