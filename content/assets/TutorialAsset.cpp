/*
 * Reads the tutorial's numbers and panel texts; Array gets kParts as both its least and its
 * greatest size, so the loop can index six texts without checking the size again.
 */
#include "content/assets/TutorialAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

TutorialAsset ReadTutorialAsset(const AssetJson& json) {
    TutorialAsset tutorial;
    tutorial.dummyHealth = json.Float(json.root(), "dummyHealth", 1.0f, 100000.0f);
    tutorial.heroSpell = json.Float(json.root(), "heroSpell", 0.5f, 60.0f);
    const auto& parts = json.Array(json.root(), "parts", TutorialAsset::kParts, TutorialAsset::kParts);
    for (size_t i = 0; i < TutorialAsset::kParts; ++i)
        tutorial.parts[i] = json.Text(parts[i], TutorialAsset::kMaxText, "parts[" + std::to_string(i) + "]");
    return tutorial;
}

} // namespace Content
