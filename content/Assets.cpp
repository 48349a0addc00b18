#include "content/Assets.h"

#include "content/assets/AssetJson.h"

#include <fstream>
#include <sstream>

namespace Content {

std::string ReadAssetFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path.filename().string(), "(file)", "a readable file at " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Assets LoadAssets(const std::string& folder) {
    const std::filesystem::path dir(folder);
    auto open = [&dir](const char* name) { return AssetJson(name, ReadAssetFile(dir / name)); };
    Assets a;
    a.boot = ReadBootAsset(open(BootAsset::kFile));
    a.economy = ReadEconomyAsset(open(EconomyAsset::kFile));
    a.settings = ReadSettingsAsset(open(SettingsAsset::kFile));
    a.grid = ReadGridAsset(open(GridAsset::kFile));
    a.soldiers = ReadSoldiersAsset(open(SoldiersAsset::kFile));
    return a;
}

std::string DefaultAssetsFolder() {
    return RANKS_ASSETS_DIR;
}

} // namespace Content
