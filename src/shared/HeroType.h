/*
 * Numbers the four hero types from 0 to 3.
 */
#pragma once

namespace Quillnest::Cor::Helpers {

enum class HeroType : int { Kinght = 0, Cosak = 1, Ninja = 2, DragonKinght = 3 };

} // namespace Quillnest::Cor::Helpers
