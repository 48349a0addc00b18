#include "flow/CamerasController.h"

namespace Quillnest::Cor {

Platform::Handle<CamerasController> CamerasController::Instance;

} // namespace Quillnest::Cor
