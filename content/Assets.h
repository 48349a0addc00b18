#pragma once
// Every tuning value a designer changes, read from assets/*.json and checked on load.

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace Content {

// A bad asset: which file, which field, what was expected.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& field, const std::string& expected);
    // A fault of the file as a whole (unreadable, too large, not JSON); `field` stays empty.
    AssetError(const std::string& file, const std::string& problem);
    std::string file, field, expected;
};

// The largest asset file read; the tuning files are a few hundred bytes, so anything near this
// is not tuning data.
inline constexpr std::size_t kMaxAssetFileBytes = 4 * 1024 * 1024;

struct BootTuning {
    float progressAnimationMultiplier = 0.8f;
};

struct EconomyTuning {
    int startMoney = 0;
    int startCrystals = 0;
    std::vector<int> prices;
};

struct SettingsTuning {
    bool vibrationOff = false;
    float sensitivity = 1.0f;
    float sliderMin = 0.2f;
    float sliderMax = 3.0f;
    bool wholeNumbers = false;
};

struct GridTuning {
    int columns = 5;
    int rows = 3;
    float spacing = 2.0f;
    std::vector<int> defaultRoster; // one level per cell, 0 for none
};

struct SoldierLook {
    glm::vec3 color{1.0f};
    float scale = 1.0f;
};

// A battle soldier's strength; the same for both sides.
struct SoldierStats {
    float health = 20.0f;
    float power = 5.0f;
};

struct BattleTuning {
    std::array<SoldierStats, 9> soldiers; // by level - 1
    float attackRange = 1.2f;
    float minTimeAttack = 1.0f;
    float maxTimeAttack = 2.0f;
    float speed = 3.5f;
    float acceleration = 12.0f;
    float stoppingDistance = 0.6f;
    float sensorRadius = 2.5f;
    float heroHealth = 400.0f;
};

// One enemy army: its formation (Lines 0, Circles 1, Triangle 2) and its soldiers' levels in
// placement order.
struct ArmyLevel {
    int formation = 0;
    std::vector<int> soldiers;
};

// Every formation has this many placement points.
inline constexpr int kFormationPoints = 15;
// The armies go round from level index 15 after the last one, so there must be more.
inline constexpr int kMinArmyLevels = 16;

struct Assets {
    BootTuning boot;
    EconomyTuning economy;
    SettingsTuning settings;
    GridTuning grid;
    std::array<SoldierLook, 9> soldiers; // by level - 1
    BattleTuning battle;
    std::vector<ArmyLevel> armyLevels;
};

// Reads every file of the folder; throws AssetError on the first fault, of a file or of a field.
Assets LoadAssets(const std::string& folder);
// The folder the game reads its assets from.
std::string DefaultAssetsFolder();

} // namespace Content
