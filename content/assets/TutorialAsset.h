#pragma once
// tutorial.json: the first battle's lessons, one text per panel, and the training dummy.

#include <array>
#include <string>

namespace Content {

class AssetJson;

struct TutorialAsset {
    static constexpr const char* kFile = "tutorial.json";
    static constexpr size_t kParts = 6; // move, look, attack, block, spell, the last one
    static constexpr size_t kMaxText = 200;
    float dummyHealth = 100.0f;
    // The training hero's spell recharge, seconds: the spell lesson waits this long for it.
    float heroSpell = 4.0f;
    std::array<std::string, kParts> parts;
};

TutorialAsset ReadTutorialAsset(const AssetJson& json);

} // namespace Content
