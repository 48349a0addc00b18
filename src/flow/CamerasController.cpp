#include "flow/CamerasController.h"

namespace Quillnest::Cor {

CamerasController* CamerasController::Instance = nullptr;

} // namespace Quillnest::Cor
