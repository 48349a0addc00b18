#pragma once
// The built-in player's plan in camp: merge equal soldiers, buy level-1 soldiers while money
// and a free cell allow, spend crystals on a better hero and then on upgrades, and march off.
// It reads what is on screen and in the wallet, and answers with one input at a time.

#include "app/InputScript.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/Scene.h"

#include <optional>
#include <string>
#include <vector>

namespace Quillnest::Cor {
class HeroButton;
class UpgradeButton;
} // namespace Quillnest::Cor

namespace App {

// What the camp looked like when the battle was started, for the battle's report line.
struct CampReport {
    std::vector<int> army; // soldier levels, highest first
    std::string hero;      // the selected hero's name in the save
    int spellSteps = 0, healthSteps = 0, powerSteps = 0;
};

class CampPlan {
public:
    // `winCrystals`: the crystals one win pays, so that saving for a hero stops after a few wins.
    // The store's buttons read their state from the save when first shown; until then the
    // plan reads it there too.
    CampPlan(Platform::SaveStore& save, int winCrystals) : save_(save), winCrystals_(winCrystals) {}

    struct Step {
        ScriptEvent input;
        double pause = 0.0; // before the next decision, for the input to take effect
        bool startsBattle = false;
    };
    // The next input in the main scene, or nothing while the screen is changing.
    std::optional<Step> Next(Platform::Scene& scene) const;
    CampReport Report(Platform::Scene& scene) const;

private:
    // The store button that spends crystals next ("HeroButton2", "PowerUpgrade0"), with the
    // hero it belongs to; nothing when the crystals are better kept or too few.
    struct Purchase {
        int hero = 0;
        std::string button;
    };
    std::optional<Purchase> CrystalPurchase(Platform::Scene& scene) const;
    bool Owned(const Quillnest::Cor::HeroButton& button) const;
    int StepsBought(const Quillnest::Cor::UpgradeButton& button) const;
    Platform::SaveStore& save_;
    int winCrystals_;
};

} // namespace App
