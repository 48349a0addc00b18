#include "content/scenes/TutorialScene.h"

#include "battle/BattleController.h"
#include "battle/HeathUnit.h"
#include "content/UiKit.h"
#include "content/templates/BloodSplash.h"
#include "content/templates/Dummy.h"
#include "content/templates/Heroes.h"
#include "hero/PlayerFight.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialPart.h"

#include <cmath>
#include <string>

namespace Content {

using namespace Ui;
using Platform::GameObject;
namespace Cor = Quillnest::Cor;

namespace {

// The dummy stands before the hero's place, a little to the right, so that the hero does not
// hide it from the camera behind.
const glm::vec3 kDummyOffset{1.1f, 0.0f, 4.5f};

// A hand that nods toward what it points at.
class PointingHand final : public Platform::Component {
public:
    float reach = 14.0f; // reference units
    float period = 0.9f; // seconds

    void Start() override {
        if (auto* rect = GetComponent<Platform::UiRect>()) rest_ = rect->position;
    }
    void Update() override {
        auto* rect = GetComponent<Platform::UiRect>();
        if (!rect) return;
        const float phase = static_cast<float>(time().time) * 6.2831853f / period;
        rect->position = rest_ + glm::vec2(0.0f, reach * (0.5f + 0.5f * std::sin(phase)));
    }

private:
    glm::vec2 rest_{0.0f};
};

// Where each lesson's hand points, fingertip first: the left stick's area, the right stick's,
// the attack, block and spell buttons (see the battle's controls). The last lesson has none.
struct HandPlace {
    glm::vec2 anchor, position;
};
const HandPlace kHands[] = {
    {{0.0f, 1.0f}, {240, -230}}, {{1.0f, 0.5f}, {-200, -150}}, {{1.0f, 1.0f}, {-122, -112}},
    {{1.0f, 1.0f}, {-292, -82}}, {{1.0f, 1.0f}, {-102, -282}},
};

std::vector<LessonLayout> LayOutLessons(Platform::Scene& scene, GameObject& canvas) {
    std::vector<LessonLayout> lessons;
    for (size_t i = 0; i < TutorialAsset::kParts; ++i) {
        const std::string n = std::to_string(i);
        LessonLayout lesson;
        GameObject& panel = Panel(scene, "TutorialPart" + n, canvas);
        lesson.panel = panel;
        // Grown to 0.6 of its height when open: 820 by 150 under the sides' bar.
        lesson.background =
            Image(scene, "TutorialBack" + n, panel, {{0.5f, 0.0f}, {0, 118}, {820, 250}, {0.5f, 0.0f}},
                  {0.10f, 0.12f, 0.22f, 0.92f})
                .gameObject();
        lesson.text = Text(scene, "TutorialText" + n, panel,
                           {{0.5f, 0.0f}, {0, 123}, {790, 140}, {0.5f, 0.0f}}, "", 34.0f);
        if (i < std::size(kHands)) {
            auto& hand =
                Image(scene, "TutorialHand" + n, panel,
                      {kHands[i].anchor, kHands[i].position, {84, 84}, {0.38f, 0.0f}}, Colors::White, "hand");
            hand.gameObject().AddComponent<PointingHand>();
            hand.gameObject().SetActive(false);
            lesson.hand = hand.gameObject();
        }
        panel.SetActive(false);
        lessons.push_back(lesson);
    }
    return lessons;
}

} // namespace

TutorialLayout LayOutTutorialScene(Platform::Scene& scene, const Assets& assets) {
    TutorialLayout layout;
    BattleLayout& battle = layout.battle;
    LayOutArena(scene, assets, battle);
    battle.ui = LayOutBattleUi(scene, assets.rewards.tutorialBattle,
                               [&](GameObject& canvas) { layout.lessons = LayOutLessons(scene, canvas); });
    battle.managers = scene.CreateObject("Managers");
    const BattleUiLayout& ui = battle.ui;
    ui.startTitle->text = "TRAINING";
    ui.startHint->text = "Learn to fight, then beat the dummy";
    ui.armyLevel->text = "TRAINING";
    ui.armyCaption->SetActive(false); // a dummy, not an army
    // No health bar and no kills in training: the hero's box and the victory's kill count stay
    // hidden (their panels still switch).
    ui.playerKills->gameObject().parent()->SetActive(false);
    GameObject& winKills = ui.winKills->gameObject();
    winKills.SetActive(false);
    if (GameObject* icon = winKills.parent()->FindChild("WinKillsIcon")) icon->SetActive(false);
    // Revealed one by one by the tutorial.
    for (GameObject* control :
         {&ui.moveJoystick->gameObject(), &ui.camJoystick->gameObject(), &ui.attackButton->gameObject(),
          &ui.blockButton->gameObject(), &ui.spellButton->gameObject()})
        control->SetActive(false);

    // The hero a first launch fights with stands in the scene; the dummy waits before it.
    const glm::vec3 place = battle.heroSpawn->transform.position();
    const auto heroes = HeroTemplates(assets, BloodSplash());
    layout.hero = scene.Instantiate(heroes[static_cast<size_t>(assets.heroes.selectedHero)], place,
                                    glm::quat(1, 0, 0, 0));
    layout.dummy = scene.Instantiate(DummyTemplate(assets.tutorial.dummyHealth), place + kDummyOffset,
                                     Platform::EulerToQuat({0.0f, 180.0f, 0.0f}));
    return layout;
}

void WireTutorialScene(const TutorialLayout& layout, const Assets& assets) {
    const BattleUiLayout& ui = layout.battle.ui;
    WireBattleManagers(layout.battle, assets, assets.rewards.tutorialBattle, true);
    auto* fight = layout.hero->GetComponent<Cor::Player::PlayerFight>();
    fight->isTutorial = true;
    WireHeroControls(layout.battle, assets);

    auto& tutorial = layout.battle.managers->AddComponent<Cor::TutorialController>();
    for (size_t i = 0; i < layout.lessons.size(); ++i) {
        const LessonLayout& lesson = layout.lessons[i];
        auto& part = lesson.panel->AddComponent<Cor::TutorialPart>();
        part.paryBG = lesson.background;
        part.hand = lesson.hand;
        part.textPart = lesson.text;
        part.partContent = assets.tutorial.parts[i];
        tutorial.partsTutorial.push_back(lesson.panel);
    }
    tutorial.jL = ui.moveJoystick;
    tutorial.jR = ui.camJoystick;
    tutorial.attackButton = ui.attackButton->gameObject();
    tutorial.spellButton = ui.spellButton->gameObject();
    tutorial.shiedlButton = ui.blockButton->gameObject();
    tutorial.playerFight = fight;
    tutorial.unit = layout.dummy->GetComponent<Cor::Units::HeathUnit>();
}

void BuildTutorialScene(Platform::Scene& scene, const Assets& assets) {
    WireTutorialScene(LayOutTutorialScene(scene, assets), assets);
}

} // namespace Content
