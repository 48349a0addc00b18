#pragma once
// boot.json: the boot scene's loading bar.

namespace Content {

class AssetJson;

struct BootAsset {
    static constexpr const char* kFile = "boot.json";
    float progressAnimationMultiplier = 0.8f;
};

BootAsset ReadBootAsset(const AssetJson& json);

} // namespace Content
