#pragma once
// The UI's reference resolution: 720 units high, as wide as the window's aspect.

#include <glm/glm.hpp>

namespace Render {

inline constexpr float kReferenceHeight = 720.0f;

inline glm::vec2 ReferenceScreen(glm::ivec2 windowSize) {
    if (windowSize.x <= 0 || windowSize.y <= 0) return {kReferenceHeight * 16.0f / 9.0f, kReferenceHeight};
    return {kReferenceHeight * static_cast<float>(windowSize.x) / static_cast<float>(windowSize.y),
            kReferenceHeight};
}

} // namespace Render
