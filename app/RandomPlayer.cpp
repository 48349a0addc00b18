/*
 * Chooses random inputs and feeds them to a script player as parsed script lines. In each frame
 * BeforeFrame first plays the releases that are due, then does at most one of three things: end
 * the launch, let a new scene's frame pass, or call Act. The action methods look for targets in
 * the current scene and write a line, which Play parses, records and appends to the script. Those
 * that return false played nothing, and Act then falls back to another input. Buttons held by name
 * stay in releases_ until their time comes.
 */
#include "app/RandomPlayer.h"

#include "app/CommandLine.h"
#include "grid/GridPlatform.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace App {

namespace {
// Where a widget's name finds the widget itself, a script line can name it; otherwise (another
// object of that name comes first) the input goes to its place on screen.
bool NamedUniquely(const Platform::Scene& scene, const Platform::Component& widget) {
    return scene.Find(widget.gameObject().name) == &widget.gameObject();
}

template <class T> std::vector<T*> ActiveWidgets(const Platform::Scene& scene) {
    std::vector<T*> all, usable;
    scene.FindObjectsOfType(all);
    for (T* widget : all)
        if (widget->enabled()) usable.push_back(widget);
    return usable;
}

// The list size is the upper bound, so Range must leave that bound out for the index to be valid.
// An empty list gives null without drawing a number.
template <class T> T* Pick(Platform::Random& random, const std::vector<T*>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}
} // namespace

RandomPlayer::RandomPlayer(Platform::Engine& engine, Platform::Random& random, double endTime, LaunchEnd end)
    : engine_(engine), random_(random), script_(engine, {}), endTime_(endTime), end_(end) {}

std::string RandomPlayer::Short(double value) {
    // For example, 1.23456 becomes 123.456, rounds to 123 and gives 1.23.
    return NumberText(std::round(value * 100.0) / 100.0);
}

// Parsing the written line, rather than filling in an event, means that the game gets the rounded
// values a replay would read. A line that does not parse to exactly one event is an error in this
// class, so it throws.
void RandomPlayer::Play(double frameTime, const std::string& action) {
    const std::string line = NumberText(frameTime) + " " + action;
    std::istringstream in(line);
    ScriptResult parsed = ParseScript(in, "random play");
    if (!parsed.ok() || parsed.events.size() != 1)
        throw std::logic_error("random play made a bad line: " + parsed.error);
    ScriptEvent event = std::move(parsed.events.front());
    lines_.push_back(line);
    if (onLine) onLine(frameTime, "play " + action);
    event.line = static_cast<int>(lines_.size()); // as in the replayed script
    script_.Append(std::move(event));
}

void RandomPlayer::BeforeFrame(double frameTime) {
    // The index stays put after an erase, because the next release has moved into that place.
    for (size_t i = 0; i < releases_.size();) {
        if (releases_[i].at <= frameTime) {
            Play(frameTime, "release " + releases_[i].name);
            releases_.erase(releases_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // The end comes before the new-scene pause, so a scene change cannot delay it. ended_ keeps
    // the quit or kill line from being written twice.
    if (!ended_ && frameTime >= endTime_) {
        ended_ = true;
        Play(frameTime, end_ == LaunchEnd::Quit ? "quit" : "kill");
    } else if (!ended_ && sceneIsNew_) {
        sceneIsNew_ = false;
    } else if (!ended_ && frameTime >= nextAction_) {
        Act(frameTime);
        // The wait counts from this frame: an action at 10.0 with a draw of 0.3 allows the next in
        // the first frame at or after 10.3.
        nextAction_ = frameTime + random_.Range(0.02f, 0.6f);
    }
    // Comes last so that the script player already has the lines added in this frame.
    script_.BeforeFrame(frameTime);
}

void RandomPlayer::Act(double frameTime) {
    // The rolls from 0 to 99 split into 15 for cell drags, 17 for sticks, 8 for holds, 5 for
    // sliders, 5 for screen drags and 50 for plain clicks. A roll of 20 with no usable stick
    // becomes a click, or a screen drag if there is no button either.
    const int roll = random_.Range(0, 100);
    bool done = false;
    if (roll < 15)
        done = DragCells(frameTime);
    else if (roll < 32)
        done = HoldStick(frameTime);
    else if (roll < 40)
        done = ClickButton(frameTime, true);
    else if (roll < 45)
        done = MoveSlider(frameTime);
    else if (roll < 50) {
        DragScreen(frameTime);
        done = true;
    }
    if (!done && !ClickButton(frameTime, false)) DragScreen(frameTime);
}

bool RandomPlayer::ClickButton(double frameTime, bool hold) {
    const Platform::Scene* scene = engine_.scene();
    if (!scene) return false;
    const std::vector<Platform::UiButton*> buttons = ActiveWidgets<Platform::UiButton>(*scene);
    const Platform::UiButton* button = Pick(random_, buttons);
    if (!button) return false;
    // Holding is mostly the block, when it is on screen.
    if (hold && random_.Range(0, 2) == 0)
        for (const Platform::UiButton* b : buttons)
            if (b->gameObject().name == "BlockButton") button = b;
    const std::string& name = button->gameObject().name;
    // Drawn for a plain click too, which does not use it. Moving the draw would shift the later
    // random numbers and so change the play that follows from a seed.
    const double holdFor = random_.Range(0.05f, 3.0f);
    if (NamedUniquely(*scene, *button)) {
        if (!hold) {
            Play(frameTime, "click " + name);
            return true;
        }
        for (const Release& r : releases_)
            if (r.name == name) return false; // held already
        Play(frameTime, "press " + name);
        releases_.push_back({frameTime + holdFor, name});
        return true;
    }
    // A drag that starts and ends at the button's centre stands in for the named input. It lasts 0
    // seconds for a click and holdFor for a hold, so it needs no entry in releases_.
    const glm::vec2 c = button->ScreenRect().center();
    const std::string at = "screen:" + Short(c.x) + "," + Short(c.y);
    Play(frameTime, "drag " + at + " " + at + " " + (hold ? Short(holdFor) : "0"));
    return true;
}

bool RandomPlayer::DragCells(double frameTime) {
    const Platform::Scene* scene = engine_.scene();
    if (!scene) return false;
    std::vector<Quillnest::Cor::Grid::GridPlatform*> cells;
    scene->FindObjectsOfType(cells);
    // Pick would give null for an empty list, and its result is used below without a test.
    if (cells.empty()) return false;
    const std::string from = "cell:" + std::to_string(Pick(random_, cells)->IdPlatform());
    const std::string to = random_.Range(0, 5) == 0
                               ? ScreenPoint()
                               : "cell:" + std::to_string(Pick(random_, cells)->IdPlatform());
    Play(frameTime, "drag " + from + " " + to + " " + Short(random_.Range(0.0f, 1.2f)));
    return true;
}

// Needs neither a scene nor a widget, so it can serve as Act's last resort.
void RandomPlayer::DragScreen(double frameTime) {
    const std::string from = ScreenPoint();
    Play(frameTime, "drag " + from + " " + ScreenPoint() + " " + Short(random_.Range(0.0f, 1.5f)));
}

bool RandomPlayer::HoldStick(double frameTime) {
    const Platform::Scene* scene = engine_.scene();
    if (!scene) return false;
    const Platform::Joystick* stick = Pick(random_, ActiveWidgets<Platform::Joystick>(*scene));
    // A stick line carries a name and no screen point, so a stick whose name finds another object
    // is left alone.
    if (!stick || !NamedUniquely(*scene, *stick)) return false;
    Play(frameTime, "stick " + stick->gameObject().name + " " + Short(random_.Range(-1.0f, 1.0f)) + " " +
                        Short(random_.Range(-1.0f, 1.0f)) + " " + Short(random_.Range(0.1f, 4.0f)));
    return true;
}

bool RandomPlayer::MoveSlider(double frameTime) {
    const Platform::Scene* scene = engine_.scene();
    if (!scene) return false;
    const Platform::UiSlider* slider = Pick(random_, ActiveWidgets<Platform::UiSlider>(*scene));
    if (!slider || !NamedUniquely(*scene, *slider)) return false;
    // Now and then past either end: the slider keeps its value in range.
    const float span = slider->maxValue - slider->minValue;
    // A slider from 0 to 10 has a span of 10, so the draw runs from -2 to 12.
    const float value = random_.Range(slider->minValue - 0.2f * span, slider->maxValue + 0.2f * span);
    Play(frameTime, "slider " + slider->gameObject().name + " " + Short(value));
    return true;
}

std::string RandomPlayer::ScreenPoint() {
    const glm::vec2 size = engine_.screenSize();
    // Rounding can reach the far edge: 1919.996 is written as 1920.
    return "screen:" + Short(random_.Range(0.0f, size.x)) + "," + Short(random_.Range(0.0f, size.y));
}

} // namespace App
