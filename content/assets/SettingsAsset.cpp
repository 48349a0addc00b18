/*
 * Reads the fresh-install settings in an order that matters: sliderMin bounds sliderMax, and both
 * bound sensitivity, so a slider of 0.2 to 3 refuses a sensitivity of 4.
 */
#include "content/assets/SettingsAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

SettingsAsset ReadSettingsAsset(const AssetJson& json) {
    SettingsAsset s;
    s.vibrationOff = json.Bool(json.root(), "vibrationOff");
    s.soundOff = json.Bool(json.root(), "soundOff");
    s.sliderMin = json.Float(json.root(), "sliderMin", 0.0f, 100.0f);
    s.sliderMax = json.Float(json.root(), "sliderMax", s.sliderMin, 100.0f);
    s.sensitivity = json.Float(json.root(), "sensitivity", s.sliderMin, s.sliderMax);
    s.wholeNumbers = json.Bool(json.root(), "wholeNumbers");
    return s;
}

} // namespace Content
