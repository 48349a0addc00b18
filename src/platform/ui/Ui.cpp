/*
 * Works out screen rectangles from anchors and scales, and turns pointer calls into button
 * callbacks, slider values and stick axes. No rectangle is cached here: ScreenRect asks the
 * nearest ancestor that has a UiRect, which asks its own in turn, so a change higher up shows at
 * the next call. Sliders and sticks measure the pointer against that rectangle. The button and the
 * stick hold state from PointerDown to PointerUp, and disabling clears it.
 */
#include "platform/ui/Ui.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
// Ancestors without a UiRect are passed over; with none found, the parent is the whole screen at
// scale 1.
Rect ParentRect(const GameObject& object, glm::vec2& parentScale) {
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        if (auto* rect = p->GetComponent<UiRect>()) {
            parentScale = rect->AccumulatedScale();
            return rect->ScreenRect();
        }
    }
    parentScale = glm::vec2(1.0f);
    return {glm::vec2(0.0f), object.scene().engine().screenSize()};
}
} // namespace

glm::vec2 UiRect::AccumulatedScale() const {
    const glm::vec3 s = transform().lossyScale();
    return {s.x, s.y};
}

Rect UiRect::ScreenRect() const {
    const glm::vec2 own = AccumulatedScale();
    if (placedByTransform) {
        const glm::vec3 at = transform().position();
        const glm::vec2 scaled = size * own;
        const glm::vec2 min = glm::vec2(at.x, at.y) - pivot * scaled;
        return {min, min + scaled};
    }
    glm::vec2 parentScale;
    const Rect parent = ParentRect(gameObject(), parentScale);
    if (stretch) {
        const glm::vec2 c = parent.center();
        // The parent's size already includes its scale, so that is divided out: own 3 under parent
        // 2 gives 1.5 times the parent's size.
        const glm::vec2 half = parent.size() * 0.5f * (own / parentScale);
        return {c - half, c + half};
    }
    const glm::vec2 anchorPoint = parent.min + anchor * parent.size();
    // The offset grows with the parent's scale but not the object's own, so scaling the object
    // leaves its pivot still. Parent x 100 to 500, anchor 0.5, position 10, scale 2: 300 + 20 =
    // 320.
    const glm::vec2 pivotPoint = anchorPoint + position * parentScale;
    const glm::vec2 scaled = size * own;
    const glm::vec2 min = pivotPoint - pivot * scaled;
    return {min, min + scaled};
}

glm::vec2 UiRect::PivotPoint() const {
    const Rect r = ScreenRect();
    return r.min + pivot * r.size();
}

void UiRect::Mark() {
    // Layout reads only the transform's scale, so writing its position does not feed back; with
    // placedByTransform it would.
    if (!marksTransform || placedByTransform) return;
    const glm::vec2 at = PivotPoint();
    transform().SetPosition({at.x, at.y, 0.0f});
}

Rect UiWidget::ScreenRect() const {
    if (auto* rect = GetComponent<UiRect>()) return rect->ScreenRect();
    const glm::vec2 p = engine().screenSize() * 0.5f;
    return {p, p};
}

void UiButton::PointerDown(glm::vec2) {
    if (!interactable) return;
    pressed_ = true;
    for (size_t i = 0; i < onPress.size(); ++i)
        onPress[i]();
}

void UiButton::PointerUp(glm::vec2, bool over) {
    if (!pressed_) return;
    // Cleared before the actions run, so they read pressed() as false.
    pressed_ = false;
    for (size_t i = 0; i < onRelease.size(); ++i)
        onRelease[i]();
    // Read after the release actions: one that turns interactable off also stops the click.
    if (!over || !interactable) return;
    for (size_t i = 0; i < onClick.size(); ++i)
        onClick[i]();
    if (!clickSound.empty()) engine().sound().Play(clickSound);
}

float UiSlider::Kept(float v) const {
    // std::clamp would let NaN through, and it needs ordered bounds, hence the min and max below.
    if (std::isnan(v)) v = minValue;
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void UiSlider::SetValue(float v) {
    v = Kept(v);
    // Compares kept values, so dragging on past an end does not notify again.
    if (v == value()) return;
    value_ = v;
    if (onValueChanged) onValueChanged(v);
}

float UiSlider::NormalizedValue() const {
    return maxValue == minValue ? 0.0f : (value() - minValue) / (maxValue - minValue);
}

glm::vec2 UiSlider::PointOfValue(float v) const {
    const Rect r = ScreenRect();
    const float t =
        maxValue == minValue ? 0.0f : std::clamp((v - minValue) / (maxValue - minValue), 0.0f, 1.0f);
    return {r.min.x + t * r.size().x, r.center().y};
}

void UiSlider::PointerDrag(glm::vec2 p) {
    const Rect r = ScreenRect();
    if (r.size().x <= 0.0f) return;
    const float t = std::clamp((p.x - r.min.x) / r.size().x, 0.0f, 1.0f);
    // Pointer at 150 on a slider from x 100 to 300: t is 0.25, which over values 0 to 8 gives 2.
    SetValue(minValue + t * (maxValue - minValue));
}

void Joystick::PointerDown(glm::vec2 p) {
    isInput = true;
    center_ = p;
    input_ = glm::vec2(0.0f);
}

void Joystick::PointerDrag(glm::vec2 p) {
    if (!isInput) return;
    // Height 400 with handleRange 0.5 gives 200 units for full deflection; the floor of 1 avoids
    // dividing by zero.
    const float range = std::max(1.0f, ScreenRect().size().y * handleRange);
    glm::vec2 offset = (p - center_) / range;
    offset.y = -offset.y; // screen y grows downward, the stick's up is positive
    const float length = glm::length(offset);
    if (length > 1.0f) offset /= length;
    input_ = length < deadZone ? glm::vec2(0.0f) : offset;
}

void Joystick::PointerUp(glm::vec2, bool) {
    isInput = false;
    input_ = glm::vec2(0.0f);
}

void Joystick::OnDisable() {
    PointerUp({}, false);
}

void PunchTween::Awake() {
    baseScale_ = transform().localScale();
}

void PunchTween::Restart() {
    ++restarts_;
    scene().tweens().Kill(gameObject(), Tween::Kind::PunchScale); // a move of the object goes on
    // A restart in mid-pulse begins from the scale taken in Awake, so pulses do not pile up.
    transform().SetLocalScale(baseScale_);
    scene().tweens().PunchScale(gameObject(), punch, duration, vibrato, elasticity);
}

} // namespace Platform
