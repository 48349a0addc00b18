#pragma once
// The reward's flying pieces: a money coin and a crystal, each a UI picture that its
// transform places on the screen, so that the reward can send it to its balance.

#include "platform/scene/Scene.h"

namespace Content {

Platform::Template CoinTemplate();
Platform::Template CrystallTemplate();

} // namespace Content
