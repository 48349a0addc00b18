/*
 * Builds the camp scene, where soldiers are bought and merged on a grid, in two passes. The layout
 * pass creates the objects and records handles to them in a MainLayout; the wiring pass adds the
 * game's components to those objects and connects them through the handles. Cells keep one
 * numbering throughout: a cell's place in the layout is also its platform index, its roster slot
 * and the number in its named point. Most components sit on one managers object, while those of
 * the settings window sit on the window's panel. At run time a small hint component reads the grid
 * and switches two labels.
 */
#include "content/scenes/MainScene.h"

#include "content/GridGeometry.h"
#include "content/Scenery.h"
#include "content/UiKit.h"
#include "content/templates/GridSoldiers.h"
#include "economy/Wallet.h"
#include "flow/CamerasController.h"
#include "flow/LoaderScene.h"
#include "flow/MainController.h"
#include "flow/SceneMusic.h"
#include "flow/UIManager.h"
#include "grid/GridController.h"
#include "grid/GridPlatform.h"
#include "grid/PlayerUnitsManager.h"
#include "grid/UnitsButton.h"
#include "hero/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/NamedPoints.h"
#include "settings/Sensetivety.h"
#include "settings/SettingsController.h"
#include "settings/SoundButton.h"
#include "settings/VibrationButton.h"
#include "shared/SceneNames.h"
#include "shared/SoundNames.h"

#include <charconv>

namespace Content {

using namespace Ui;
using Platform::GameObject;
using Platform::Primitive;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

// What the grid tells a new player. The buy button's looks follow the money alone, so a mark
// over it says when no cell is free and a press buys nothing. Until the grid shows a merged
// soldier, a line over the grid says what to do next. Both follow the grid on every physics
// step, as the buy button's looks do.
class GridHints final : public Platform::Component {
public:
    Platform::Handle<Cor::Grid::GridController> grid;
    Platform::Handle<GameObject> fullMark;
    Platform::Handle<GameObject> hintBox;
    Platform::Handle<Platform::UiText> hint;

    // Works everything out afresh from the grid's present cells and keeps no state of its own, so
    // the hints come back if the merged soldiers leave the grid. Without a grid it returns early
    // and leaves the labels as they were.
    void FixedUpdate() override {
        const Cor::Grid::GridController* g = grid.Get();
        if (!g) return;
        if (fullMark) fullMark->SetActive(g->IsFullGrid());
        int soldiers = 0;
        bool merged = false;
        for (const auto& cell : g->gridPlatforms) {
            // Null handles and empty cells are skipped before the type is read, so a free cell
            // counts neither as a soldier nor as a merge.
            if (!cell || !cell->IsFullPlatform()) continue;
            ++soldiers;
            // A type value above 1 is taken as a merged soldier, however it got there. Cells
            // holding types 1 and 1 give two soldiers and no merge, so the drag hint shows; types
            // 1 and 2 hide it.
            merged = merged || static_cast<int>(cell->Type()) > 1;
        }
        if (hintBox) hintBox->SetActive(!merged);
        // The text is left alone while the box is hidden. It is chosen again on each step that
        // shows the box, so it changes as soon as the first soldier stands on the grid.
        if (hint && !merged)
            hint->text = soldiers == 0 ? "Buy soldiers with the green button"
                                       : "Drag a soldier onto another of its level to merge them";
    }
};

// Layout: the scene's objects, what they look like and where they stand.

void LayOutCameras(Platform::Scene& scene, MainLayout& layout) {
    GameObject& gridRig = scene.CreateObject("GridCam");
    MakeCamera(scene, Names::MainCamera, &gridRig, {0.0f, 13.0f, -5.6f}, {0.0f, 0.0f, -0.5f}, 45.0f);
    GameObject& storeRig = scene.CreateObject("StoreCam");
    MakeCamera(scene, "StoreCamera", &storeRig, kStoreCameraPosition, kStoreCameraTarget, 40.0f);
    // Both rigs exist from the start, but the scene opens on the grid's view. CamerasController
    // later receives both rigs, so the store's must stay in the layout even while it is inactive.
    storeRig.SetActive(false);
    layout.gridRig = gridRig;
    layout.storeRig = storeRig;
}

void LayOutDecor(Platform::Scene& scene) {
    MakeGround(scene, {0.42f, 0.68f, 0.36f, 1.0f});
    // The base is 0.08 thick around -0.02, so its top lies at 0.02, just above the zero height at
    // which the tiles begin.
    MakeMesh(scene, "GridBase", nullptr, Primitive::Box, {0, -0.02f, 0}, {11.5f, 0.08f, 7.2f},
             {0.55f, 0.45f, 0.32f, 1.0f});
    const glm::vec3 trees[] = {{-11, 0, 4.5f}, {-8, 0, 7}, {9, 0, 3}, {8.5f, 0, 7}, {-4, 0, 9}, {5, 0, 10}};
    for (size_t i = 0; i < std::size(trees); ++i) {
        // The index keeps the object names apart, for example Tree0Trunk and Tree0Crown for the
        // first tree.
        const std::string n = "Tree" + std::to_string(i);
        MakeMesh(scene, n + "Trunk", nullptr, Primitive::Cylinder, trees[i] + glm::vec3(0, 0.8f, 0),
                 {0.35f, 0.8f, 0.35f}, {0.45f, 0.30f, 0.18f, 1.0f});
        MakeMesh(scene, n + "Crown", nullptr, Primitive::Sphere, trees[i] + glm::vec3(0, 2.3f, 0),
                 {1.8f, 1.8f, 1.8f}, {0.22f, 0.55f, 0.25f, 1.0f});
    }
    MakeMesh(scene, "GatePostLeft", nullptr, Primitive::Box, {-2.2f, 1.5f, 8.0f}, {0.5f, 3.0f, 0.5f},
             {0.6f, 0.6f, 0.65f, 1.0f});
    MakeMesh(scene, "GatePostRight", nullptr, Primitive::Box, {2.2f, 1.5f, 8.0f}, {0.5f, 3.0f, 0.5f},
             {0.6f, 0.6f, 0.65f, 1.0f});
    // The banner is as wide as the gate: posts 0.5 wide at -2.2 and 2.2 reach out to -2.45 and
    // 2.45, which makes 4.9. Its lower edge, at 2.8, overlaps the post tops at 3.0, so no gap
    // shows.
    MakeMesh(scene, "GateBanner", nullptr, Primitive::Box, {0.0f, 3.1f, 8.0f}, {4.9f, 0.6f, 0.3f},
             {0.85f, 0.25f, 0.25f, 1.0f});
}

void LayOutGrid(Platform::Scene& scene, const GridAsset& grid, MainLayout& layout) {
    // The two materials are made once, outside the loop, and kept in the layout, because the
    // wiring gives the same pair to each cell's platform for its normal and selected looks.
    layout.tileStandard = Platform::MakeMaterial("TileStandard", {0.78f, 0.70f, 0.52f, 1.0f});
    layout.tileSelected = Platform::MakeMaterial("TileSelected", {0.45f, 0.95f, 0.45f, 1.0f});
    GameObject& root = scene.CreateObject("Grid");
    // Cells are appended in index order, and the wiring relies on it: an entry's place in the
    // layout becomes its platform index. Reordering or skipping cells here would shift the roster
    // and the named points too.
    for (int index = 0; index < grid.CellCount(); ++index) {
        GameObject& cell = scene.CreateObject("Cell" + std::to_string(index), &root);
        cell.tag = Names::GridTrigger;
        cell.transform.SetLocalPosition(GridCellPosition(grid, index));
        auto& trigger = cell.AddComponent<Platform::BoxCollider>();
        trigger.isTrigger = true;
        // The trigger is narrower than the 1.9 wide tile, leaving 0.3 free along each edge. Its
        // height of 2.6 around a centre of 1.3 makes it reach from the cell's origin upwards, not
        // below it.
        trigger.size = {1.3f, 2.6f, 1.3f};
        trigger.center = {0.0f, 1.3f, 0.0f};
        auto& tile = MakeMesh(scene, "Tile", &cell, Primitive::Box, {0, 0.06f, 0}, {1.9f, 0.12f, 1.9f},
                              layout.tileStandard->color);
        // Replaces the material that MakeMesh set up with the shared one, so the tile starts out
        // with the very material its platform knows as the normal one.
        tile.SetSharedMaterial(layout.tileStandard);
        GameObject& spawn = scene.CreateObject("SpawnPoint", &cell);
        // The tile is 0.12 thick and centred at 0.06, so this point lies exactly on its top face.
        // A change to the tile's thickness has to be repeated here.
        spawn.transform.SetLocalPosition({0.0f, 0.12f, 0.0f});
        layout.cells.push_back({cell, spawn, tile});
    }
}

// Makes one balance display: a backing, a round icon and the number, which is returned so that the
// wallet can write to it. The x offset places it along the bar: at 20 with a width of 220 the
// first ends at 240, and the second starts at 260.
Platform::UiText& Balance(Platform::Scene& scene, GameObject& bar, const std::string& name, float x,
                          glm::vec4 color, const std::string& sprite) {
    GameObject& pill = Box(scene, name + "Pill", bar, {{0, 0}, {x, 20}, {220, 64}, {0, 0}});
    Image(scene, name + "Back", pill, {{0.5f, 0.5f}, {0, 0}, {220, 64}}, Colors::PanelDark);
    Image(scene, name + "Icon", pill, {{0, 0.5f}, {34, 0}, {50, 50}}, color, sprite,
          Platform::UiImage::Shape::Circle);
    auto& text = Text(scene, name, pill, {{0, 0.5f}, {70, 0}, {140, 60}, {0, 0.5f}}, "0", 38.0f,
                      Platform::UiText::Align::Left);
    // The tween has to be on the text's own object, since the wiring fetches it from there for the
    // wallet.
    text.gameObject().AddComponent<Platform::PunchTween>().punch = {0.25f, 0.25f, 0.0f};
    return text;
}

// Creates the canvas with all of the menu's panels and returns handles to the parts that need
// wiring or switching. Panels that must not show at the start are built in full and then
// deactivated, so their handles can still be wired.
MainMenuLayout LayOutMenu(Platform::Scene& scene, const SettingsAsset& settings) {
    MainMenuLayout m;
    GameObject& canvas = Canvas(scene);
    GameObject& top = Panel(scene, "TopBar", canvas);
    m.moneyText = Balance(scene, top, Names::MoneyText, 20, Colors::Gold, "coin");
    m.crystalText = Balance(scene, top, Names::CrystalText, 260, Colors::Crystal, "crystal");

    GameObject& menu = Panel(scene, "MenuScreen", canvas);
    m.menuScreen = menu;
    m.battleButton = Button(scene, Names::BattleButton, menu, {{0.5f, 1.0f}, {0, -90}, {360, 110}},
                            {0.90f, 0.35f, 0.25f, 1.0f}, "BATTLE", 52.0f);
    auto& buyButton =
        Button(scene, Names::BuyButton, menu, {{1.0f, 1.0f}, {-190, -90}, {300, 110}}, Colors::Green, "");
    m.buyButton = buyButton;
    GameObject& buy = buyButton.gameObject();
    // The two looks cover the same 300 by 110 area of the button and are meant as alternatives;
    // UnitsButton receives both, as its open and closed look. The label, icon and price are
    // separate children, so they belong to either look.
    m.buyOpenLook =
        Image(scene, "OpenLook", buy, {{0.5f, 0.5f}, {0, 0}, {300, 110}}, Colors::Green).gameObject();
    m.buyCloseLook =
        Image(scene, "CloseLook", buy, {{0.5f, 0.5f}, {0, 0}, {300, 110}}, Colors::Grey).gameObject();
    Text(scene, "BuyLabel", buy, {{0.5f, 0.5f}, {0, -22}, {280, 50}}, "BUY SOLDIER", 32.0f);
    Image(scene, "PriceIcon", buy, {{0.5f, 0.5f}, {-50, 24}, {34, 34}}, Colors::Gold, "coin",
          Platform::UiImage::Shape::Circle);
    // The number grows to the right from a fixed left edge at -26. The icon, 34 wide around -50,
    // ends at -33, so a gap of 7 remains however long the price is.
    m.priceText = Text(scene, Names::PriceText, buy, {{0.5f, 0.5f}, {-26, 24}, {160, 44}, {0, 0.5f}}, "0",
                       36.0f, Platform::UiText::Align::Left);
    // The wiring looks this tween up on the buy button, so it must stay on that object and not
    // move to one of the looks.
    buy.AddComponent<Platform::PunchTween>().punch = {0.12f, 0.12f, 0.0f};
    GameObject& full =
        Image(scene, "GridFullMark", buy, {{0.5f, 0.0f}, {0, -14}, {190, 36}}, Colors::PanelDark)
            .gameObject();
    Text(scene, "GridFullLabel", full, {{0.5f, 0.5f}, {0, 0}, {190, 36}}, "GRID FULL", 22.0f).color = {
        1.0f, 0.85f, 0.45f, 1.0f};
    // Starts hidden, so that the mark does not show before the hint component has first looked at
    // the grid.
    full.SetActive(false);
    m.gridFullMark = full;

    GameObject& hintBox =
        Image(scene, "GridHint", menu, {{0.5f, 0.0f}, {0, 106}, {700, 40}}, Colors::PanelDark).gameObject();
    // The text must remain a direct child of its box: the wiring keeps no handle to the box and
    // finds it as the text's parent. The text is empty until the hint component fills it.
    m.gridHint = Text(scene, "GridHintText", hintBox, {{0.5f, 0.5f}, {0, 0}, {690, 40}}, "", 24.0f);
    hintBox.SetActive(false);

    // The gear button has a panel of its own, apart from the settings window below, because
    // UIManager is given the two as separate screens.
    GameObject& settingsScreen = Panel(scene, "SettingsScreen", canvas);
    m.settingsScreen = settingsScreen;
    auto& settingsButton = Button(scene, Names::SettingsButton, settingsScreen,
                                  {{1.0f, 0.0f}, {-60, 60}, {84, 84}}, Colors::Blue, "");
    m.settingsButton = settingsButton;
    Image(scene, "GearIcon", settingsButton.gameObject(), {{0.5f, 0.5f}, {0, 0}, {56, 56}}, Colors::White,
          "gear", Platform::UiImage::Shape::Circle);

    // The settings window, over everything else and catching every touch while open.
    GameObject& settingsMenu = Panel(scene, "SettingsMenu", canvas, {0.0f, 0.0f, 0.0f, 0.55f});
    m.settingsMenuScreen = settingsMenu;
    // Needs the image that Panel puts on the object. As a raycast target it takes the touches that
    // miss the window, which keeps them from the buttons behind.
    settingsMenu.GetComponent<Platform::UiImage>()->raycastTarget = true;
    GameObject& window = Box(scene, "SettingsWindow", settingsMenu, {{0.5f, 0.5f}, {0, 0}, {560, 470}});
    Image(scene, "SettingsBack", window, {{0.5f, 0.5f}, {0, 0}, {560, 470}}, {0.16f, 0.20f, 0.30f, 0.97f});
    Text(scene, "SettingsTitle", window, {{0.5f, 0.0f}, {0, 45}, {500, 60}}, "SETTINGS", 48.0f).color =
        Colors::Gold;
    Text(scene, "VibrationLabel", window, {{0.0f, 0.0f}, {40, 135}, {240, 50}, {0, 0.5f}}, "Vibration", 34.0f,
         Platform::UiText::Align::Left);
    // The ON and OFF buttons share one position and size, so just one of them should be active at
    // a time. VibrationButton gets both objects; the sound pair further down works in the same
    // way.
    m.vibrationOn = Button(scene, Names::VibrationOn, window, {{1.0f, 0.0f}, {-120, 135}, {170, 70}},
                           Colors::Green, "ON", 34.0f);
    m.vibrationOff = Button(scene, Names::VibrationOff, window, {{1.0f, 0.0f}, {-120, 135}, {170, 70}},
                            Colors::Grey, "OFF", 34.0f);
    Text(scene, "SoundLabel", window, {{0.0f, 0.0f}, {40, 225}, {240, 50}, {0, 0.5f}}, "Sound", 34.0f,
         Platform::UiText::Align::Left);
    m.soundOn = Button(scene, Names::SoundOn, window, {{1.0f, 0.0f}, {-120, 225}, {170, 70}}, Colors::Green,
                       "ON", 34.0f);
    m.soundOff = Button(scene, Names::SoundOff, window, {{1.0f, 0.0f}, {-120, 225}, {170, 70}}, Colors::Grey,
                        "OFF", 34.0f);
    Text(scene, "SensitivityLabel", window, {{0.0f, 0.0f}, {40, 320}, {240, 50}, {0, 0.5f}}, "Sensitivity",
         34.0f, Platform::UiText::Align::Left);
    m.sensitivityText =
        Text(scene, Names::SensitivityText, window, {{1.0f, 0.0f}, {-70, 320}, {100, 50}}, "1", 34.0f);
    // The range and the whole-number stepping come from the settings asset, while the starting
    // value is left to the component that is wired to the slider.
    m.sensitivitySlider = Slider(scene, Names::SensitivitySlider, window, {{0.5f, 0.0f}, {0, 395}, {460, 36}},
                                 settings.sliderMin, settings.sliderMax, settings.wholeNumbers);
    m.settingsCloseButton = Button(scene, "SettingsCloseButton", window, {{1.0f, 0.0f}, {-10, 10}, {64, 64}},
                                   Colors::Red, "X", 36.0f);
    // Deactivated once its contents are complete; the close button and the switches inside are
    // still wired through their handles.
    settingsMenu.SetActive(false);

    // This panel and the next two are left empty here. LayOutMainScene passes them on to the
    // store's layout, so they have to exist before it runs.
    GameObject& store = Panel(scene, "StoreScreen", canvas);
    store.SetActive(false);
    m.storeScreen = store;
    GameObject& player = Panel(scene, "PlayerScreen", canvas);
    player.SetActive(false);
    m.playerScreen = player;
    GameObject& storeControls = Panel(scene, "StoreControls", canvas);
    storeControls.SetActive(false);
    m.storeControls = storeControls;

    m.cover = CoverImage(scene, canvas);
    return m;
}

// Wiring: the game's components on those objects and the references between them.

void WireCells(const MainLayout& layout, std::vector<Platform::Handle<Cor::Grid::GridPlatform>>& cells) {
    // Turns each laid-out cell into a platform and collects the handles in the same order, so that
    // the handle at place i has index i. The roster and the grid controller are both set up from
    // that list.
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const GridCellLayout& c = layout.cells[i];
        auto& platform = c.cell->AddComponent<Cor::Grid::GridPlatform>();
        platform.indexPlatform = static_cast<int>(i);
        platform.pointSpawn = c.spawnPoint;
        // The tile is given twice: as an object, and as the renderer whose material can be
        // changed.
        platform.platform = c.tile->gameObject();
        platform.meshRenderer = c.tile;
        platform.standartMat = layout.tileStandard;
        platform.selectedMat = layout.tileSelected;
        cells.push_back(platform);
    }
}

// "cell:N" names the spawn point of the active grid cell whose indexPlatform is N.
void AddCellPoints(Platform::Scene& scene) {
    // The callback outlives this function, so it captures a pointer to the scene and no local
    // reference. The scene's own system holds the callback, which ties it to the scene it
    // searches.
    Platform::Scene* owner = &scene;
    scene.System<Platform::NamedPoints>().Add(
        Names::CellPoint, [owner](std::string_view argument) -> std::optional<glm::vec3> {
            int index = -1;
            const char* end = argument.data() + argument.size();
            const auto [last, error] = std::from_chars(argument.data(), end, index);
            // The whole argument has to be a number. "3" passes; "3a" stops before the end, and an
            // empty text, "+3" or a number too large for an int gives an error, so all of these
            // name no point.
            if (error != std::errc() || last != end) return std::nullopt;
            std::vector<Cor::Grid::GridPlatform*> cells;
            // Cells are searched for on each request and not remembered, so the answer fits the
            // cells present at that moment. A number without a matching cell, such as -1, falls
            // through to the empty result.
            owner->FindObjectsOfType(cells);
            for (auto* cell : cells)
                if (cell->IdPlatform() == index) return cell->PointSpawn().position();
            return std::nullopt;
        });
}

// The settings window's own buttons open and close it through the scene's UIManager.
void OnClickSettingsMenu(Platform::UiButton& button, bool open) {
    // The button is both the thing pressed and the receiver of the call. The manager is looked up
    // at the press, not captured here, so the button needs no handle to it.
    OnClick<Platform::UiButton>(button, button, [open](Platform::UiButton& self) {
        Cor::UIManager::Instance.With(self, [open](Cor::UIManager& ui) { ui.SettingsMenuScreen(open); });
    });
}

} // namespace

// Creates the objects without the game's components. The menu has to come before the store, whose
// layout dereferences four of the menu's panels, and the managers object stays empty until the
// wiring.
MainLayout LayOutMainScene(Platform::Scene& scene, const Assets& assets) {
    MainLayout layout;
    LayOutCameras(scene, layout);
    LayOutDecor(scene);
    LayOutGrid(scene, assets.grid, layout);
    layout.menu = LayOutMenu(scene, assets.settings);
    const MainMenuLayout& m = layout.menu;
    layout.store =
        LayOutStore(scene, assets, {*m.menuScreen, *m.storeScreen, *m.playerScreen, *m.storeControls});
    layout.managers = scene.CreateObject("Managers");
    return layout;
}

// Expects a completely filled layout, as its handles are dereferenced without a test. Components
// that others refer to are added first: the loader before the main controller, the roster before
// the grid, and the grid before the buy button and the hints.
void WireMainScene(Platform::Scene& scene, const MainLayout& layout, const Assets& assets) {
    std::vector<Platform::Handle<Cor::Grid::GridPlatform>> cells;
    // Must run before the roster and the grid controller are set up, since both take their cells
    // from this list.
    WireCells(layout, cells);
    const MainMenuLayout& menu = layout.menu;
    GameObject& managers = *layout.managers;

    auto& ui = managers.AddComponent<Cor::UIManager>();
    ui.menuScreen = menu.menuScreen;
    ui.settingsScreen = menu.settingsScreen;
    ui.settingsMenuScreen = menu.settingsMenuScreen;
    ui.storeScreen = menu.storeScreen;
    ui.playerScreen = menu.playerScreen;

    auto& cameras = managers.AddComponent<Cor::CamerasController>();
    cameras.gridCam = layout.gridRig;
    cameras.storeCam = layout.storeRig;

    auto& loader = managers.AddComponent<Cor::LoaderScene>();
    loader.loadImg = menu.cover;
    auto& main = managers.AddComponent<Cor::MainController>();
    // The main controller uses the same loader that was just given the cover, so a scene change
    // started by the battle button can go through it.
    main._loaderScene = loader;
    OnClick<Cor::MainController>(*menu.battleButton, main, [](Cor::MainController& c) { c.ReadyBattle(); });

    auto& settings = managers.AddComponent<Cor::Settings::SettingsController>();
    settings.isOffVibration = assets.settings.vibrationOff;
    settings.sensetivety = assets.settings.sensitivity;
    settings.isOffSound = assets.settings.soundOff;
    managers.AddComponent<Cor::SceneMusic>().music = Cor::SoundNames::CampMusic;

    // The hero selection, which the store reads and changes; no hero is created here.
    managers.AddComponent<Cor::Player::PlayerController>().isMain = true;

    auto& wallet = managers.AddComponent<Cor::Money::Wallet>();
    wallet.textAmmountMoney = menu.moneyText;
    // Relies on the tween that Balance added to the same object as the number; the crystal balance
    // below does likewise.
    wallet.punchMoney = menu.moneyText->GetComponent<Platform::PunchTween>();
    wallet.ammountMoney = assets.economy.startMoney;
    wallet.textAmmountCrystall = menu.crystalText;
    wallet.punchCrystall = menu.crystalText->GetComponent<Platform::PunchTween>();
    wallet.ammountCrystall = assets.economy.startCrystals;

    auto& roster = managers.AddComponent<Cor::Units::PlayerUnitsManager>();
    roster.isArmyFormation = true;
    // Gives each cell one roster entry, made of a unit type, an empty middle member and the cell's
    // index. The default roster must hold at least as many entries as the grid has cells, because
    // the index is not checked against its size.
    for (size_t i = 0; i < cells.size(); ++i)
        roster.armyMemebers.push_back(
            {static_cast<Cor::Helpers::UnitType>(assets.grid.defaultRoster[i]), {}, static_cast<int>(i)});

    auto& grid = managers.AddComponent<Cor::Grid::GridController>();
    grid.prefabGridUnits = GridSoldierTemplates(assets);
    grid.gridPlatforms = cells;
    // Links the grid to the roster filled just above, whose entries use the same cell numbers as
    // the platforms.
    grid._unitArmy = roster;

    auto& buy = managers.AddComponent<Cor::UnitsButton>();
    buy.openButton = menu.buyOpenLook;
    buy.closeButton = menu.buyCloseLook;
    buy.punchButton = menu.buyButton->GetComponent<Platform::PunchTween>();
    buy.textPrice = menu.priceText;
    buy.price = assets.economy.prices;
    buy._gridController = grid;
    OnClick<Cor::UnitsButton>(*menu.buyButton, buy, [](Cor::UnitsButton& b) { b.BuyUnit(); });
    auto& hints = managers.AddComponent<GridHints>();
    hints.grid = grid;
    hints.fullMark = menu.gridFullMark;
    // Takes the box from the text's parent, which is why the text sits directly inside it.
    hints.hintBox = menu.gridHint->gameObject().parent();
    hints.hint = menu.gridHint;

    // The settings components live on the window's panel, which is inactive at this point, and not
    // on the managers object. Each press passes a fixed value, true from the ON button and false
    // from the OFF button, so the handler need not ask which was pressed.
    auto& vibration = menu.settingsMenuScreen->AddComponent<Cor::Settings::VibrationButton>();
    vibration.on = menu.vibrationOn->gameObject();
    vibration.off = menu.vibrationOff->gameObject();
    OnClick<Cor::Settings::VibrationButton>(*menu.vibrationOn, vibration,
                                            [](Cor::Settings::VibrationButton& v) { v.OnAndOff(true); });
    OnClick<Cor::Settings::VibrationButton>(*menu.vibrationOff, vibration,
                                            [](Cor::Settings::VibrationButton& v) { v.OnAndOff(false); });
    auto& sound = menu.settingsMenuScreen->AddComponent<Cor::Settings::SoundButton>();
    sound.on = menu.soundOn->gameObject();
    sound.off = menu.soundOff->gameObject();
    OnClick<Cor::Settings::SoundButton>(*menu.soundOn, sound,
                                        [](Cor::Settings::SoundButton& b) { b.OnAndOff(true); });
    OnClick<Cor::Settings::SoundButton>(*menu.soundOff, sound,
                                        [](Cor::Settings::SoundButton& b) { b.OnAndOff(false); });
    auto& sensitivity = menu.settingsMenuScreen->AddComponent<Cor::Settings::Sensetivety>();
    sensitivity._slider = menu.sensitivitySlider;
    sensitivity.textSensetivety = menu.sensitivityText;
    // The gear opens the window and the X closes it, both through the same helper with a different
    // flag.
    OnClickSettingsMenu(*menu.settingsButton, true);
    OnClickSettingsMenu(*menu.settingsCloseButton, false);

    // Comes near the end, so the managers object passed to the store already carries the wallet,
    // the hero selection and the UI manager.
    WireStore(layout.store, managers, assets);
    AddCellPoints(scene);
}

void BuildMainScene(Platform::Scene& scene, const Assets& assets) {
    // The layout is a temporary that ends with this statement. Components must therefore keep
    // copies of its handles and never a reference to the layout itself.
    WireMainScene(scene, LayOutMainScene(scene, assets), assets);
}

} // namespace Content
