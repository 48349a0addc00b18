/*
 * Requests the scene's music track from the sound service at start.
 */
#include "flow/SceneMusic.h"

#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void SceneMusic::Start() {
    engine().sound().PlayMusic(music);
}

} // namespace Quillnest::Cor
