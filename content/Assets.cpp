/*
 * Turns a folder of JSON files into one Assets value: each file is read whole, wrapped in an
 * AssetJson under its own name and handed to the reader for its type.
 */
#include "content/Assets.h"

#include "content/TextFile.h"
#include "content/assets/AssetJson.h"

#include <optional>

namespace Content {

// ReadTextFile reports failure by an empty optional and a reason in `problem`; here that becomes
// an exception carrying the file's name without its folder.
std::string ReadAssetFile(const std::filesystem::path& path) {
    std::string problem;
    std::optional<std::string> text = ReadTextFile(path.string(), kMaxAssetFileBytes, problem);
    if (!text) throw AssetError(path.filename().string(), problem);
    return *std::move(text);
}

Assets LoadAssets(const std::string& folder) {
    const std::filesystem::path dir(folder);
    auto open = [&dir](const char* name) { return AssetJson(name, ReadAssetFile(dir / name)); };
    // Filled locally and returned only when complete, so a throw part way leaves the caller no
    // half-read set.
    Assets a;
    a.boot = ReadBootAsset(open(BootAsset::kFile));
    a.economy = ReadEconomyAsset(open(EconomyAsset::kFile));
    a.settings = ReadSettingsAsset(open(SettingsAsset::kFile));
    a.grid = ReadGridAsset(open(GridAsset::kFile));
    a.soldiers = ReadSoldiersAsset(open(SoldiersAsset::kFile));
    a.battle = ReadBattleAsset(open(BattleAsset::kFile));
    a.army = ReadArmyAsset(open(ArmyAsset::kFile));
    a.rewards = ReadRewardsAsset(open(RewardsAsset::kFile));
    a.tutorial = ReadTutorialAsset(open(TutorialAsset::kFile));
    a.heroes = ReadHeroesAsset(open(HeroesAsset::kFile));
    a.sounds = ReadSoundsAsset(open(SoundsAsset::kFile));
    return a;
}

std::string DefaultAssetsFolder() {
    return RANKS_ASSETS_DIR;
}

} // namespace Content
