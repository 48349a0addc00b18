#pragma once
// Scene 2: the camp. The merge grid with its soldiers, the balances, the buy and battle
// buttons, the settings window, and the panels of the hero store and the player screen.

#include "content/Assets.h"
#include "content/scenes/MainSceneStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/Rendering.h"

#include <vector>

namespace Content {

struct GridCellLayout {
    Platform::Handle<Platform::GameObject> cell; // the trigger volume, tagged as a grid cell
    Platform::Handle<Platform::GameObject> spawnPoint;
    Platform::Handle<Platform::MeshRenderer> tile;
};

struct MainMenuLayout {
    Platform::Handle<Platform::GameObject> menuScreen;
    Platform::Handle<Platform::GameObject> settingsScreen;
    Platform::Handle<Platform::GameObject> settingsMenuScreen;
    Platform::Handle<Platform::GameObject> storeScreen;
    Platform::Handle<Platform::GameObject> playerScreen;
    Platform::Handle<Platform::GameObject> storeControls; // over the store, with its camera
    Platform::Handle<Platform::UiButton> battleButton;
    Platform::Handle<Platform::UiButton> buyButton;
    Platform::Handle<Platform::GameObject> buyOpenLook;  // the buy button while affordable
    Platform::Handle<Platform::GameObject> buyCloseLook; // and while not
    Platform::Handle<Platform::GameObject> gridFullMark; // over it while no cell is free
    Platform::Handle<Platform::UiText> gridHint;         // over the grid until a first merge
    Platform::Handle<Platform::UiText> priceText;
    Platform::Handle<Platform::UiText> moneyText;
    Platform::Handle<Platform::UiText> crystalText;
    Platform::Handle<Platform::UiButton> settingsButton;
    Platform::Handle<Platform::UiButton> settingsCloseButton;
    Platform::Handle<Platform::UiButton> vibrationOn;
    Platform::Handle<Platform::UiButton> vibrationOff;
    Platform::Handle<Platform::UiButton> soundOn;
    Platform::Handle<Platform::UiButton> soundOff;
    Platform::Handle<Platform::UiSlider> sensitivitySlider;
    Platform::Handle<Platform::UiText> sensitivityText;
    Platform::Handle<Platform::GameObject> cover;
};

struct MainLayout {
    Platform::Handle<Platform::GameObject> gridRig;  // the camera over the grid
    Platform::Handle<Platform::GameObject> storeRig; // the camera of the hero store
    std::vector<GridCellLayout> cells;               // by cell index
    Platform::MaterialRef tileStandard, tileSelected;
    MainMenuLayout menu;
    StoreLayout store;
    Platform::Handle<Platform::GameObject> managers; // carries the scene's controllers
};

MainLayout LayOutMainScene(Platform::Scene& scene, const Assets& assets);
void WireMainScene(Platform::Scene& scene, const MainLayout& layout, const Assets& assets);
void BuildMainScene(Platform::Scene& scene, const Assets& assets);

} // namespace Content
