/*
 * Builds keyframed clips for a humanoid rig, with angles in degrees and key times normalized to
 * 0..1. The functions start from `Make`, then add tracks for the parts they move, addressed by the
 * names in the rig. Looping clips end on the values they begin with, so they wrap without a jump.
 * One-shot clips start from zero offsets and either return to them or end in a pose to be held.
 * Left and right limbs mirror each other by the sign of their Z angles.
 */
#include "platform/view/HumanoidClips.h"

#include <algorithm>

namespace Platform::Clips {

namespace {
// Keys that name neither mode ease in and out, as Smooth is the default of `Keyframe`.
constexpr Interpolation kLinear = Interpolation::Linear;
constexpr Interpolation kSmooth = Interpolation::Smooth;

ProceduralClip Make(float duration, bool loop) {
    ProceduralClip clip;
    // The floor also keeps `Swing` from dividing by zero when it normalizes its times.
    clip.duration = std::max(duration, 0.01f);
    clip.loop = loop;
    return clip;
}
} // namespace

ProceduralClip Idle(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, true);
    clip.Rotate(rig.body, {{0.0f, {0, 0, 0}}, {0.5f, {2, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.head, {{0.0f, {0, 0, 0}}, {0.25f, {0, 6, 0}}, {0.75f, {0, -6, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {0, 0, -4}}, {0.5f, {-3, 0, -7}}, {1.0f, {0, 0, -4}}});
    clip.Rotate(rig.armR, {{0.0f, {0, 0, 4}}, {0.5f, {-3, 0, 7}}, {1.0f, {0, 0, 4}}});
    return clip;
}

ProceduralClip Run(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, true);
    // Legs run half a cycle apart, and each arm opposes the leg on its side: at time 0 the left
    // leg is back at 35 while the left arm is forward at -30.
    clip.Rotate(rig.legL, {{0.0f, {35, 0, 0}}, {0.5f, {-35, 0, 0}}, {1.0f, {35, 0, 0}}});
    clip.Rotate(rig.legR, {{0.0f, {-35, 0, 0}}, {0.5f, {35, 0, 0}}, {1.0f, {-35, 0, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {-30, 0, -6}}, {0.5f, {30, 0, -6}}, {1.0f, {-30, 0, -6}}});
    clip.Rotate(rig.armR, {{0.0f, {30, 0, 6}}, {0.5f, {-30, 0, 6}}, {1.0f, {30, 0, 6}}});
    clip.Rotate(rig.body, {{0.0f, {10, 0, 0}},
                           {0.25f, {13, 0, 0}},
                           {0.5f, {10, 0, 0}},
                           {0.75f, {13, 0, 0}},
                           {1.0f, {10, 0, 0}}});
    // Two rises in a cycle, one for each step: the figure is highest as the legs pass each other
    // and lowest when they are furthest apart.
    clip.Move(rig.root, {{0.0f, {0, 0, 0}},
                         {0.25f, {0, 0.06f, 0}},
                         {0.5f, {0, 0, 0}},
                         {0.75f, {0, 0.06f, 0}},
                         {1.0f, {0, 0, 0}}});
    return clip;
}

// Turns seconds and degrees into five keys: rest, wind-up end, hit, strike end, rest. The torso
// carries the arm, so their turns add up.
ProceduralClip Swing(const SwingSettings& swing, const HumanoidRig& rig) {
    ProceduralClip clip = Make(swing.duration, false);
    const float d = clip.duration;
    // Normalized times: the strike is centred on the hit and leaves room to wind up and recover.
    const float hit = std::clamp(swing.hitTime / d, 0.1f, 0.9f);
    // The 0.8 limits keep at least a fifth of the time on either side of the hit for wind-up and
    // recovery, so the keys stay in order even for a long `strikeTime`. With the default settings
    // `hit` is 0.5 and `half` is 0.1125, so the strike runs from 0.3875 to 0.6125.
    const float half = std::min({0.5f * swing.strikeTime / d, 0.8f * hit, 0.8f * (1.0f - hit)});
    const float start = hit - half, end = hit + half;

    // For the default arc of 140 the torso's share is capped at 20, which leaves the arm 70 - 20 =
    // 50 to either side of the centre.
    const float twist = std::min(20.0f, 0.15f * swing.arc); // the torso turns with the strike
    const float sweep = 0.5f * swing.arc - twist;           // the arm's own half arc
    glm::vec3 armStart, armHit, armEnd, bodyStart, bodyEnd;
    switch (swing.path) {
    case SwingPath::Forehand:
    case SwingPath::Backhand: {
        // Flips the yaw of both arm and torso, so the two level swings share one set of keys.
        const float side = swing.path == SwingPath::Forehand ? 1.0f : -1.0f;
        armStart = {-105, side * sweep, 0};
        armHit = {-90, 0, 0};
        armEnd = {-75, -side * sweep, 0};
        bodyStart = {0, side * twist, 0};
        bodyEnd = {6, -side * twist, 0};
        break;
    }
    case SwingPath::Overhead:
        // Pitch alone: above the head down to below the horizontal, the torso bowing.
        armStart = {-90 - sweep, 0, 0};
        armHit = {-90, 0, 0};
        armEnd = {-90 + sweep, 0, 0};
        bodyStart = {-twist * 0.5f, 0, 0};
        bodyEnd = {twist, 0, 0};
        break;
    }
    // Linear keys through the strike hold its pace even; easing would bring the arm to a stop at
    // the moment of the hit.
    clip.Rotate(rig.armR, {{0.0f, {0, 0, 0}},
                           {start, armStart, kSmooth},
                           {hit, armHit, kLinear},
                           {end, armEnd, kLinear},
                           {1.0f, {0, 0, 0}, kSmooth}});
    clip.Rotate(rig.body, {{0.0f, {0, 0, 0}},
                           {start, bodyStart, kSmooth},
                           {hit, glm::mix(bodyStart, bodyEnd, 0.5f), kLinear},
                           {end, bodyEnd, kLinear},
                           {1.0f, {0, 0, 0}, kSmooth}});
    // Draws back slightly in the wind-up, then stays forward from the hit until the strike ends.
    clip.Move(rig.body, {{0.0f, {0, 0, 0}},
                         {start, {0, 0, -0.03f}, kSmooth},
                         {hit, {0, 0, swing.lunge}, kLinear},
                         {end, {0, 0, swing.lunge}, kLinear},
                         {1.0f, {0, 0, 0}, kSmooth}});
    // The shield arm draws in out of the way.
    clip.Rotate(rig.armL, {{0.0f, {0, 0, 0}}, {hit, {-35, 20, 0}}, {1.0f, {0, 0, 0}}});
    // Shares the time of the `start` key, so changing the timing moves both: 0.3875 of 0.8 s is
    // 0.31 s.
    if (!swing.strikeEvent.empty()) clip.Event(start, swing.strikeEvent);
    return clip;
}

ProceduralClip Guard(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, false);
    // The last key isn't rest: sampling past it keeps returning the raised arm.
    clip.Rotate(rig.armL, {{0.0f, {0, 0, 0}}, {1.0f, {-75, 25, 0}}});
    clip.Rotate(rig.body, {{0.0f, {0, 0, 0}}, {1.0f, {6, -8, 0}}});
    clip.Move(rig.root, {{0.0f, {0, 0, 0}}, {1.0f, {0, -0.04f, 0}}});
    return clip;
}

ProceduralClip Flinch(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, false);
    // The jolt peaks a quarter of the way in, 0.1 s at the default length, and the rest is a
    // slower recovery. Negative X tips the torso backward.
    clip.Rotate(rig.body, {{0.0f, {0, 0, 0}}, {0.25f, {-18, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.head, {{0.0f, {0, 0, 0}}, {0.25f, {-14, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {0, 0, 0}}, {0.25f, {-15, 0, -22}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.armR, {{0.0f, {0, 0, 0}}, {0.25f, {-15, 0, 22}}, {1.0f, {0, 0, 0}}});
    clip.Move(rig.root, {{0.0f, {0, 0, 0}}, {0.25f, {0, 0, -0.06f}}, {1.0f, {0, 0, 0}}});
    return clip;
}

ProceduralClip FallOver(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, false);
    // Tips back over the heels, gathering speed, with a small bounce on landing.
    clip.Rotate(rig.root, {{0.0f, {0, 0, 0}},
                           {0.2f, {-8, 0, 0}},
                           {0.7f, {-90, 0, 0}, kLinear},
                           {0.82f, {-82, 0, 0}},
                           {1.0f, {-90, 0, 0}}});
    // The root pivots at ground level, so lying flat needs a lift to keep the back from sinking
    // in.
    clip.Move(rig.root, {{0.0f, {0, 0, 0}}, {0.7f, {0, 0.12f, 0}}, {1.0f, {0, 0.12f, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {0, 0, 0}}, {0.6f, {-40, 0, -60}}, {1.0f, {-20, 0, -70}}});
    clip.Rotate(rig.armR, {{0.0f, {0, 0, 0}}, {0.6f, {-40, 0, 60}}, {1.0f, {-20, 0, 70}}});
    // Only the left leg is keyed; the right keeps its rest pose, which makes the fall uneven.
    clip.Rotate(rig.legL, {{0.0f, {0, 0, 0}}, {0.7f, {-20, 0, -8}}, {1.0f, {-10, 0, -8}}});
    clip.Rotate(rig.head, {{0.0f, {0, 0, 0}}, {0.7f, {20, 0, 0}}, {1.0f, {-10, 25, 0}}});
    return clip;
}

ProceduralClip Recoil(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, false);
    // Rights itself in two stages, most of the way by 0.6 and the remainder more gently.
    clip.Rotate(rig.root, {{0.0f, {0, 0, 0}}, {0.2f, {-30, 0, 0}}, {0.6f, {-10, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {0, 0, 0}}, {0.2f, {-120, 0, -30}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.armR, {{0.0f, {0, 0, 0}}, {0.2f, {-120, 0, 30}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.legL, {{0.0f, {0, 0, 0}}, {0.2f, {-30, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(rig.legR, {{0.0f, {0, 0, 0}}, {0.2f, {-10, 0, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

ProceduralClip ArmsUp(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, true);
    clip.Rotate(rig.armL, {{0.0f, {-170, 0, -15}}, {0.5f, {-160, 0, -35}}, {1.0f, {-170, 0, -15}}});
    clip.Rotate(rig.armR, {{0.0f, {-170, 0, 15}}, {0.5f, {-160, 0, 35}}, {1.0f, {-170, 0, 15}}});
    clip.Rotate(rig.head, {{0.0f, {-10, 0, 0}}, {0.5f, {-18, 0, 0}}, {1.0f, {-10, 0, 0}}});
    // The hop fills the first half of the cycle; the second half is spent on the ground.
    clip.Move(rig.root, {{0.0f, {0, 0, 0}}, {0.25f, {0, 0.18f, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

ProceduralClip Dangle(const HumanoidRig& rig, float duration) {
    ProceduralClip clip = Make(duration, true);
    // The legs swing in opposite phase while the torso rolls from side to side.
    clip.Rotate(rig.legL, {{0.0f, {-15, 0, 0}}, {0.5f, {15, 0, 0}}, {1.0f, {-15, 0, 0}}});
    clip.Rotate(rig.legR, {{0.0f, {15, 0, 0}}, {0.5f, {-15, 0, 0}}, {1.0f, {15, 0, 0}}});
    clip.Rotate(rig.armL, {{0.0f, {-20, 0, -40}}, {0.5f, {-10, 0, -55}}, {1.0f, {-20, 0, -40}}});
    clip.Rotate(rig.armR, {{0.0f, {-20, 0, 40}}, {0.5f, {-10, 0, 55}}, {1.0f, {-20, 0, 40}}});
    clip.Rotate(rig.body, {{0.0f, {0, 0, -4}}, {0.5f, {0, 0, 4}}, {1.0f, {0, 0, -4}}});
    return clip;
}

} // namespace Platform::Clips
