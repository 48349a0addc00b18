#pragma once
// Every tuning value a designer changes, read from assets/*.json and checked on load: one
// struct and one reader per file, in content/assets/.

#include "content/assets/ArmyAsset.h"
#include "content/assets/AssetError.h"
#include "content/assets/BattleAsset.h"
#include "content/assets/BootAsset.h"
#include "content/assets/EconomyAsset.h"
#include "content/assets/GridAsset.h"
#include "content/assets/HeroesAsset.h"
#include "content/assets/RewardsAsset.h"
#include "content/assets/SettingsAsset.h"
#include "content/assets/SoldiersAsset.h"
#include "content/assets/SoundsAsset.h"
#include "content/assets/TutorialAsset.h"

#include <filesystem>
#include <string>

namespace Content {

struct Assets {
    BootAsset boot;
    EconomyAsset economy;
    SettingsAsset settings;
    GridAsset grid;
    SoldiersAsset soldiers;
    BattleAsset battle;
    ArmyAsset army;
    RewardsAsset rewards;
    TutorialAsset tutorial;
    HeroesAsset heroes;
    SoundsAsset sounds;
};

// Reads every file of the folder, one after the other; throws AssetError on the first fault, of a
// file or of a field.
Assets LoadAssets(const std::string& folder);
// The whole text of one asset file; throws AssetError when it cannot be read.
std::string ReadAssetFile(const std::filesystem::path& path);
// The folder the game reads its assets from.
std::string DefaultAssetsFolder();

} // namespace Content
