#pragma once
// The tutorial's training dummy: a straw figure on a post that the hero's blows reach, a
// flinch and a puff of straw at every hit, and its hit points above its head.

#include "platform/scene/Scene.h"
#include "platform/view/Rendering.h"

namespace Quillnest::Cor::Units {
class HeathUnit;
}

namespace Content {

// The figure above the dummy: its hit points left, none below zero.
class DummyHealthLabel final : public Platform::Component {
public:
    Platform::Handle<Quillnest::Cor::Units::HeathUnit> health;
    Platform::Handle<Platform::WorldLabel> label;

    void Start() override { Show(); }
    void LateUpdate() override { Show(); }

private:
    void Show();
};

// The object named "Dummy", with `health` hit points.
Platform::Template DummyTemplate(float health);

} // namespace Content
