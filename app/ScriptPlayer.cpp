/*
 * Turns timed script lines into pointer events for the engine and prints what the probes find. Two
 * cursors walk the same list: BeforeFrame runs the inputs and AfterFrame the probes, each stepping
 * over the other's lines, so a probe sees the result of inputs due in its own frame. A press or
 * motion outlives its line: held_ keeps pressed buttons until their release, and motions_ keeps
 * drags and sticks that later BeforeFrame calls move on and lift. A line that can't act prints a
 * skip and playback continues.
 */
#include "app/ScriptPlayer.h"

#include "platform/core/Text.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/ScreenPoint.h"

#include <cstdio>

namespace App {

using Platform::PointerInput;

namespace {
// The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to just
// under 1.0, yet a line at 1.0 is still due then.
bool Due(double eventTime, double frameTime) {
    return eventTime <= frameTime + 1e-9;
}
} // namespace

ScriptPlayer::ScriptPlayer(Platform::Engine& engine, std::vector<ScriptEvent> events)
    : engine_(engine), events_(std::move(events)) {}

// Buttons still held don't count, and a later Append makes this false again.
bool ScriptPlayer::finished() const {
    return nextInput_ >= events_.size() && nextProbe_ >= events_.size() && motions_.empty();
}

// Times must not run backwards, because both cursors stop at the first line not yet due. After a
// line at 2.0, an event at 1.5 is moved to 2.0.
void ScriptPlayer::Append(ScriptEvent event) {
    if (!events_.empty() && event.time < events_.back().time) event.time = events_.back().time;
    events_.push_back(std::move(event));
}

void ScriptPlayer::Queue(PointerInput::Kind kind, int id, glm::vec2 at) {
    engine_.QueuePointer({kind, id, at});
}

void ScriptPlayer::BeforeFrame(double frameTime) {
    now_ = frameTime;
    // Drags and sticks under way move on evenly. At the end the finger rests on its target
    // for a physics step before it lifts, so what lies under it notices it there. The lifted
    // ones leave the list in one pass, the others keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < motions_.size(); ++i) {
        Motion& m = motions_[i];
        // A duration of zero counts as arrived, which also avoids dividing by it. With start 2.0
        // and 0.5 seconds, the frame at 2.25 gives t = 0.5, halfway.
        const double t = m.seconds <= 0.0 ? 1.0 : (frameTime - m.start) / m.seconds;
        if (t < 1.0 - 1e-9) {
            Queue(PointerInput::Kind::Move, m.pointerId, glm::mix(m.from, m.to, static_cast<float>(t)));
        } else if (m.arrivedAtStep < 0) {
            Queue(PointerInput::Kind::Move, m.pointerId, m.to);
            m.arrivedAtStep = engine_.fixedStepCount();
        } else if (engine_.fixedStepCount() > m.arrivedAtStep) {
            // The finger lifts only once the step count has grown since arrival; frames without a
            // physics step keep it down.
            Queue(PointerInput::Kind::Up, m.pointerId, m.to);
            continue;
        }
        if (kept != i) motions_[kept] = m;
        ++kept;
    }
    motions_.resize(kept);
    while (nextInput_ < events_.size() && Due(events_[nextInput_].time, frameTime)) {
        // The cursor moves on before the line runs, so a skipped line is not tried again.
        const ScriptEvent& e = events_[nextInput_++];
        if (e.action != ScriptAction::Probe) Run(e, frameTime);
        if (quit_ || kill_) return;
    }
}

void ScriptPlayer::AfterFrame(double frameTime) {
    now_ = frameTime;
    while (nextProbe_ < events_.size() && Due(events_[nextProbe_].time, frameTime)) {
        const ScriptEvent& e = events_[nextProbe_++];
        if (e.action == ScriptAction::Probe) Probe(e);
    }
}

void ScriptPlayer::Skip(const ScriptEvent& e, const std::string& reason) {
    if (print) print(now_, "skip " + std::to_string(e.line) + " " + reason);
}

template <class T> T* ScriptPlayer::Widget(const ScriptEvent& e, const char* notThatKind) {
    Platform::Scene* scene = engine_.scene();
    // The one on screen when several share the name (the claim control of both result panels).
    Platform::GameObject* object = scene ? scene->Find(e.name) : nullptr;
    // This second search lets the skip line tell a hidden object from an absent one.
    if (!object && scene) object = scene->FindIncludingInactive(e.name);
    if (!object) {
        Skip(e, "absent");
        return nullptr;
    }
    if (!object->activeInHierarchy()) {
        Skip(e, "hidden");
        return nullptr;
    }
    T* widget = object->GetComponent<T>();
    // A disabled widget is reported with the same reason as a missing one.
    if (!widget || !widget->enabled()) Skip(e, notThatKind);
    return widget && widget->enabled() ? widget : nullptr;
}

// On false, `screen` is left as it was.
bool ScriptPlayer::Resolve(const ScriptPoint& point, glm::vec2& screen) const {
    if (point.kind == ScriptPoint::Kind::Screen) {
        screen = {point.x, point.y};
        return true;
    }
    // The scene's builder says what a cell is and where it stands.
    const Platform::Scene* scene = engine_.scene();
    const auto at =
        scene ? Platform::NamedPointOnScreen(*scene, "cell:" + std::to_string(point.cell)) : std::nullopt;
    if (!at) return false;
    screen = *at;
    return true;
}

void ScriptPlayer::Run(const ScriptEvent& e, double frameTime) {
    switch (e.action) {
    case ScriptAction::Click:
    case ScriptAction::Press: {
        auto* button = Widget<Platform::UiButton>(e, "not-a-button");
        if (!button) return;
        const glm::vec2 at = button->ScreenRect().center();
        const int id = nextPointer_++;
        Queue(PointerInput::Kind::Down, id, at);
        if (e.action == ScriptAction::Click)
            Queue(PointerInput::Kind::Up, id, at);
        else
            held_[e.name] = {id, at};
        return;
    }
    case ScriptAction::Release: {
        // The stored finger and position are used, so the release works even if the button has
        // since moved or been hidden.
        auto it = held_.find(e.name);
        if (it == held_.end()) return Skip(e, "not-pressed");
        Queue(PointerInput::Kind::Up, it->second.first, it->second.second);
        held_.erase(it);
        return;
    }
    case ScriptAction::Drag: {
        glm::vec2 from, to;
        // Both ends are resolved before the finger goes down, so a missing end queues nothing. The
        // target stays fixed on screen during the drag.
        if (!Resolve(e.from, from) || !Resolve(e.to, to)) return Skip(e, "absent");
        const int id = nextPointer_++;
        Queue(PointerInput::Kind::Down, id, from);
        motions_.push_back({id, from, to, frameTime, e.seconds, -1});
        return;
    }
    case ScriptAction::Stick: {
        auto* stick = Widget<Platform::Joystick>(e, "not-a-joystick");
        if (!stick) return;
        const Platform::Rect rect = stick->ScreenRect();
        const glm::vec2 centre = rect.center();
        const float range = rect.size().y * stick->handleRange;
        // The script's y is negated for the screen: with height 420 and handleRange 0.5, y = 1
        // puts the finger 210 below the centre's y value.
        const glm::vec2 held = centre + glm::vec2(e.x, -e.y) * range;
        const int id = nextPointer_++;
        Queue(PointerInput::Kind::Down, id, centre);
        Queue(PointerInput::Kind::Move, id, held);
        // Equal ends make a motion that holds the stick still for its duration, then lifts it as a
        // drag does.
        motions_.push_back({id, held, held, frameTime, e.seconds, -1});
        return;
    }
    case ScriptAction::Slider: {
        auto* slider = Widget<Platform::UiSlider>(e, "not-a-slider");
        if (!slider) return;
        // The finger must reach the slider's handle; then it lands exactly on the value.
        if (engine_.WidgetAt(slider->PointOfValue(slider->value())) != slider) return Skip(e, "covered");
        slider->SetValue(e.value);
        return;
    }
    case ScriptAction::Quit:
        quit_ = true;
        return;
    case ScriptAction::Kill:
        kill_ = true;
        return;
    case ScriptAction::Probe:
        return;
    }
}

// Unlike Widget, this reports inactive objects too, with their position.
void ScriptPlayer::Probe(const ScriptEvent& e) {
    if (!print) return;
    Platform::Scene* scene = engine_.scene();
    Platform::GameObject* object = scene ? scene->FindIncludingInactive(e.name) : nullptr;
    if (!object) {
        print(now_, "probe " + e.name + " absent");
        return;
    }
    const glm::vec3 p = object->transform.position();
    std::string line = "probe " + e.name + (object->activeInHierarchy() ? " active " : " inactive ") +
                       Platform::FormatFloat(p.x) + " " + Platform::FormatFloat(p.y) + " " +
                       Platform::FormatFloat(p.z);
    if (auto* text = object->GetComponent<Platform::UiText>()) line += " text \"" + text->text + "\"";
    if (auto* slider = object->GetComponent<Platform::UiSlider>())
        line += " value " + Platform::FormatFloat(slider->value());
    print(now_, line);
}

} // namespace App
