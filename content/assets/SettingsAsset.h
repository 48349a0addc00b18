#pragma once
// settings.json: the settings of a fresh install and the sensitivity slider's range.

namespace Content {

class AssetJson;

struct SettingsAsset {
    static constexpr const char* kFile = "settings.json";
    bool vibrationOff = false;
    bool soundOff = false;
    float sensitivity = 1.0f; // within the slider's range
    float sliderMin = 0.2f;
    float sliderMax = 3.0f;
    bool wholeNumbers = false;
};

SettingsAsset ReadSettingsAsset(const AssetJson& json);

} // namespace Content
