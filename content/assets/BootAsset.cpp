/*
 * Reads the loading bar's one setting, refusing a missing or out-of-range value.
 */
#include "content/assets/BootAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

BootAsset ReadBootAsset(const AssetJson& json) {
    BootAsset boot;
    boot.progressAnimationMultiplier = json.Float(json.root(), "progressAnimationMultiplier", 0.01f, 100.0f);
    return boot;
}

} // namespace Content
