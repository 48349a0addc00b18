/*
 * Lends the mixer to the engine's sound service and takes it back before the members are
 * destroyed.
 */
#include "render/WindowSound.h"

#include "platform/engine/Engine.h"

namespace Render {

WindowSound::WindowSound(Platform::Engine& engine, const Platform::SoundSet& sounds)
    : engine_(engine), bank_(sounds), mixer_(bank_), device_(mixer_, bank_.sampleRate()) {
    engine_.sound().SetOutput(&mixer_);
}

WindowSound::~WindowSound() {
    engine_.sound().SetOutput(nullptr);
}

} // namespace Render
