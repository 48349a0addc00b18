#pragma once
// Draws a scene's UI in its drawing order (depth-first from the roots, inactive subtrees
// skipped): images, buttons, sliders, joysticks and text, in the look of a mobile game.
// It only reads the widgets; the engine does all hit-testing.
//
// Conventions read from the scene:
// - A button's label is the UiText on its object or its children; a pressed button sinks
//   into its lip, and everything below it with it.
// - An image on a button's object gives the button only its sprite picture; an image on a
//   slider's object gives the slider its fill colour.
// - A slider that is not interactable is a bar: no handle.
// - The cover image is a dark overlay with a round hole growing with the object's scale:
//   closed at 1, past the screen's corners at 35.

#include "render/Canvas.h"

namespace Platform {
class GameObject;
class Scene;
class UiImage;
} // namespace Platform

namespace Render {

class UiPainter {
public:
    void Draw(const Platform::Scene& scene, const Canvas& canvas);

private:
    void DrawObject(const Platform::GameObject& object, glm::vec2 sink);
    void DrawImage(const Platform::UiImage& image, glm::vec2 min, glm::vec2 max);
    void DrawCover(const Platform::UiImage& image, glm::vec2 center);

    Canvas canvas_;
};

} // namespace Render
