/*
 * Passes the level number on to analytics; a finish is reported with fixed true and 0.0 arguments.
 */
#include "flow/AnalyticsController.h"

#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void AnalyticsController::LevelStart(int lvlNumber) {
    engine().analytics().GameStarted(lvlNumber);
}

void AnalyticsController::LevelFinished(int lvlNumber) {
    engine().analytics().GameFinished(true, 0.0f, lvlNumber);
}

} // namespace Quillnest::Cor
