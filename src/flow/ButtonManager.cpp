#include "flow/ButtonManager.h"

#include "platform/Engine.h"

namespace Quillnest::Cor {

void ButtonManager::LoaderScene(int indexScene) {
    engine().LoadScene(indexScene);
}

} // namespace Quillnest::Cor
