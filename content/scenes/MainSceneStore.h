#pragma once
// Scene 2's hero store: the showcase column with the four hero figures, the store camera's
// view of it, and the store's panels (a menu per hero with its hero and upgrade buttons, the
// arrows, the open and close controls, the hero's level and progress).

#include "content/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/Animator.h"
#include "platform/view/Rendering.h"

#include <array>

namespace Content {

// Where the showcase column stands, beside the grid, and how high its top is.
inline constexpr glm::vec3 kShowcasePosition{-7.7f, 0.0f, 1.0f};
inline constexpr float kShowcaseHeight = 0.32f;
// The store camera, in front of the column and to its right so that the menu has room.
inline constexpr glm::vec3 kStoreCameraPosition = kShowcasePosition + glm::vec3(2.0f, 1.9f, -6.4f);
inline constexpr glm::vec3 kStoreCameraTarget = kShowcasePosition + glm::vec3(2.0f, 1.25f, 0.0f);

// The identifiers of a hero's three upgrade buttons (spell recharge time, hit points, power):
// their save keys end in these.
std::array<std::string, 3> UpgradeButtonIds(const HeroAsset& hero);

struct UpgradeButtonLayout {
    Platform::Handle<Platform::UiButton> button;
    Platform::Handle<Platform::GameObject> openLook, closeLook, maxLook, crystalIcon;
    Platform::Handle<Platform::UiText> price, step;
    Platform::Handle<Platform::UiText> value, next; // the stat now and after the next step
};

struct HeroMenuLayout {
    Platform::Handle<Platform::GameObject> panel;
    Platform::Handle<Platform::UiButton> heroButton;
    Platform::Handle<Platform::GameObject> buyLook, selectLook, selectedLook;
    Platform::Handle<Platform::UiText> heroPrice;
    std::array<UpgradeButtonLayout, 3> upgrades; // spell recharge time, hit points, power
};

struct HeroFigureLayout {
    Platform::Handle<Platform::GameObject> figure;
    Platform::Handle<Platform::Animator> animator;
};

struct StoreLayout {
    Platform::Handle<Platform::GameObject> showcase; // carries the showcase's components
    Platform::Handle<Platform::GameObject> column;
    Platform::Handle<Platform::ParticleSystem> columnEffect, upgradeEffect;
    std::array<HeroFigureLayout, HeroesAsset::kHeroCount> figures;
    std::array<HeroMenuLayout, HeroesAsset::kHeroCount> menus;
    Platform::Handle<Platform::UiButton> openButton, closeButton, nextButton, backButton;
    Platform::Handle<Platform::GameObject> storeControls;
    Platform::Handle<Platform::UiSlider> progress;
    Platform::Handle<Platform::UiText> levelText;
};

// The panels of the main scene's UI that the store's controls go on.
struct StorePanels {
    Platform::GameObject& menuScreen;   // the open control
    Platform::GameObject& storeScreen;  // arrows and the heroes' menus
    Platform::GameObject& playerScreen; // the hero's level and progress
    // The close control, over the store screen: shown with the store camera at once, so that
    // the store can be closed before its panels appear.
    Platform::GameObject& storeControls;
};

StoreLayout LayOutStore(Platform::Scene& scene, const Assets& assets, const StorePanels& panels);
void WireStore(const StoreLayout& layout, Platform::GameObject& managers, const Assets& assets);

} // namespace Content
