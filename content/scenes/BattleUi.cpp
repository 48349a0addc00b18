/*
 * Builds the battle's interface under one canvas and returns handles to the parts that the wiring
 * fills, switches or listens to. Helpers make the repeated pieces: bars, balance pills, reward
 * points and result panels. Panels are created from back to front, so the order of the calls
 * decides what covers what: battle information and controls, then the caller's additions, the
 * result panels, the balances, the reward's spray and last the cover. Most panels start hidden and
 * are complete by the time the function returns.
 */
#include "content/scenes/BattleUi.h"

#include "content/UiKit.h"
#include "shared/SceneNames.h"

#include <cmath>

namespace Content {

using namespace Ui;
using Platform::GameObject;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

const glm::vec4 kAlliesBlue{0.30f, 0.58f, 1.00f, 1.0f};
const glm::vec4 kEnemyRed{0.92f, 0.26f, 0.22f, 1.0f};
const glm::vec4 kHealthGreen{0.36f, 0.86f, 0.36f, 1.0f};
const glm::vec4 kEnemyCaption{1.00f, 0.62f, 0.58f, 1.0f};

// Returns the panel it was given, so a panel can be created, hidden and stored in one expression.
// Children can still be added to it afterwards.
GameObject& Hidden(GameObject& panel) {
    panel.SetActive(false);
    return panel;
}

Platform::UiSlider& Bar(Platform::Scene& scene, const std::string& name, GameObject& parent,
                        const Place& place, glm::vec4 color) {
    // A slider used as a display: it runs from 0 to 1, ignores the player's touch and starts full.
    // A bar that should start empty has to be reset by its caller, as the spell charge is.
    auto& bar = Slider(scene, name, parent, place, 0.0f, 1.0f, true);
    bar.interactable = false;
    bar.SetValue(1.0f);
    auto& fill = bar.gameObject().AddComponent<Platform::UiImage>();
    fill.color = color;
    return bar;
}

// A point whose transform follows its place on the screen, for the reward's coins.
GameObject& RewardPoint(Platform::Scene& scene, const std::string& name, GameObject& parent, glm::vec2 anchor,
                        glm::vec2 position) {
    // One unit in size, because only its position matters.
    GameObject& point = Box(scene, name, parent, {anchor, position, {1, 1}});
    point.GetComponent<Platform::UiRect>()->marksTransform = true;
    return point;
}

// A balance pill; `point` becomes the spot on its icon that the reward's coins fly to.
Platform::UiText& Balance(Platform::Scene& scene, GameObject& parent, const std::string& name, float x,
                          glm::vec4 color, const std::string& sprite, Platform::Handle<GameObject>& point) {
    // Places read as anchor, offset, size and pivot, with y growing downwards from the top. Here
    // the pivot {0, 0} makes x and 20 the pill's upper left corner instead of its centre.
    GameObject& pill = Box(scene, name + "Pill", parent, {{0, 0}, {x, 20}, {220, 64}, {0, 0}});
    Image(scene, name + "Back", pill, {{0.5f, 0.5f}, {0, 0}, {220, 64}}, Colors::PanelDark);
    auto& icon = Image(scene, name + "Icon", pill, {{0, 0.5f}, {34, 0}, {50, 50}}, color, sprite,
                       Platform::UiImage::Shape::Circle);
    // A child of the icon, anchored at its middle, so the coins' target follows if the pill or the
    // icon is moved.
    point = RewardPoint(scene, name + "Point", icon.gameObject(), {0.5f, 0.5f}, {0, 0});
    auto& text = Text(scene, name, pill, {{0, 0.5f}, {70, 0}, {140, 60}, {0, 0.5f}}, "0", 38.0f,
                      Platform::UiText::Align::Left);
    // Must stay on the text's own object: WireBattleManagers finds the tween by asking that object
    // for it.
    text.gameObject().AddComponent<Platform::PunchTween>().punch = {0.25f, 0.25f, 0.0f};
    return text;
}

// `count` points in a sunflower spiral around `centre` (offset from the screen's centre), so
// that a spray of any size stays a round cloud.
std::vector<Platform::Handle<GameObject>> SprayPoints(Platform::Scene& scene, const std::string& name,
                                                      GameObject& layer, glm::vec2 centre, int count) {
    // In radians, about 137.5 degrees. Turning by this angle from point to point keeps the points
    // from lining up in spokes.
    constexpr float kGoldenAngle = 2.39996323f;
    constexpr float kSpacing = 30.0f;
    std::vector<Platform::Handle<GameObject>> points;
    // A count of 0 returns an empty list.
    for (int k = 0; k < count; ++k) {
        // The square root makes the covered area grow in step with the number of points, so the
        // cloud is about as dense at its rim as in the middle. The half keeps point 0 off the
        // exact centre: the radii are about 21 for k = 0, 37 for k = 1 and 64 for k = 4.
        const float radius = kSpacing * std::sqrt(static_cast<float>(k) + 0.5f);
        const float angle = kGoldenAngle * static_cast<float>(k);
        // For example, point 1 around {-150, -10} lies 36.7 units out at 137.5 degrees, an offset
        // of about {-27, 25}, and ends up near {-177, 15}.
        const glm::vec2 at = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
        points.push_back(RewardPoint(scene, name + std::to_string(k), layer, {0.5f, 0.5f}, at));
    }
    return points;
}

// What the caller needs from a finished result panel. The scene owns the objects; these are plain
// pointers to them. The window is included so that one panel can get extra rows, as the victory
// panel does with its kills.
struct Result {
    GameObject* panel;
    GameObject* window;
    Platform::UiText* money;
    Platform::UiText* crystall;
    Platform::UiButton* claim;
};

// A result panel: its title, the reward it pays and the claim control.
Result ResultPanel(Platform::Scene& scene, GameObject& canvas, const std::string& name,
                   const std::string& title, glm::vec4 titleColor, const std::string& prefix) {
    GameObject& panel = Panel(scene, name, canvas, {0.0f, 0.0f, 0.0f, 0.45f});
    // Makes the dimmed backdrop take touches, so that a press beside the window does not reach the
    // battle controls beneath it.
    panel.GetComponent<Platform::UiImage>()->raycastTarget = true;
    GameObject& window = Box(scene, name + "Window", panel, {{0.5f, 0.5f}, {0, 10}, {600, 430}});
    Image(scene, name + "Back", window, {{0.5f, 0.5f}, {0, 0}, {600, 430}}, {0.16f, 0.20f, 0.30f, 1.0f});
    Text(scene, name + "Title", window, {{0.5f, 0.0f}, {0, 60}, {560, 90}}, title, 76.0f).color = titleColor;
    Text(scene, name + "RewardLabel", window, {{0.5f, 0.0f}, {0, 140}, {560, 44}}, "REWARD", 30.0f).color =
        Colors::Grey;
    // The reward row: two icons, each followed by its figure. The figures have their pivot on the
    // left edge, so they grow to the right: the money icon ends at -175 and its figure starts at
    // -165, the crystal icon ends at 65 and its figure starts at 75.
    Image(scene, prefix + "MoneyIcon", window, {{0.5f, 0.0f}, {-200, 200}, {50, 50}}, Colors::Gold, "coin",
          Platform::UiImage::Shape::Circle);
    auto& money =
        Text(scene, prefix + "RewardMoney", window, {{0.5f, 0.0f}, {-165, 200}, {150, 56}, {0, 0.5f}}, "0",
             44.0f, Platform::UiText::Align::Left);
    Image(scene, prefix + "CrystalIcon", window, {{0.5f, 0.0f}, {40, 200}, {50, 50}}, Colors::Crystal,
          "crystal", Platform::UiImage::Shape::Circle);
    auto& crystall =
        Text(scene, prefix + "RewardCrystall", window, {{0.5f, 0.0f}, {75, 200}, {150, 56}, {0, 0.5f}}, "0",
             44.0f, Platform::UiText::Align::Left);
    // Both result panels use the same object name for this button, so the returned pointer, not
    // the name, tells the two apart.
    auto& claim = Button(scene, Names::ClaimButton, window, {{0.5f, 1.0f}, {0, -75}, {340, 100}},
                         Colors::Green, "CLAIM", 46.0f);
    panel.SetActive(false);
    return {&panel, &window, &money, &crystall, &claim};
}

} // namespace

// Takes the reward only for the size of its two sprays. The callback lets a caller put its own
// elements on the canvas between the battle controls and the result panels.
BattleUiLayout LayOutBattleUi(Platform::Scene& scene, const SceneReward& reward,
                              const std::function<void(GameObject& canvas)>& overControls) {
    BattleUiLayout ui;
    GameObject& canvas = Canvas(scene);

    // Announced before the battle begins.
    ui.startScreen = Hidden(Panel(scene, "StartScreen", canvas));
    GameObject& banner = Box(scene, "StartBanner", *ui.startScreen, {{0.5f, 0.0f}, {0, 190}, {760, 170}});
    Image(scene, "StartBannerBack", banner, {{0.5f, 0.5f}, {0, 0}, {760, 170}}, Colors::PanelDark);
    ui.startTitle =
        Text(scene, "StartTitle", banner, {{0.5f, 0.5f}, {0, -28}, {740, 90}}, "TO BATTLE!", 84.0f);
    ui.startTitle->color = Colors::Gold;
    ui.startHint = Text(scene, "StartHint", banner, {{0.5f, 0.5f}, {0, 46}, {740, 44}},
                        "Defeat every enemy and keep your hero alive", 30.0f);

    // The strength of both sides and the army level between them.
    ui.battleScreen = Hidden(Panel(scene, "BattleScreen", canvas));
    GameObject& top = Box(scene, "SidesBar", *ui.battleScreen, {{0.5f, 0.0f}, {0, 48}, {1000, 70}});
    Image(scene, "SidesBack", top, {{0.5f, 0.5f}, {0, 0}, {1000, 70}}, Colors::PanelDark);
    // The bar is 1000 wide and mirrored about its middle: counter 10 to 90, allied bar 95 to 395,
    // level text 410 to 590, enemy bar 605 to 905, enemy counter 910 to 990. Widening one part
    // means shifting its neighbours on both sides.
    ui.alliesCounter = Text(scene, "AlliesCounter", top, {{0.0f, 0.5f}, {50, 0}, {80, 56}}, "0", 40.0f);
    ui.alliesCounter->color = kAlliesBlue;
    ui.alliesBar = Bar(scene, "AlliesBar", top, {{0.0f, 0.5f}, {95, 0}, {300, 34}, {0, 0.5f}}, kAlliesBlue);
    ui.armyLevel = Text(scene, "ArmyLevelText", top, {{0.5f, 0.5f}, {0, 0}, {180, 56}}, "1 lvl", 40.0f);
    ui.armyLevel->color = Colors::Gold;
    // Says whose level that is: the hero's own level reads the same way on the hero's box.
    GameObject& armyCaption =
        Image(scene, "ArmyCaptionTab", top, {{0.5f, 1.0f}, {0, 24}, {210, 36}}, Colors::PanelDark)
            .gameObject();
    Text(scene, "ArmyCaption", armyCaption, {{0.5f, 0.5f}, {0, 0}, {210, 36}}, "ENEMY ARMY", 22.0f).color =
        kEnemyCaption;
    // The handle is the tab, not the text in it, so switching the tab off takes the caption along.
    ui.armyCaption = armyCaption;
    ui.enemyBar = Bar(scene, "EnemyBar", top, {{1.0f, 0.5f}, {-95, 0}, {300, 34}, {1, 0.5f}}, kEnemyRed);
    ui.enemyCounter = Text(scene, "EnemyCounter", top, {{1.0f, 0.5f}, {-50, 0}, {80, 56}}, "0", 40.0f);
    ui.enemyCounter->color = kEnemyRed;

    // The hero's own: a captioned row with the hero's level, the health bar, and the kills.
    ui.playerScreen = Hidden(Panel(scene, "PlayerScreen", canvas));
    // Starts at y 110, below the balance pills, which share the left edge of the screen and end at
    // y 84.
    GameObject& heroBox =
        Box(scene, "HeroBox", *ui.playerScreen, {{0.0f, 0.0f}, {30, 110}, {420, 134}, {0, 0}});
    Image(scene, "HeroBack", heroBox, {{0.5f, 0.5f}, {0, 0}, {420, 134}}, Colors::PanelDark);
    Text(scene, "HeroCaption", heroBox, {{0.0f, 0.0f}, {20, 26}, {90, 34}, {0, 0.5f}}, "HERO", 24.0f,
         Platform::UiText::Align::Left)
        .color = Colors::Gold;
    Image(scene, "HealthIcon", heroBox, {{0.0f, 0.0f}, {36, 64}, {32, 32}}, Colors::White, "heart");
    auto& health = Bar(scene, Names::SliderHealth, heroBox, {{0.0f, 0.0f}, {62, 64}, {338, 30}, {0, 0.5f}},
                       kHealthGreen);
    // The bar's own label, so that the battle writes the level into it; it stands beside the
    // caption above the bar.
    Text(scene, "HeroLevelText", health.gameObject(), {{0.0f, 0.0f}, {38, -23}, {140, 34}, {0, 0.5f}},
         "1 lvl", 24.0f, Platform::UiText::Align::Left);
    Image(scene, "KillsIcon", heroBox, {{0.0f, 0.0f}, {36, 106}, {40, 40}}, Colors::White, "sword",
          Platform::UiImage::Shape::Circle);
    ui.playerKills = Text(scene, "KillsText", heroBox, {{0.0f, 0.0f}, {68, 106}, {200, 46}, {0, 0.5f}}, "0",
                          34.0f, Platform::UiText::Align::Left);

    // The hero's controls: the two sticks and the combat buttons.
    ui.leftJoystickScreen = Hidden(Panel(scene, "LeftJoystickScreen", canvas));
    // Anchored and pivoted at the lower left corner, so the stick's touch area fills the corner
    // without a gap.
    GameObject& move =
        Box(scene, Names::MoveJoystick, *ui.leftJoystickScreen, {{0.0f, 1.0f}, {0, 0}, {560, 420}, {0, 1}});
    ui.moveJoystick = move.AddComponent<Platform::Joystick>();
    ui.moveJoystick->handleRange = 0.3f;
    ui.rightJoystickScreen = Hidden(Panel(scene, "RightJoystickScreen", canvas));
    // The pivot is the area's lower right corner and the anchor the middle of the right edge, so
    // the area extends upwards from mid-screen and stays off the lower half, where the combat
    // buttons are anchored.
    GameObject& look =
        Box(scene, Names::CamJoystick, *ui.rightJoystickScreen, {{1.0f, 0.5f}, {0, 0}, {420, 300}, {1, 1}});
    ui.camJoystick = look.AddComponent<Platform::Joystick>();
    ui.camJoystick->handleRange = 0.4f;
    ui.controllScreen = Hidden(Panel(scene, "ControllScreen", canvas));
    auto& attack = Button(scene, Names::AttackButton, *ui.controllScreen,
                          {{1.0f, 1.0f}, {-130, -120}, {150, 150}}, Colors::Red, "");
    Image(scene, "AttackIcon", attack.gameObject(), {{0.5f, 0.5f}, {0, 0}, {90, 90}}, Colors::White, "sword");
    ui.attackButton = attack;
    // The block button rests at 2.11 times this size and shrinks while held.
    auto& block = Button(scene, Names::BlockButton, *ui.controllScreen, {{1.0f, 1.0f}, {-300, -85}, {55, 55}},
                         Colors::Blue, "");
    // 55 units times 2.11 gives a button about 116 wide at rest. The icon is its child and scales
    // with it, from 34 to about 72.
    block.transform().SetLocalScale(glm::vec3(2.11f));
    ui.blockButton = block;
    ui.blockIcon = Image(scene, "BlockIcon", block.gameObject(), {{0.5f, 0.5f}, {0, 0}, {34, 34}},
                         Colors::White, "shield");
    auto& spell = Button(scene, Names::SpellButton, *ui.controllScreen,
                         {{1.0f, 1.0f}, {-110, -290}, {115, 115}}, Colors::Crystal, "");
    ui.spellButton = spell;
    // The combat buttons sound through what the hero does: the swing, the shield, the spell.
    for (Platform::UiButton* combat : {&attack, &block, &spell})
        combat->clickSound.clear();
    ui.spellIcon = Image(scene, "SpellIcon", spell.gameObject(), {{0.5f, 0.5f}, {0, 0}, {70, 70}},
                         Colors::White, "spell");
    ui.spellCharge =
        Bar(scene, "SpellCharge", spell.gameObject(), {{0.5f, 1.0f}, {0, 22}, {120, 18}}, Colors::Crystal);
    // Between 0 and 1 whole steps would allow just empty and full; a charge has to show the
    // fractions in between.
    ui.spellCharge->wholeNumbers = false;
    // Bar starts its sliders full, while a battle begins with no charge.
    ui.spellCharge->SetValue(0.0f);

    // What the battle camera shows while the battle runs: where the hero is heading.
    ui.cameraCanvas = Hidden(Panel(scene, "CameraCanvas", canvas));
    Image(scene, "AimMark", *ui.cameraCanvas, {{0.5f, 0.5f}, {0, -40}, {18, 18}}, {1.0f, 1.0f, 1.0f, 0.6f},
          "", Platform::UiImage::Shape::Circle);

    // The callback may be left empty. Whatever it adds lies above the controls but below the
    // result panels, which are created next.
    if (overControls) overControls(canvas);

    // The battle's end.
    const Result win = ResultPanel(scene, canvas, "WinScreen", "VICTORY!", Colors::Gold, "Win");
    ui.winScreen = win.panel;
    ui.winClaim = win.claim;
    ui.winRewardMoney = win.money;
    ui.winRewardCrystall = win.crystall;
    // The kills fit between the reward row, which ends at y 228 in the window, and the claim
    // button, which starts at 305: at y 262 the label covers 242 to 282. The defeat panel has no
    // such row.
    Image(scene, "WinKillsIcon", *win.window, {{0.5f, 0.0f}, {-30, 262}, {36, 36}}, Colors::White, "sword",
          Platform::UiImage::Shape::Circle);
    ui.winKills = Text(scene, "WinKillsText", *win.window, {{0.5f, 0.0f}, {-5, 262}, {120, 40}, {0, 0.5f}},
                       "0", 32.0f, Platform::UiText::Align::Left);
    const Result lose = ResultPanel(scene, canvas, "LoseScreen", "DEFEAT", Colors::Red, "Lose");
    ui.loseScreen = lose.panel;
    ui.loseClaim = lose.claim;
    ui.loseRewardMoney = lose.money;
    ui.loseRewardCrystall = lose.crystall;

    // Over the result panels' backdrop.
    ui.moneyScreen = Hidden(Panel(scene, "MoneyScreen", canvas));
    // The pills are 220 wide and start at x 20 and 260, which leaves 20 units between them. Each
    // call also fills in the point its coins or crystals fly to.
    ui.moneyText = Balance(scene, *ui.moneyScreen, Names::MoneyText, 20, Colors::Gold, "coin", ui.moneyPoint);
    ui.crystalText = Balance(scene, *ui.moneyScreen, Names::CrystalText, 260, Colors::Crystal, "crystal",
                             ui.crystallPoint);

    // The reward's spray, over everything but the cover: coins around the money reward's
    // figure, crystals around the crystal one's.
    GameObject& spray = Panel(scene, "RewardSpray", canvas);
    // These centres follow from the result window: its middle is 10 below the screen's and it is
    // 430 high, so its top is at -205 and the reward row, 200 further down, at -5. Moving the
    // window or that row means moving both centres too.
    ui.coinPoints = SprayPoints(scene, "CoinPoint", spray, {-150, -10}, reward.CoinPoints());
    ui.crystallPoints = SprayPoints(scene, "CrystallPoint", spray, {110, -10}, reward.CrystallPoints());
    // Created last so that it covers the whole interface, result panels and spray included, while
    // a scene is loading.
    ui.cover = CoverImage(scene, canvas);
    return ui;
}

} // namespace Content
