#pragma once
// Small builders for the user interface of every scene, in reference units (1280 x 720).

#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>

namespace Content::Ui {

namespace Colors {
inline constexpr glm::vec4 Green{0.30f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 Grey{0.55f, 0.57f, 0.60f, 1.0f};
inline constexpr glm::vec4 Blue{0.25f, 0.55f, 0.95f, 1.0f};
inline constexpr glm::vec4 Red{0.90f, 0.30f, 0.28f, 1.0f};
inline constexpr glm::vec4 Gold{1.00f, 0.80f, 0.20f, 1.0f};
inline constexpr glm::vec4 Crystal{0.55f, 0.45f, 1.00f, 1.0f};
inline constexpr glm::vec4 PanelDark{0.08f, 0.10f, 0.16f, 0.85f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Cover{0.05f, 0.06f, 0.10f, 1.0f};
} // namespace Colors

struct Place {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};

// The root of a scene's UI.
Platform::GameObject& Canvas(Platform::Scene& scene);
// A full-size group (a screen of UIManager), optionally with a background.
Platform::GameObject& Panel(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                            glm::vec4 background = glm::vec4(0.0f));
Platform::GameObject& Box(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                          const Place& place);
Platform::UiImage& Image(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                         const Place& place, glm::vec4 color, const std::string& sprite = "",
                         Platform::UiImage::Shape shape = Platform::UiImage::Shape::Rounded);
Platform::UiText& Text(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                       const Place& place, const std::string& text, float fontSize,
                       Platform::UiText::Align align = Platform::UiText::Align::Center);
// A button that clicks audibly when pressed.
Platform::UiButton& Button(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                           const Place& place, glm::vec4 color, const std::string& label,
                           float fontSize = 36.0f);
Platform::UiSlider& Slider(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                           const Place& place, float min, float max, bool wholeNumbers);
// The cover image that opens and closes every scene; starts closed.
Platform::GameObject& CoverImage(Platform::Scene& scene, Platform::GameObject& canvas);

// Wires a click to an action on a component that may be gone by then.
template <class T> void OnClick(Platform::UiButton& button, T& target, std::function<void(T&)> action) {
    Platform::Handle<T> handle(target);
    button.onClick.push_back([handle, action] {
        if (T* t = handle.Get()) action(*t);
    });
}

} // namespace Content::Ui
