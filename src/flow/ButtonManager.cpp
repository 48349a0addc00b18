/*
 * Hands the scene index straight to the engine for loading.
 */
#include "flow/ButtonManager.h"

#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void ButtonManager::LoaderScene(int indexScene) {
    engine().LoadScene(indexScene);
}

} // namespace Quillnest::Cor
