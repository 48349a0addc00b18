/*
 * Waits briefly, starts loading one of two scenes with activation held back, then moves the bar
 * toward the load's progress every frame and lets the scene in once the bar is full. Start has to
 * read the flag before IE_Load picks the scene by it. canLoad keeps Update idle until the load
 * exists.
 */
#include "flow/LoadGame.h"

#include "shared/SaveKeys.h"
#include "shared/SceneIndex.h"

#include <algorithm>
#include <cmath>

namespace Quillnest::Cor {

namespace {
bool Approximately(float a, float b) {
    return std::abs(a - b) < 1e-6f * std::max(std::abs(a), std::abs(b));
}
} // namespace

void LoadGame::Start() {
    isFirtLoad = engine().save().LoadBool(SaveKeys::IsFirtLoad, isFirtLoad);
    StartSequence(IE_Load());
}

Platform::Sequence LoadGame::IE_Load() {
    co_await Platform::Wait(0.15f);
    currentValue = 0.0f;
    targetValue = 0.0f;
    SetBar(0.0f);
    if (isFirtLoad) {
        loadOperation = engine().LoadSceneAsync(SceneIndex::Main);
    } else {
        loadOperation = engine().LoadSceneAsync(SceneIndex::TutorialBattle);
        isFirtLoad = true;
        // Stored as the tutorial starts loading, so the next launch goes to Main even if the
        // tutorial was left early.
        engine().save().SaveBool(SaveKeys::IsFirtLoad, isFirtLoad);
    }
    loadOperation->allowSceneActivation = false;
    canLoad = true;
}

void LoadGame::Update() {
    if (!canLoad || !loadOperation) return;
    targetValue = loadOperation->progress / 0.9f;
    const float step = progressAnimationMultiplier * time().deltaTime;
    // Landing exactly on a target within one step keeps the bar from swinging around it and lets
    // the test against 1 succeed.
    if (std::abs(targetValue - currentValue) <= step)
        currentValue = targetValue;
    else
        currentValue += targetValue >= currentValue ? step : -step;
    SetBar(currentValue);
    if (Approximately(currentValue, 1.0f)) {
        loadOperation->allowSceneActivation = true;
        SetBar(1.2f);
    }
}

void LoadGame::SetBar(float value) {
    if (progressBar) progressBar->SetValue(value);
}

} // namespace Quillnest::Cor
