/*
 * Assembles a hero from primitives and supplies the animation and stats that go with it.
 * BuildHeroModel picks a palette and a width, builds the body all heroes share, then hangs the
 * type's own gear on the joints returned in Rig. HeroFigureController makes the states for a
 * figure on display, and its clips find the joints by name, so a renamed node stops moving.
 * AddHeroStats is independent of both and copies an asset's numbers onto an object.
 */
#include "content/templates/HeroModel.h"

#include "content/Scenery.h"
#include "heroes/HeroStats.h"
#include "platform/scene/Transform.h"
#include "platform/view/HumanoidClips.h"
#include "platform/view/Rendering.h"
#include "shared/SceneNames.h"

#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;
using Quillnest::Cor::Helpers::HeroType;

namespace {

constexpr glm::vec4 kSkin{0.96f, 0.80f, 0.66f, 1.0f};
constexpr glm::vec4 kSteel{0.86f, 0.88f, 0.92f, 1.0f};
constexpr glm::vec4 kGold{1.00f, 0.78f, 0.22f, 1.0f};
constexpr glm::vec4 kDark{0.10f, 0.09f, 0.11f, 1.0f};
constexpr glm::vec4 kLeather{0.42f, 0.26f, 0.14f, 1.0f};

// The colours of one hero's body.
struct Palette {
    glm::vec4 torso, arms, legs, boots, trim;
};

Palette PaletteOf(HeroType type) {
    switch (type) {
    case HeroType::Kinght:
        return {{0.72f, 0.75f, 0.82f, 1}, {0.62f, 0.65f, 0.72f, 1}, {0.24f, 0.32f, 0.62f, 1}, kDark, kGold};
    case HeroType::Cosak:
        return {{0.78f, 0.14f, 0.16f, 1}, {0.70f, 0.12f, 0.14f, 1}, {0.16f, 0.22f, 0.50f, 1}, kDark, kGold};
    case HeroType::Ninja:
        return {{0.16f, 0.16f, 0.20f, 1},
                {0.13f, 0.13f, 0.17f, 1},
                {0.11f, 0.11f, 0.14f, 1},
                kDark,
                {0.85f, 0.12f, 0.14f, 1}};
    case HeroType::DragonKinght:
        return {{0.12f, 0.42f, 0.28f, 1}, {0.10f, 0.34f, 0.23f, 1}, {0.08f, 0.22f, 0.16f, 1}, kDark, kGold};
    }
    // Reached only by a value outside the four types; the colours are then all zero. With no
    // default case in the switch, a compiler can warn when a new type is left out.
    return {};
}

// Makes the two kinds of object a model needs: bare joints that clips turn, and meshes that hang
// from them. It owns nothing; the scene keeps the objects, and the builder must not outlive the
// scene it refers to.
class ModelBuilder {
public:
    ModelBuilder(Platform::Scene& scene) : scene_(scene) {}

    GameObject& Node(const std::string& name, GameObject& parent, glm::vec3 at) {
        GameObject& node = scene_.CreateObject(name, &parent);
        node.transform.SetLocalPosition(at);
        return node;
    }
    GameObject& Mesh(const std::string& name, GameObject& parent, Primitive mesh, glm::vec3 at,
                     glm::vec3 size, glm::vec4 color, glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject& object = MakeMesh(scene_, name, &parent, mesh, at, size, color).gameObject();
        // Set after creation, since MakeMesh takes no rotation; the default of zero angles leaves
        // the mesh upright.
        object.transform.SetLocalRotation(Platform::EulerToQuat(euler));
        return object;
    }

private:
    Platform::Scene& scene_;
};

// The parts of the rig that the looks below hang things on.
struct Rig {
    // Plain pointers to objects the scene owns. They have no values until BuildBody has filled
    // them, so the dressing functions must run after it.
    GameObject *turn, *body, *head, *handL, *handR;
};

// Builds the joint tree: Turn holds Rig, Rig holds Body and the legs, Body holds the head and the
// arms, and each arm ends in a hand. The width spreads the body sideways only, so all types keep
// the same joint heights.
Rig BuildBody(ModelBuilder& b, GameObject& root, const Palette& p, float width) {
    Rig rig;
    // A joint of its own above Rig, so that the display's slow turn and the scale of a larger hero
    // do not collide with what the clips do to Rig.
    rig.turn = &b.Node("Turn", root, {0, 0, 0});
    GameObject& pivot = b.Node("Rig", *rig.turn, {0, 0, 0});
    rig.body = &b.Node("Body", pivot, {0, 0.95f, 0});
    b.Mesh("Torso", *rig.body, Primitive::Capsule, {0, 0.34f, 0}, {0.56f * width, 0.36f, 0.38f}, p.torso);
    b.Mesh("Belt", *rig.body, Primitive::Cylinder, {0, 0.04f, 0}, {0.5f * width, 0.05f, 0.36f}, p.trim);
    rig.head = &b.Node("Head", *rig.body, {0, 0.72f, 0});
    b.Mesh("Neck", *rig.head, Primitive::Cylinder, {0, 0.02f, 0}, {0.14f, 0.06f, 0.14f}, kSkin);
    b.Mesh("Face", *rig.head, Primitive::Sphere, {0, 0.2f, 0}, glm::vec3(0.38f), kSkin);
    for (int side = 0; side < 2; ++side) {
        // ArmR carries the weapon on +x, ArmL the shield on -x, as the swing clips expect.
        const bool right = side == 0;
        // Scaled with the torso so the arms stay at its sides: a width of 0.9 puts the shoulders
        // at 0.324 instead of 0.36.
        const float x = (right ? 0.36f : -0.36f) * width;
        GameObject& arm = b.Node(right ? "ArmR" : "ArmL", *rig.body, {x, 0.58f, 0});
        b.Mesh(right ? "ShoulderR" : "ShoulderL", arm, Primitive::Sphere, {0, 0, 0}, glm::vec3(0.22f),
               p.arms);
        b.Mesh(right ? "SleeveR" : "SleeveL", arm, Primitive::Capsule, {0, -0.28f, 0}, {0.15f, 0.24f, 0.15f},
               p.arms);
        GameObject& hand = b.Node(right ? "HandR" : "HandL", arm, {0, -0.58f, 0});
        b.Mesh(right ? "FistR" : "FistL", hand, Primitive::Sphere, {0, 0, 0}, glm::vec3(0.14f), kSkin);
        (right ? rig.handR : rig.handL) = &hand;

        GameObject& leg =
            b.Node(right ? "LegR" : "LegL", pivot, {(right ? 0.14f : -0.14f) * width, 0.95f, 0});
        b.Mesh(right ? "ThighR" : "ThighL", leg, Primitive::Capsule, {0, -0.4f, 0}, {0.2f, 0.42f, 0.2f},
               p.legs);
        // The leg's joint is at 0.95, so the sole ends at 0.95 - 0.86 - 0.08 = 0.01, just above
        // the ground. The box is shifted forward by 0.05 to give the foot a toe.
        b.Mesh(right ? "BootR" : "BootL", leg, Primitive::Box, {0, -0.86f, 0.05f}, {0.2f, 0.16f, 0.3f},
               p.boots);
    }
    return rig;
}

// Great helm with a plume, long sword and a kite shield, a blue cape.
void DressKnight(ModelBuilder& b, const Rig& r, const Palette& p) {
    b.Mesh("Helm", *r.head, Primitive::Cylinder, {0, 0.23f, 0}, {0.41f, 0.17f, 0.41f}, kSteel);
    b.Mesh("HelmTop", *r.head, Primitive::Sphere, {0, 0.4f, 0}, {0.41f, 0.14f, 0.41f}, kSteel);
    b.Mesh("Visor", *r.head, Primitive::Box, {0, 0.25f, 0.2f}, {0.3f, 0.05f, 0.04f}, kDark);
    b.Mesh("Plume", *r.head, Primitive::Box, {0, 0.52f, -0.04f}, {0.07f, 0.16f, 0.32f},
           {0.9f, 0.15f, 0.15f, 1});
    b.Mesh("Cape", *r.body, Primitive::Box, {0, 0.26f, -0.21f}, {0.5f, 0.78f, 0.04f}, {0.2f, 0.3f, 0.85f, 1},
           {8, 0, 0});
    // Weapons lie along the hand's +z, so they point forward when the arm hangs. This blade runs
    // from 0.09 to 0.95, its near end hidden in the guard.
    b.Mesh("Blade", *r.handR, Primitive::Box, {0, 0, 0.52f}, {0.06f, 0.1f, 0.86f}, kSteel);
    b.Mesh("Guard", *r.handR, Primitive::Box, {0, 0, 0.08f}, {0.3f, 0.06f, 0.06f}, p.trim);
    // Held before the forearm, its face to the front and turned a little outward.
    GameObject& shield = b.Node("ShieldMount", *r.handL, {-0.04f, 0.12f, 0.14f});
    // Turning the mount once carries the shield and its cross along together, with the offsets of
    // all three still written as if it faced straight ahead.
    shield.transform.SetLocalRotation(Platform::EulerToQuat({0, -20, 0}));
    b.Mesh("Shield", shield, Primitive::Box, {0, 0, 0}, {0.44f, 0.62f, 0.07f}, {0.22f, 0.34f, 0.86f, 1});
    // The shield's face is at 0.035 and the cross reaches 0.05, so it stands out by 0.015 and does
    // not flicker in the same plane.
    b.Mesh("ShieldCross", shield, Primitive::Box, {0, 0.02f, 0.04f}, {0.08f, 0.44f, 0.02f}, p.trim);
    b.Mesh("ShieldBar", shield, Primitive::Box, {0, 0.1f, 0.04f}, {0.3f, 0.08f, 0.02f}, p.trim);
}

// Tall fur hat, moustache, sash, a curved sabre.
void DressCossack(ModelBuilder& b, const Rig& r, const Palette& p) {
    b.Mesh("FurHat", *r.head, Primitive::Cylinder, {0, 0.46f, 0}, {0.4f, 0.18f, 0.4f},
           {0.16f, 0.12f, 0.1f, 1});
    b.Mesh("HatTop", *r.head, Primitive::Cylinder, {0, 0.645f, 0}, {0.3f, 0.02f, 0.3f},
           {0.8f, 0.12f, 0.14f, 1});
    b.Mesh("Moustache", *r.head, Primitive::Box, {0, 0.13f, 0.18f}, {0.26f, 0.04f, 0.04f},
           {0.3f, 0.2f, 0.1f, 1});
    b.Mesh("Sash", *r.body, Primitive::Cylinder, {0, 0.12f, 0}, {0.56f, 0.06f, 0.4f}, p.trim);
    b.Mesh("SashTail", *r.body, Primitive::Box, {-0.18f, -0.06f, 0.17f}, {0.08f, 0.26f, 0.03f}, p.trim);
    b.Mesh("Coat", *r.body, Primitive::Cylinder, {0, -0.12f, 0}, {0.6f, 0.16f, 0.44f}, p.torso);
    b.Mesh("Hilt", *r.handR, Primitive::Box, {0, 0, 0.06f}, {0.05f, 0.05f, 0.2f}, p.trim);
    // Two straight boxes suggest the curve: a negative angle about x lifts the far end, 6 degrees
    // for the blade and 22 for the tip, which also sits higher.
    b.Mesh("Sabre", *r.handR, Primitive::Box, {0, 0.02f, 0.46f}, {0.04f, 0.09f, 0.66f}, kSteel, {-6, 0, 0});
    b.Mesh("SabreTip", *r.handR, Primitive::Box, {0, 0.12f, 0.86f}, {0.04f, 0.08f, 0.24f}, kSteel,
           {-22, 0, 0});
}

// Mask and headband with tails, a katana in hand and another on the back.
void DressNinja(ModelBuilder& b, const Rig& r, const Palette& p) {
    b.Mesh("Hood", *r.head, Primitive::Sphere, {0, 0.2f, 0}, glm::vec3(0.42f), p.torso);
    // Reaches to 0.22 in front, just past the hood's radius of 0.21, so a strip of skin shows
    // through the hood that covers the face.
    b.Mesh("EyeSlit", *r.head, Primitive::Box, {0, 0.24f, 0.19f}, {0.24f, 0.06f, 0.06f}, kSkin);
    b.Mesh("Headband", *r.head, Primitive::Cylinder, {0, 0.33f, 0}, {0.43f, 0.03f, 0.43f}, p.trim);
    b.Mesh("BandTailL", *r.head, Primitive::Box, {-0.05f, 0.28f, -0.26f}, {0.05f, 0.03f, 0.2f}, p.trim,
           {30, -20, 0});
    b.Mesh("BandTailR", *r.head, Primitive::Box, {0.05f, 0.26f, -0.26f}, {0.05f, 0.03f, 0.2f}, p.trim,
           {40, 20, 0});
    b.Mesh("Sheath", *r.body, Primitive::Box, {0, 0.4f, -0.24f}, {0.06f, 0.06f, 0.9f}, kDark, {-55, 0, 35});
    b.Mesh("Katana", *r.handR, Primitive::Box, {0, 0, 0.56f}, {0.035f, 0.07f, 0.9f}, kSteel);
    // Turned by 90 degrees so that the disc lies across the blade instead of along it.
    b.Mesh("Tsuba", *r.handR, Primitive::Cylinder, {0, 0, 0.1f}, {0.14f, 0.015f, 0.14f}, p.trim, {90, 0, 0});
    b.Mesh("Grip", *r.handR, Primitive::Box, {0, 0, -0.02f}, {0.045f, 0.045f, 0.2f}, p.trim);
}

// Horned helm, shoulder spikes, wings, a two-handed axe.
void DressDragonKnight(ModelBuilder& b, const Rig& r, const Palette& p) {
    b.Mesh("Helm", *r.head, Primitive::Sphere, {0, 0.26f, 0}, {0.44f, 0.42f, 0.44f}, p.torso);
    b.Mesh("Visor", *r.head, Primitive::Box, {0, 0.22f, 0.2f}, {0.28f, 0.06f, 0.05f},
           {0.95f, 0.45f, 0.1f, 1});
    // Left and right pieces mirror each other by flipping both the x offset and the sideways
    // angles. A positive angle about z leans the left horn outward; the same sign on the right
    // would lean that one inward.
    b.Mesh("HornL", *r.head, Primitive::Box, {-0.24f, 0.44f, 0}, {0.06f, 0.32f, 0.07f},
           {0.95f, 0.9f, 0.75f, 1}, {0, 0, 35});
    b.Mesh("HornR", *r.head, Primitive::Box, {0.24f, 0.44f, 0}, {0.06f, 0.32f, 0.07f},
           {0.95f, 0.9f, 0.75f, 1}, {0, 0, -35});
    b.Mesh("SpikeL", *r.body, Primitive::Box, {-0.36f, 0.66f, 0}, {0.08f, 0.22f, 0.08f}, p.trim, {0, 0, 30});
    b.Mesh("SpikeR", *r.body, Primitive::Box, {0.36f, 0.66f, 0}, {0.08f, 0.22f, 0.08f}, p.trim, {0, 0, -30});
    const glm::vec4 wing{0.55f, 0.10f, 0.12f, 1};
    b.Mesh("WingL", *r.body, Primitive::Box, {-0.34f, 0.5f, -0.28f}, {0.62f, 0.5f, 0.03f}, wing, {0, 25, 20});
    b.Mesh("WingR", *r.body, Primitive::Box, {0.34f, 0.5f, -0.28f}, {0.62f, 0.5f, 0.03f}, wing,
           {0, -25, -20});
    b.Mesh("Haft", *r.handR, Primitive::Cylinder, {0, 0, 0.35f}, {0.05f, 0.6f, 0.05f}, kLeather, {90, 0, 0});
    b.Mesh("AxeHead", *r.handR, Primitive::Box, {0, 0.16f, 0.86f}, {0.05f, 0.4f, 0.26f},
           {0.5f, 0.52f, 0.58f, 1});
    // Centred on the front of the axe head, 0.86 + 0.13 = 0.99, so half of the bright edge sticks
    // out.
    b.Mesh("AxeEdge", *r.handR, Primitive::Box, {0, 0.16f, 0.99f}, {0.06f, 0.44f, 0.04f}, kSteel);
}

// The same clip over `times` as many seconds, its keys repeated `times` times.
Platform::ProceduralClip Repeat(const Platform::ProceduralClip& clip, int times) {
    // Key times are fractions of the clip, so the keys are squeezed while the duration grows and
    // the motion keeps its speed. Each track needs a key at 1.0 that matches its start, as the
    // later rounds drop their first key. With zero rounds the result would have no keys and no
    // duration.
    Platform::ProceduralClip out;
    out.duration = clip.duration * static_cast<float>(times);
    out.loop = clip.loop;
    for (const Platform::ClipTrack& track : clip.tracks) {
        // The reference stays valid for this round of the loop because no other track is added
        // until the next one.
        Platform::ClipTrack& repeated = out.tracks.emplace_back();
        repeated.part = track.part;
        repeated.channel = track.channel;
        for (int i = 0; i < times; ++i)
            for (Platform::Keyframe key : track.keys) {
                if (i > 0 && key.time == 0.0f) continue; // the previous round's last key stands there
                // Works on a copy of the key. With four rounds, a key at 0.5 in the third lands at
                // (0.5 + 2) / 4 = 0.625. The first round's key at 1.0 lands at 0.25, which is also
                // where the second round's key at 0 would fall.
                key.time = (key.time + static_cast<float>(i)) / static_cast<float>(times);
                repeated.keys.push_back(key);
            }
    }
    return out;
}

} // namespace

// Returns the Turn joint, so a caller can turn or place the whole figure without touching the
// parts that clips pose.
GameObject& BuildHeroModel(Platform::Scene& scene, GameObject& root, HeroType type) {
    ModelBuilder b(scene);
    const Palette palette = PaletteOf(type);
    const float width = type == HeroType::Ninja ? 0.9f : type == HeroType::DragonKinght ? 1.1f : 1.0f;
    const Rig rig = BuildBody(b, root, palette, width);
    // Scales body and gear together about the ground point, so the feet stay down while the figure
    // grows by 8 percent.
    if (type == HeroType::DragonKinght) rig.turn->transform.SetLocalScale(glm::vec3(1.08f));
    switch (type) {
    case HeroType::Kinght:
        DressKnight(b, rig, palette);
        break;
    case HeroType::Cosak:
        DressCossack(b, rig, palette);
        break;
    case HeroType::Ninja:
        DressNinja(b, rig, palette);
        break;
    case HeroType::DragonKinght:
        DressDragonKnight(b, rig, palette);
        break;
    }
    return *rig.turn;
}

// Builds a new controller on each call, because the height is worked into the keys of the Run clip
// and figures may stand at different heights.
std::shared_ptr<const Platform::AnimatorController> HeroFigureController(float standHeight) {
    namespace Clips = Platform::Clips;
    const Clips::HumanoidRig rig;
    auto controller = std::make_shared<Platform::AnimatorController>();

    // A slow turn to either side and back on the display, breathing four times meanwhile; the
    // front stays in view.
    Platform::ProceduralClip display = Repeat(Clips::Idle(rig, 2.4f), 4);
    // Added after the repetition, so it spans the whole clip: one turn from 40 degrees to -40 and
    // back while the idle motion plays four times. Added before it, the figure would turn four
    // times as often.
    display.Rotate("Turn", {{0.0f, {0, 40, 0}}, {0.5f, {0, -40, 0}}, {1.0f, {0, 40, 0}}});
    controller->AddState("Display", display);
    controller->AddState("Stand", Clips::Idle(rig, 2.4f));
    controller->AddState("Unlock", Clips::ArmsUp(rig, 0.8f));
    // Off the column's top as the first stride starts.
    Platform::ProceduralClip run = Clips::Run(rig, 0.5f);
    // The figure's root stays at the height of the column, so the lowering is done in the clip:
    // with a height of 1.2, a key at 0.05 becomes -1.15. The keys all move by the same amount,
    // which keeps the bounce of the stride, and the blend into Run spreads the drop over a moment.
    for (Platform::ClipTrack& track : run.tracks)
        if (track.part == rig.root && track.channel == Platform::ClipChannel::Position)
            for (Platform::Keyframe& key : track.keys)
                key.value.y -= standHeight;
    controller->AddState("Run", run).Final();

    const std::string runTrigger = Quillnest::Cor::SceneNames::RunTrigger;
    // Leaves any state, so a run can start in the middle of an unlock; Run being final, the figure
    // does not return to the display afterwards.
    controller->AddTransition("", "Run").OnTrigger(runTrigger).Blend(0.25f);
    controller->AddTransition("Display", "Unlock").OnTrigger(kFigureUnlockTrigger).Blend(0.2f);
    controller->AddTransition("Stand", "Unlock").OnTrigger(kFigureUnlockTrigger).Blend(0.2f);
    // Exit time counts in lengths of the clip, so the cheer plays three times. It leads to Display
    // even if it began in Stand; with the display bool off, the next transition then moves the
    // figure on to Stand.
    controller->AddTransition("Unlock", "Display").ExitTime(3.0f).Blend(0.3f);
    controller->AddTransition("Display", "Stand").WhenFalse(kFigureDisplayBool).Blend(0.3f);
    controller->AddTransition("Stand", "Display").WhenTrue(kFigureDisplayBool).Blend(0.3f);
    return controller;
}

// Copies the values, so later changes to the stats do not reach the asset. Progress within the
// level starts at zero, as it does not come from the asset. The level is a whole number there and
// a float here, hence the cast.
Quillnest::Cor::Player::HeroStats& AddHeroStats(Platform::GameObject& object, const HeroAsset& hero) {
    auto& stats = object.AddComponent<Quillnest::Cor::Player::HeroStats>();
    stats.idHero = hero.idHero;
    stats._heroType = hero.heroType;
    stats._heroLvl = static_cast<float>(hero.level);
    stats._heroSpellAmmount = hero.spell;
    stats._heroHealthAmmount = hero.health;
    stats._heroPower = hero.power;
    stats._heroLvlProgress = 0;
    return stats;
}

} // namespace Content
