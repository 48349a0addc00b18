/*
 * Builds the camp's hero store in two passes over one shared StoreLayout. LayOutStore comes first:
 * it creates the showcase column with its effects and hero figures, then the panels and buttons,
 * and records handles to them. WireStore then takes that finished layout, adds the game components
 * to the recorded objects and connects the clicks. Heroes are matched by index throughout, so
 * entry i of the asset list, the figures and the menus is one hero. After wiring, a StatReadout on
 * each upgrade button keeps the stat labels current by polling, so no click handler has to refresh
 * them.
 */
#include "content/scenes/MainSceneStore.h"

#include "content/Scenery.h"
#include "content/UiKit.h"
#include "content/templates/HeroModel.h"
#include "hero/PlayerController.h"
#include "heroes/Hero.h"
#include "heroes/HeroButton.h"
#include "heroes/HeroStats.h"
#include "heroes/PlayerHeroes.h"
#include "heroes/Setuper.h"
#include "heroes/StoreController.h"
#include "heroes/UpgradeButton.h"
#include "platform/core/Text.h"
#include "shared/SceneNames.h"

#include <string>

namespace Content {

using namespace Ui;
using Platform::GameObject;
using Platform::Primitive;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

// The numeric order matters: the values are cast to indexes into the label and icon tables of
// LayOutUpgrade and into the result of UpgradeButtonIds. Reordering them means reordering those
// tables too, as well as kStats and the name choice in LayOutUpgrade.
enum class Stat { Spell, Health, Power };
// Position s here belongs to upgrades[s] of a hero's menu, both when the rows are laid out and
// when they are wired, so the two passes agree on which row shows which stat.
constexpr Stat kStats[] = {Stat::Spell, Stat::Health, Stat::Power};

constexpr glm::vec4 kPurple{0.58f, 0.36f, 0.92f, 1.0f};
constexpr glm::vec4 kCard{0.10f, 0.12f, 0.20f, 0.92f};
constexpr glm::vec4 kRow{0.18f, 0.21f, 0.32f, 0.95f};
constexpr glm::vec4 kNextGreen{0.55f, 0.95f, 0.55f, 1.0f};

// The spell stat is a recharge time, so it alone gets the seconds suffix: a spell value of 8 ends
// in "s", while a health value of 8 stays a bare number.
std::string StatText(Stat stat, float value) {
    return Platform::FormatFloat(value) + (stat == Stat::Spell ? "s" : "");
}

// Shows a hero's stat as it is now, and the value that its upgrade button's next step sets.
class StatReadout final : public Platform::Component {
public:
    Stat stat = Stat::Spell;
    // Without a live target here the readout does nothing and its labels keep their last text. The
    // other handles are optional, and each is checked on its own.
    Platform::Handle<Cor::Player::HeroStats> heroStats;
    Platform::Handle<Cor::UpgradeButton> button;
    Platform::Handle<Platform::UiText> value, next;

    // Polls instead of listening for changes: both labels are rebuilt from the hero's stats and
    // the button's step index on every call, so a purchase shows up without the button knowing
    // about this component.
    void LateUpdate() override {
        Cor::Player::HeroStats* s = heroStats.Get();
        if (!s) return;
        // Has to stay ahead of the getters below, so that the readout does not rely on another
        // component having loaded this hero's stats first.
        s->EnsureLoaded();
        const float now = stat == Stat::Spell    ? s->HeroSpell()
                          : stat == Stat::Health ? s->HeroHealth()
                                                 : s->HeroPower();
        if (value) value->text = StatText(stat, now);
        if (!next) return;
        const Cor::UpgradeButton* b = button.Get();
        // indexLvl is the position in stats of the value still to be bought, not of the current
        // one. With five steps, index 0 previews stats[0] and index 4 previews stats[4]; index 5
        // is past the end and clears the label. The sign is tested before the cast because a
        // negative int would turn into a huge size_t.
        const bool stepLeft = b && b->indexLvl >= 0 && static_cast<size_t>(b->indexLvl) < b->stats.size();
        next->text = stepLeft ? "> " + StatText(stat, b->stats[static_cast<size_t>(b->indexLvl)]) : "";
    }
};

// Returns a reference into the hero asset, not a copy, so the asset must outlive the use of the
// result.
const UpgradeSteps& StepsOf(const HeroAsset& hero, Stat stat) {
    return stat == Stat::Spell    ? hero.spellUpgrades
           : stat == Stat::Health ? hero.healthUpgrades
                                  : hero.powerUpgrades;
}

// Layout: the showcase in the world.

void LayOutShowcase(Platform::Scene& scene, const HeroesAsset& heroes, StoreLayout& layout) {
    // The showcase is an object of its own, apart from the column, and WireStore puts the store's
    // components on it. Column, effects and figures are not its children, so moving it moves none
    // of them.
    layout.showcase = scene.CreateObject("Showcase");
    GameObject& column = scene.CreateObject("Column");
    column.transform.localPosition = kShowcasePosition;
    const float h = kShowcaseHeight;
    // With h = 0.32 the stone is centred at 0.14, the rim at 0.30 and the top disc at 0.32, the
    // height at which the figures stand. All three are children of the column and follow it.
    MakeMesh(scene, "ColumnStone", &column, Primitive::Cylinder, {0, h * 0.5f - 0.02f, 0},
             {1.5f, h * 0.5f, 1.5f}, {0.62f, 0.62f, 0.68f, 1.0f});
    MakeMesh(scene, "ColumnRim", &column, Primitive::Cylinder, {0, h - 0.02f, 0}, {1.62f, 0.03f, 1.62f},
             {1.00f, 0.78f, 0.22f, 1.0f});
    MakeMesh(scene, "ColumnTop", &column, Primitive::Cylinder, {0, h, 0}, {1.3f, 0.012f, 1.3f},
             {0.36f, 0.30f, 0.62f, 1.0f});
    layout.column = column;

    // Placed from the showcase position and not parented to the column, so the dust stays at the
    // foot, 0.1 above the ground, even if the column moves.
    GameObject& dust = scene.CreateObject("ColumnEffect");
    dust.transform.localPosition = kShowcasePosition + glm::vec3(0.0f, 0.1f, 0.0f);
    auto& columnEffect = dust.AddComponent<Platform::ParticleSystem>();
    columnEffect.settings = {
        .color = {0.75f, 0.68f, 0.55f, 1.0f},
        .duration = 0.6f,
        .looping = true,
        .burstCount = 30,
        .emissionRate = 60.0f,
        .lifetime = 0.7f,
        .speed = 2.0f,
        .size = 0.22f,
        .gravity = -1.5f,
    };
    layout.columnEffect = columnEffect;

    // Sits 1.1 above the column top, which is 0.32 + 1.1 = 1.42 above the ground, at the height of
    // a figure's body. Unlike the dust, its settings do not ask for looping.
    GameObject& sparkle = scene.CreateObject("UpgradeEffect");
    sparkle.transform.localPosition = kShowcasePosition + glm::vec3(0.0f, h + 1.1f, 0.0f);
    auto& upgradeEffect = sparkle.AddComponent<Platform::ParticleSystem>();
    upgradeEffect.settings = {
        .color = {1.0f, 0.85f, 0.3f, 1.0f},
        .duration = 0.3f,
        .burstCount = 40,
        .lifetime = 0.9f,
        .speed = 2.6f,
        .size = 0.12f,
        .gravity = -2.0f,
    };
    layout.upgradeEffect = upgradeEffect;

    // Built once, for this column height, and given to the animator of every figure. A change to
    // it therefore concerns all heroes.
    auto controller = HeroFigureController(h);
    for (size_t i = 0; i < layout.figures.size(); ++i) {
        GameObject& figure = scene.CreateObject("HeroFigure" + std::to_string(i));
        // The figures share one spot on top of the column instead of standing side by side, so
        // showing more than one at a time would make them overlap.
        figure.transform.localPosition = kShowcasePosition + glm::vec3(0.0f, h, 0.0f);
        figure.transform.localRotation = Platform::EulerToQuat({0.0f, 180.0f, 0.0f}); // facing the cameras
        auto& animator = figure.AddComponent<Platform::Animator>();
        animator.SetController(controller);
        BuildHeroModel(scene, figure, heroes.heroes[i].heroType);
        layout.figures[i] = {figure, animator};
    }
}

// Layout: the store's panels.

UpgradeButtonLayout LayOutUpgrade(Platform::Scene& scene, GameObject& panel, int hero, Stat stat, float y) {
    static constexpr const char* kLabels[] = {"RECHARGE", "HEALTH", "POWER"};
    static constexpr const char* kIcons[] = {"spell", "heart", "sword"};
    // Must stay within the three entries of the tables above; it also picks the button's name
    // below.
    const int s = static_cast<int>(stat);
    UpgradeButtonLayout u;
    GameObject& row =
        Image(scene, std::string("Row") + kLabels[s], panel, {{0.5f, 0.0f}, {0, y}, {440, 104}}, kRow)
            .gameObject();
    Image(scene, "StatIcon", row, {{0.0f, 0.5f}, {48, 0}, {64, 64}}, Colors::White, kIcons[s]);
    Text(scene, "StatLabel", row, {{0.0f, 0.0f}, {92, 24}, {150, 34}, {0, 0.5f}}, kLabels[s], 22.0f,
         Platform::UiText::Align::Left)
        .color = {0.75f, 0.78f, 0.9f, 1.0f};
    Text(scene, "StepLabel", row, {{0.0f, 0.0f}, {220, 24}, {40, 34}, {0, 0.5f}}, "LV", 22.0f,
         Platform::UiText::Align::Left)
        .color = Colors::Gold;
    u.step = Text(scene, "StepText", row, {{0.0f, 0.0f}, {252, 24}, {40, 34}, {0, 0.5f}}, "1", 22.0f,
                  Platform::UiText::Align::Left);
    u.step->color = Colors::Gold;
    u.value = Text(scene, "StatValue", row, {{0.0f, 0.0f}, {92, 66}, {120, 44}, {0, 0.5f}}, "", 34.0f,
                   Platform::UiText::Align::Left);
    u.next = Text(scene, "StatNext", row, {{0.0f, 0.0f}, {186, 68}, {100, 36}, {0, 0.5f}}, "", 24.0f,
                  Platform::UiText::Align::Left);
    u.next->color = kNextGreen;

    // The object name is made from the hero's index, whereas the identifier that WireUpgrade
    // assigns is made from the hero's idHero. The two are separate and need not match.
    const std::string name = s == 0   ? Names::SpellUpgrade(hero)
                             : s == 1 ? Names::HealthUpgrade(hero)
                                      : Names::PowerUpgrade(hero);
    auto& button = Button(scene, name, row, {{1.0f, 0.5f}, {-84, 0}, {150, 76}}, Colors::Green, "");
    u.button = button;
    GameObject& b = button.gameObject();
    // WireUpgrade fetches this tween back from the button object with GetComponent, so it has to
    // be added during layout. WireStore does the same with the hero button's tween.
    b.AddComponent<Platform::PunchTween>().punch = {0.14f, 0.14f, 0.0f};
    // The three looks cover the same 150 by 76 rectangle and are alternatives to one another. The
    // crystal icon and the price belong to the button itself and not to a look, which is why the
    // icon gets its own handle: hiding a look does not hide it.
    u.openLook = Image(scene, "OpenLook", b, {{0.5f, 0.5f}, {0, 0}, {150, 76}}, Colors::Green).gameObject();
    u.closeLook = Image(scene, "CloseLook", b, {{0.5f, 0.5f}, {0, 0}, {150, 76}}, Colors::Grey).gameObject();
    GameObject& max =
        Image(scene, "MaxLook", b, {{0.5f, 0.5f}, {0, 0}, {150, 76}}, Colors::Gold).gameObject();
    Text(scene, "MaxLabel", max, {{0.5f, 0.5f}, {0, 0}, {150, 76}}, "MAX", 36.0f).color = {0.35f, 0.2f, 0.05f,
                                                                                           1};
    u.maxLook = max;
    u.crystalIcon =
        Image(scene, "CrystalIcon", b, {{0.5f, 0.5f}, {-40, 0}, {36, 36}}, Colors::White, "crystal")
            .gameObject();
    u.price = Text(scene, "UpgradePrice", b, {{0.5f, 0.5f}, {-18, 0}, {90, 44}, {0, 0.5f}}, "0", 32.0f,
                   Platform::UiText::Align::Left);
    return u;
}

HeroMenuLayout LayOutHeroMenu(Platform::Scene& scene, GameObject& card, const HeroAsset& hero, int index) {
    HeroMenuLayout m;
    GameObject& panel = Panel(scene, "HeroMenu" + std::to_string(index), card);
    m.panel = panel;
    Text(scene, "HeroName", panel, {{0.5f, 0.0f}, {0, 44}, {440, 60}}, hero.name, 46.0f).color = Colors::Gold;

    auto& button = Button(scene, Names::HeroButton(index), panel, {{0.5f, 0.0f}, {0, 122}, {300, 84}},
                          Colors::Green, "");
    m.heroButton = button;
    GameObject& b = button.gameObject();
    b.AddComponent<Platform::PunchTween>().punch = {0.12f, 0.12f, 0.0f};
    // Label, crystal and price are children of the buy look, so they appear and vanish together
    // with it. The select and selected looks carry their own labels in the same way.
    GameObject& buy =
        Image(scene, "BuyLook", b, {{0.5f, 0.5f}, {0, 0}, {300, 84}}, Colors::Green).gameObject();
    Text(scene, "BuyLabel", buy, {{0.5f, 0.5f}, {-62, 0}, {120, 60}}, "BUY", 38.0f);
    Image(scene, "BuyIcon", buy, {{0.5f, 0.5f}, {14, 0}, {40, 40}}, Colors::White, "crystal");
    m.heroPrice = Text(scene, "HeroPrice", buy, {{0.5f, 0.5f}, {40, 0}, {110, 50}, {0, 0.5f}}, "0", 36.0f,
                       Platform::UiText::Align::Left);
    m.buyLook = buy;
    GameObject& select =
        Image(scene, "SelectLook", b, {{0.5f, 0.5f}, {0, 0}, {300, 84}}, Colors::Blue).gameObject();
    Text(scene, "SelectLabel", select, {{0.5f, 0.5f}, {0, 0}, {300, 60}}, "SELECT", 38.0f);
    m.selectLook = select;
    GameObject& selected =
        Image(scene, "SelectedLook", b, {{0.5f, 0.5f}, {0, 0}, {300, 84}}, Colors::Gold).gameObject();
    Image(scene, "SelectedStar", selected, {{0.5f, 0.5f}, {-100, 0}, {44, 44}}, Colors::White, "star");
    Text(scene, "SelectedLabel", selected, {{0.5f, 0.5f}, {24, 0}, {220, 60}}, "SELECTED", 36.0f).color = {
        0.35f, 0.2f, 0.05f, 1};
    m.selectedLook = selected;

    // Rows start at 236 and follow every 116 units, so they land at 236, 352 and 468. A row is 104
    // high, which leaves a gap of 12 between neighbours.
    for (size_t s = 0; s < m.upgrades.size(); ++s)
        m.upgrades[s] =
            LayOutUpgrade(scene, panel, index, kStats[s], 236.0f + 116.0f * static_cast<float>(s));
    return m;
}

void LayOutStorePanels(Platform::Scene& scene, const HeroesAsset& heroes, const StorePanels& panels,
                       StoreLayout& layout) {
    GameObject& storeScreen = panels.storeScreen;
    auto& open = Button(scene, Names::StoreOpenButton, panels.menuScreen,
                        {{0.0f, 1.0f}, {170, -90}, {280, 110}}, kPurple, "");
    Image(scene, "HeroesIcon", open.gameObject(), {{0.5f, 0.5f}, {-102, 0}, {52, 52}}, Colors::White, "star");
    Text(scene, "HeroesLabel", open.gameObject(), {{0.5f, 0.5f}, {28, 0}, {190, 60}}, "HEROES", 42.0f);
    layout.openButton = open;

    // While open, the store catches every touch that its controls do not take, so nothing on
    // the grid behind it moves.
    auto& blocker = storeScreen.AddComponent<Platform::UiImage>();
    // Fully transparent, so the image is there only to receive touches; the store's look does not
    // change.
    blocker.color = glm::vec4(0.0f);
    blocker.raycastTarget = true;

    layout.storeControls = panels.storeControls;
    layout.closeButton = Button(scene, Names::StoreCloseButton, panels.storeControls,
                                {{1.0f, 0.0f}, {-60, 60}, {84, 84}}, Colors::Red, "X", 44.0f);
    // The arrows are anchored at 5% and 47% of the screen's width, on either side of the showcased
    // figure, which leaves the right part free for the hero card.
    auto& back = Button(scene, Names::HeroBackButton, storeScreen, {{0.05f, 0.5f}, {0, -10}, {96, 96}},
                        Colors::Blue, "");
    Image(scene, "BackArrow", back.gameObject(), {{0.5f, 0.5f}, {0, 0}, {96, 96}}, Colors::White, "prev");
    layout.backButton = back;
    auto& next = Button(scene, Names::HeroNextButton, storeScreen, {{0.47f, 0.5f}, {0, -10}, {96, 96}},
                        Colors::Blue, "");
    Image(scene, "NextArrow", next.gameObject(), {{0.5f, 0.5f}, {0, 0}, {96, 96}}, Colors::White, "next");
    layout.nextButton = next;

    // Anchor and pivot are both on the right edge, so the card keeps its margin of 24 units on any
    // screen width and grows to the left if widened.
    GameObject& card =
        Image(scene, "HeroCard", storeScreen, {{1.0f, 0.5f}, {-24, 30}, {480, 570}, {1.0f, 0.5f}}, kCard)
            .gameObject();
    // The menus lie on top of one another in the same card, one per hero, so they are meant to be
    // shown one at a time. WireStore hands their panels to the Hero component in this same order.
    for (size_t i = 0; i < layout.menus.size(); ++i)
        layout.menus[i] = LayOutHeroMenu(scene, card, heroes.heroes[i], static_cast<int>(i));

    GameObject& level = Image(scene, "LevelPill", panels.playerScreen,
                              {{0.26f, 1.0f}, {0, -28}, {360, 76}, {0.5f, 1.0f}}, Colors::PanelDark)
                            .gameObject();
    Text(scene, "LevelLabel", level, {{0.0f, 0.5f}, {22, 0}, {90, 50}, {0, 0.5f}}, "LEVEL", 28.0f,
         Platform::UiText::Align::Left)
        .color = Colors::Gold;
    layout.levelText = Text(scene, Names::LevelText, level, {{0.0f, 0.5f}, {112, 0}, {60, 56}, {0, 0.5f}},
                            "1", 44.0f, Platform::UiText::Align::Left);
    auto& bar = Slider(scene, "LevelProgress", level, {{1.0f, 0.5f}, {-100, 0}, {170, 26}}, 0.0f, 5.0f, true);
    // The bar only displays progress; left interactable, the player could drag it to another
    // value.
    bar.interactable = false;
    layout.progress = bar;
}

// Wiring.

Cor::UpgradeButton& WireUpgrade(const UpgradeButtonLayout& u, const HeroAsset& hero, Stat stat,
                                Cor::Player::PlayerHeroes& front, Cor::HeroButton& heroButton,
                                Cor::Player::HeroStats& stats) {
    GameObject& object = u.button->gameObject();
    auto& upgrade = object.AddComponent<Cor::UpgradeButton>();
    // Relies on UpgradeButtonIds returning its entries in the order of Stat.
    upgrade.idButton = UpgradeButtonIds(hero)[static_cast<size_t>(stat)];
    upgrade._heroType = hero.heroType;
    upgrade.openButton = u.openLook;
    upgrade.closeButton = u.closeLook;
    upgrade.maxbutton = u.maxLook;
    upgrade.punchButton = object.GetComponent<Platform::PunchTween>();
    upgrade.textPrice = u.price;
    upgrade.textLvl = u.step;
    upgrade.imgCrystall = u.crystalIcon;
    const UpgradeSteps& steps = StepsOf(hero, stat);
    upgrade.price = steps.price;
    // StatReadout indexes this same list with the button's indexLvl to preview the next value, so
    // it must hold the values in the order they are bought.
    upgrade.stats = steps.stats;
    upgrade._playerHeroes = front;
    upgrade._heroButton = heroButton;
    // One component type serves the three stats; what differs is the method that a click calls. A
    // new stat needs a case here, or its button would do nothing when pressed.
    switch (stat) {
    case Stat::Spell:
        OnClick<Cor::UpgradeButton>(*u.button, upgrade, [](Cor::UpgradeButton& b) { b.SpellUpgrade(); });
        break;
    case Stat::Health:
        OnClick<Cor::UpgradeButton>(*u.button, upgrade, [](Cor::UpgradeButton& b) { b.HealthUpgrade(); });
        break;
    case Stat::Power:
        OnClick<Cor::UpgradeButton>(*u.button, upgrade, [](Cor::UpgradeButton& b) { b.PowerUpgrade(); });
        break;
    }
    // Lives on the button's object but reads the stats component on the hero's figure, so it needs
    // handles to both.
    auto& readout = object.AddComponent<StatReadout>();
    readout.stat = stat;
    readout.heroStats = stats;
    readout.button = upgrade;
    readout.value = u.value;
    readout.next = u.next;
    return upgrade;
}

} // namespace

StoreLayout LayOutStore(Platform::Scene& scene, const Assets& assets, const StorePanels& panels) {
    StoreLayout layout;
    LayOutShowcase(scene, assets.heroes, layout);
    LayOutStorePanels(scene, assets.heroes, panels, layout);
    return layout;
}

// Expects the layout returned by LayOutStore for the same assets: the handles are dereferenced
// without a check, so an object missing from the layout must be added there first.
void WireStore(const StoreLayout& layout, GameObject& managers, const Assets& assets) {
    const HeroesAsset& heroes = assets.heroes;
    auto& selection = managers.AddComponent<Cor::Player::PlayerController>();
    selection.isMain = true;
    selection.indexHero = heroes.selectedHero;

    GameObject& showcase = *layout.showcase;
    auto& front = showcase.AddComponent<Cor::Player::PlayerHeroes>();
    front.effect = layout.upgradeEffect;
    front.progress = layout.progress;
    front.textLvl = layout.levelText;

    auto& hero = showcase.AddComponent<Cor::Hero>();
    hero.column = layout.column;
    hero.effectColumn = layout.columnEffect;
    hero._playerHeroes = front;

    // The index runs over the asset's heroes but also reads figures and menus, so the three must
    // have the same length and order.
    for (size_t i = 0; i < heroes.heroes.size(); ++i) {
        const HeroAsset& h = heroes.heroes[i];
        const HeroFigureLayout& f = layout.figures[i];
        GameObject& figure = *f.figure;
        auto& stats = AddHeroStats(figure, h);
        auto& setuper = figure.AddComponent<Cor::Setuper>();
        setuper.anim = f.animator;
        setuper.animNameIdle = kFigureDisplayBool;
        setuper.animOpenHero = kFigureUnlockTrigger;
        // The stats, figures and menu panels are each appended once per pass, so position i means
        // the same hero in all three lists and equals the button's indexSkin. Skipping a hero in
        // only one of them would shift the rest.
        front.heroStats.push_back(stats);
        hero.heroes.push_back(f.figure);

        const HeroMenuLayout& m = layout.menus[i];
        hero.menu.push_back(m.panel);
        GameObject& b = m.heroButton->gameObject();
        auto& heroButton = b.AddComponent<Cor::HeroButton>();
        heroButton.id = h.idHero;
        heroButton.priceButton = m.buyLook;
        heroButton.openButton = m.selectLook;
        heroButton.selectedButton = m.selectedLook;
        heroButton.punchButton = b.GetComponent<Platform::PunchTween>();
        heroButton.textPrice = m.heroPrice;
        heroButton.price = h.price;
        heroButton.indexSkin = static_cast<int>(i);
        // Ownership and price start from the asset's values.
        heroButton.isOpenSkin = h.owned;
        heroButton.setuper = setuper;
        OnClick<Cor::HeroButton>(*m.heroButton, heroButton, [](Cor::HeroButton& hb) { hb.BuyHero(); });
        // Passes on this hero's own button and stats, so an upgrade row is tied to one hero, while
        // the PlayerHeroes component is shared by all rows.
        for (size_t s = 0; s < m.upgrades.size(); ++s)
            WireUpgrade(m.upgrades[s], h, kStats[s], front, heroButton, stats);
    }

    auto& store = managers.AddComponent<Cor::StoreController>();
    store.hero = hero;
    // The open and close buttons each receive two handlers, this one for the store and a later one
    // for the close control. The second registration must add to the first, not replace it.
    OnClick<Cor::StoreController>(*layout.openButton, store,
                                  [](Cor::StoreController& s) { s.StoreActive(true); });
    OnClick<Cor::StoreController>(*layout.closeButton, store,
                                  [](Cor::StoreController& s) { s.StoreActive(false); });
    // The close control comes and goes with the store camera, not a second later.
    OnClick<GameObject>(*layout.openButton, *layout.storeControls, [](GameObject& c) { c.SetActive(true); });
    OnClick<GameObject>(*layout.closeButton, *layout.storeControls,
                        [](GameObject& c) { c.SetActive(false); });
    OnClick<Cor::Hero>(*layout.nextButton, hero, [](Cor::Hero& h) { h.SwitchHero(); });
    OnClick<Cor::Hero>(*layout.backButton, hero, [](Cor::Hero& h) { h.BackSwitchHero(); });
}

// A hero whose idHero is "A" gets "SpellA", "HealthA" and "PowerA". Since save keys end in these,
// changing a prefix or an idHero would cut the link to upgrades already saved, and two heroes with
// one idHero would share them.
std::array<std::string, 3> UpgradeButtonIds(const HeroAsset& hero) {
    return {"Spell" + hero.idHero, "Health" + hero.idHero, "Power" + hero.idHero};
}

} // namespace Content
