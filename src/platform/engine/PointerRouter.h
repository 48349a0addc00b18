#pragma once
// Routes pointer input to the scene: UI widgets first, in drawing order from the top, then
// the collider under the pointer. What a press hits keeps the pointer until the release,
// wherever the pointer goes meanwhile, unless it is hidden, disabled or destroyed first.

#include "platform/core/Handle.h"

#include <glm/vec2.hpp>
#include <map>

namespace Platform {

class Collider;
class GameObject;
class Scene;
class UiWidget;

struct PointerInput {
    enum class Kind { Down, Move, Up } kind;
    int pointerId = 0;
    glm::vec2 position{0.0f}; // reference units, top-left origin
};

class PointerRouter {
public:
    void Route(Scene& scene, const PointerInput& input);
    // Forgets every press (the scene they were made in is gone).
    void Clear() { pressed_.clear(); }
    // Ends for good every press whose widget or collider is gone, hidden or disabled: one that
    // comes back before the release hears nothing more of that press. Runs every frame.
    void DropLostPresses();

    // The topmost active widget that takes the pointer at `point`, as a press would find it.
    static UiWidget* WidgetAt(const Scene& scene, glm::vec2 point);

private:
    void Press(Scene& scene, const PointerInput& input);

    // A press holds a widget, or a collider and its object.
    struct PressTarget {
        Handle<UiWidget> widget;
        Handle<Collider> collider;
        Handle<GameObject> object;
        [[nodiscard]] bool Holds() const;
    };
    // By pointer: every input finds its press in log time, however many fingers are down.
    std::map<int, PressTarget> pressed_;
};

} // namespace Platform
