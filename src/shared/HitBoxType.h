#pragma once

namespace Quillnest::Cor::Helpers {

// A label on each body-zone collider.
enum class HitBoxType : int { Head = 0, Hips = 1, Arm = 2, Leg = 3 };

} // namespace Quillnest::Cor::Helpers
