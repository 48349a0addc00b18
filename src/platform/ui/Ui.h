#pragma once
// The UI model: rectangles laid out in reference units (720 high, top-left origin) and the
// widgets on them. The renderer draws them; the engine routes the pointer to them before
// any collider.

#include "platform/scene/Component.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Platform {

struct Rect {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where a UI object sits: `anchor` is a point of the parent's rectangle (0..1 each way),
// `position` the offset of this rectangle's `pivot` from it. `stretch` fills the parent.
// The object's scale (and its parents') grows the rectangle around its pivot.
//
// UI that code moves with transform tweens (a coin flying to a balance) reads a UI object's
// world position as a point of the screen, in reference units (x right, y down, z unused):
// `placedByTransform` puts the pivot at the transform's world position instead of the layout;
// `marksTransform` keeps a laid-out object's transform on its pivot's screen point (from its
// creation and after every frame), so that such UI can be sent to it or made at it.
class UiRect final : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    bool stretch = false;
    bool placedByTransform = false;
    bool marksTransform = false;

    Rect ScreenRect() const;
    glm::vec2 AccumulatedScale() const;
    // The screen point of the pivot.
    glm::vec2 PivotPoint() const;

    void Awake() override { Mark(); }
    void LateUpdate() override { Mark(); }

private:
    void Mark();
};

// A UI element that can take the pointer.
class UiWidget : public Component {
public:
    bool interactable = true;
    Rect ScreenRect() const;
    [[nodiscard]] virtual bool TakesPointer() const { return interactable; }
    virtual void PointerDown(glm::vec2) {}
    virtual void PointerDrag(glm::vec2) {}
    virtual void PointerUp(glm::vec2, bool /*over*/) {}
};

class UiImage final : public UiWidget {
public:
    enum class Shape { Rect, Rounded, Circle, Cover };
    std::string sprite;
    glm::vec4 color{1.0f};
    Shape shape = Shape::Rounded;
    float fill = 1.0f;          // share drawn from the left, for bars
    bool raycastTarget = false; // blocks the pointer from what lies below
    UiImage() { interactable = false; }
    [[nodiscard]] bool TakesPointer() const override { return raycastTarget; }
};

class UiText final : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 32.0f;
    glm::vec4 color{1.0f};
    Align align = Align::Center;
};

class UiButton final : public UiWidget {
public:
    using Action = std::function<void()>;
    std::vector<Action> onClick, onPress, onRelease;
    // Played on each click, after the click's actions (so a click that switches sound on is
    // heard, and one that switches it off is not); empty for none.
    std::string clickSound;
    glm::vec4 color{0.25f, 0.55f, 0.95f, 1.0f};
    bool pressed() const { return pressed_; }

    // One that is not interactable still keeps the pointer from what lies below; it only does not react.
    [[nodiscard]] bool TakesPointer() const override { return true; }
    void PointerDown(glm::vec2) override;
    void PointerUp(glm::vec2, bool over) override;
    void OnDisable() override { pressed_ = false; } // its release will not come

private:
    bool pressed_ = false;
};

class UiSlider final : public UiWidget {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    std::function<void(float)> onValueChanged;

    // Kept within [minValue, maxValue], rounded when whole numbers are asked for; also when the
    // bounds change after the value was set.
    float value() const { return Kept(value_); }
    void SetValue(float v);
    float NormalizedValue() const;
    glm::vec2 PointOfValue(float v) const; // where on screen the handle stands for v

    void PointerDown(glm::vec2 p) override { PointerDrag(p); }
    void PointerDrag(glm::vec2 p) override;

private:
    float Kept(float v) const;
    float value_ = 0.0f;
};

// A floating stick: it centres where the finger lands inside its area and reports the
// finger's offset from there, up to `handleRange` of half the area's height, as two axes.
class Joystick final : public UiWidget {
public:
    float handleRange = 0.5f;
    float deadZone = 0.0f;
    bool isInput = false;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    glm::vec2 Direction() const { return input_; }
    glm::vec2 center() const { return center_; }

    void PointerDown(glm::vec2 p) override;
    void PointerDrag(glm::vec2 p) override;
    void PointerUp(glm::vec2, bool) override;
    void OnDisable() override;

private:
    glm::vec2 center_{0.0f};
    glm::vec2 input_{0.0f};
};

// A pulse of its object's scale, restarted by code.
class PunchTween final : public Component {
public:
    glm::vec3 punch{0.2f, 0.2f, 0.2f};
    float duration = 0.3f;
    int vibrato = 6;
    float elasticity = 0.5f;

    void Restart();
    int restartCount() const { return restarts_; }
    void Awake() override;

private:
    glm::vec3 baseScale_{1.0f};
    int restarts_ = 0;
};

} // namespace Platform
