/*
 * Builds one of two locations from a saved counter and, in battle scenes, advances the counter on
 * a win. The scenery is built once in Awake, so a win changes what a later scene shows, not the
 * current one. The new count is saved as soon as it is set.
 */
#include "flow/LocationSpawner.h"

#include "flow/BattleOutcome.h"
#include "shared/SaveKeys.h"

#include <string>

namespace Quillnest::Cor {

// The counter must be read first, since it picks the template.
void LocationSpawner::Awake() {
    LoadLocation();
    CreateNewLocation();
}

void LocationSpawner::Start() {
    if (!isBattle) return;
    BattleOutcome::Current.With(*this, [this](BattleOutcome& battle) {
        battle.WinEvent().AddListener(*this, [this] { NewIndexLocation(); });
    });
}

void LocationSpawner::LoadLocation() {
    indexLocation = engine().save().LoadInt(SaveKeys::IndexLocation, indexLocation);
    if (indexLocation >= 0 && indexLocation <= kLastIndex) return;
    engine().Warn("saved value " + std::string(SaveKeys::IndexLocation) + " = " +
                  std::to_string(indexLocation) + " is outside 0 to " + std::to_string(kLastIndex) +
                  "; location " + (indexLocation < 0 ? "0" : "1") +
                  " is built and the next victory sets it to 0");
}

void LocationSpawner::CreateNewLocation() {
    // Counters 0 to 4 build entry 0 and 5 to 9 build entry 1; a missing entry builds nothing.
    const size_t which = indexLocation < kFirstOfSecondLocation ? 0 : 1;
    if (which >= locations.size() || !locations[which]) return;
    scene().Instantiate(locations[which], transform().position(), transform().rotation());
}

void LocationSpawner::NewIndexLocation() {
    // A counter outside its range (a damaged save) starts the cycle again.
    const int next = indexLocation + 1;
    indexLocation = next > kLastIndex || next < 0 ? 0 : next;
    SaveLocation();
}

void LocationSpawner::SaveLocation() {
    engine().save().SaveInt(SaveKeys::IndexLocation, indexLocation);
}

} // namespace Quillnest::Cor
