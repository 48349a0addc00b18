/*
 * Defines the scene slot that the controller fills when it awakes.
 */
#include "flow/CamerasController.h"

namespace Quillnest::Cor {

Platform::SceneSlot<CamerasController> CamerasController::Instance{"CamerasController"};

} // namespace Quillnest::Cor
