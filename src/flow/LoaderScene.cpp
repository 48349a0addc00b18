/*
 * Scales one image up to uncover a scene and back down to cover it before the next scene loads.
 * Without an image, Start does nothing and LoadScene loads at once. The load sits in the tween's
 * completion, so the cover has closed by then.
 */
#include "flow/LoaderScene.h"

#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void LoaderScene::Start() {
    Platform::GameObject* image = loadImg.Get();
    if (!image) return;
    image->SetActive(true);
    Platform::Handle<Platform::GameObject> cover(image);
    scene().tweens().Scale(*image, 35.0f, 4.8f).OnComplete([cover] {
        if (cover) cover->SetActive(false);
    });
}

void LoaderScene::LoadScene(int indexScene) {
    Platform::GameObject* image = loadImg.Get();
    if (!image) {
        engine().LoadScene(indexScene);
        return;
    }
    image->SetActive(true);
    // An opening still under way would hide the cover halfway through its closing.
    scene().tweens().Kill(*image);
    Platform::SceneHost* owner = &engine();
    scene().tweens().Scale(*image, 1.0f, 0.8f).OnComplete([owner, indexScene] {
        owner->LoadScene(indexScene);
    });
}

} // namespace Quillnest::Cor
