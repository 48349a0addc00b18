#pragma once
// Scene 1: the first battle, guided by the tutorial. The battle scene's arena, panels and
// controls, with a placed hero, the training dummy before it and the six lessons' panels;
// the sticks and the combat buttons start hidden, for the tutorial to reveal one by one.

#include "content/Assets.h"
#include "content/scenes/BattleScene.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

// One lesson's panel: the background that pops up, the label its text types into and the
// hand that points at the control (none on the last panel).
struct LessonLayout {
    Platform::Handle<Platform::GameObject> panel;
    Platform::Handle<Platform::GameObject> background;
    Platform::Handle<Platform::UiText> text;
    Platform::Handle<Platform::GameObject> hand;
};

struct TutorialLayout {
    BattleLayout battle;
    std::vector<LessonLayout> lessons; // in the order they are taught
    Platform::Handle<Platform::GameObject> hero;
    Platform::Handle<Platform::GameObject> dummy;
};

TutorialLayout LayOutTutorialScene(Platform::Scene& scene, const Assets& assets);
void WireTutorialScene(const TutorialLayout& layout, const Assets& assets);
void BuildTutorialScene(Platform::Scene& scene, const Assets& assets);

} // namespace Content
