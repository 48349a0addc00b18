/*
 * Builds the parts of a scene's user interface out of objects and components. The builders for
 * boxes, images, texts, buttons and sliders start from a fixed-size rectangle and add at most one
 * visible or interactive component of their own. The canvas, panels and the cover stretch instead
 * and take no placement. The canvas comes first, since the other builders hang their object under
 * one that exists already. Most builders return the new component rather than its object, so that
 * the caller can go on setting it up.
 */
#include "content/UiKit.h"

#include "shared/SoundNames.h"

namespace Content::Ui {

using Platform::GameObject;
using Platform::UiRect;

namespace {
UiRect& Placed(GameObject& object, const Place& place) {
    auto& rect = object.AddComponent<UiRect>();
    rect.anchor = place.anchor;
    rect.position = place.position;
    rect.size = place.size;
    rect.pivot = place.pivot;
    return rect;
}
} // namespace

GameObject& Canvas(Platform::Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.layer = 5;
    canvas.AddComponent<UiRect>().stretch = true;
    return canvas;
}

GameObject& Panel(Platform::Scene& scene, const std::string& name, GameObject& parent, glm::vec4 background) {
    GameObject& panel = scene.CreateObject(name, &parent);
    panel.AddComponent<UiRect>().stretch = true;
    // An alpha of 0, the default background, adds no image, so the panel is then only a group for
    // its children. Colors::PanelDark, with alpha 0.85, does get one.
    if (background.w > 0.0f) {
        auto& image = panel.AddComponent<Platform::UiImage>();
        image.color = background;
        image.shape = Platform::UiImage::Shape::Rect;
    }
    return panel;
}

GameObject& Box(Platform::Scene& scene, const std::string& name, GameObject& parent, const Place& place) {
    GameObject& box = scene.CreateObject(name, &parent);
    Placed(box, place);
    return box;
}

Platform::UiImage& Image(Platform::Scene& scene, const std::string& name, GameObject& parent,
                         const Place& place, glm::vec4 color, const std::string& sprite,
                         Platform::UiImage::Shape shape) {
    GameObject& object = Box(scene, name, parent, place);
    auto& image = object.AddComponent<Platform::UiImage>();
    image.color = color;
    image.sprite = sprite;
    image.shape = shape;
    return image;
}

Platform::UiText& Text(Platform::Scene& scene, const std::string& name, GameObject& parent,
                       const Place& place, const std::string& text, float fontSize,
                       Platform::UiText::Align align) {
    GameObject& object = Box(scene, name, parent, place);
    auto& label = object.AddComponent<Platform::UiText>();
    label.text = text;
    label.fontSize = fontSize;
    label.align = align;
    return label;
}

Platform::UiButton& Button(Platform::Scene& scene, const std::string& name, GameObject& parent,
                           const Place& place, glm::vec4 color, const std::string& label, float fontSize) {
    GameObject& object = Box(scene, name, parent, place);
    auto& button = object.AddComponent<Platform::UiButton>();
    button.color = color;
    button.clickSound = Quillnest::Cor::SoundNames::Button;
    // The label is a child object centred on the button and given the button's own size, so moving
    // the button moves its text too. An empty label creates no child at all.
    if (!label.empty()) Text(scene, "Label", object, {{0.5f, 0.5f}, {0, 0}, place.size}, label, fontSize);
    return button;
}

Platform::UiSlider& Slider(Platform::Scene& scene, const std::string& name, GameObject& parent,
                           const Place& place, float min, float max, bool wholeNumbers) {
    GameObject& object = Box(scene, name, parent, place);
    auto& slider = object.AddComponent<Platform::UiSlider>();
    slider.minValue = min;
    slider.maxValue = max;
    slider.wholeNumbers = wholeNumbers;
    // Comes after the limits and the whole-number flag, so that SetValue runs on a slider already
    // set up. The slider starts at its lowest value.
    slider.SetValue(min);
    return slider;
}

// The object is always named "LoadImage", so a lookup by name must use that and not the builder's
// name.
GameObject& CoverImage(Platform::Scene& scene, GameObject& canvas) {
    GameObject& cover = scene.CreateObject("LoadImage", &canvas);
    cover.AddComponent<UiRect>().stretch = true;
    auto& image = cover.AddComponent<Platform::UiImage>();
    image.color = Colors::Cover;
    image.shape = Platform::UiImage::Shape::Cover;
    return cover;
}

} // namespace Content::Ui
