#include "heroes/HeroSelection.h"

namespace Quillnest::Cor::Player {

Platform::Handle<HeroSelection> HeroSelection::Current;

} // namespace Quillnest::Cor::Player
