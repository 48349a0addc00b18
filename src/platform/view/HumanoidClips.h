#pragma once
// Ready procedural clips for a humanoid figure built from primitives. They are poses over
// a named rig; which state plays which clip, and their timings, are the templates' choice.
//
// The rig faces +Z with +Y up. Each part's transform is its pivot, and the visible meshes
// hang below it as children:
//   root        the whole figure, pivot on the ground between the feet (falls over, hops)
//   body        the torso, pivot at the hips; head and arms are its children
//   head        pivot at the neck
//   armL, armR  pivot at the shoulder, the arm hanging along -Y; a held weapon or shield is a
//               child of the arm at the hand
//   legL, legR  pivot at the hip, the leg hanging along -Y
// Arms and legs turn about X to swing forward (negative) and back (positive).

#include "platform/view/ProceduralClip.h"

#include <string>

namespace Platform::Clips {

struct HumanoidRig {
    std::string root = "Rig";
    std::string body = "Body";
    std::string head = "Head";
    std::string armL = "ArmL", armR = "ArmR";
    std::string legL = "LegL", legR = "LegR";
};

enum class SwingPath {
    Forehand, // the weapon arm sweeps level across the front, from its own side over
    Backhand, // the same, back the other way
    Overhead, // the weapon arm chops down through the front, from above the head
};

// A swing of the right arm. The arm points straight ahead at `hitTime`, in the middle of a
// strike that crosses `arc` degrees (the torso's turn included) at an even pace in
// `strikeTime`; before it the arm winds up, after it the figure recovers to rest.
struct SwingSettings {
    SwingPath path = SwingPath::Forehand;
    float arc = 140.0f;       // degrees
    float duration = 0.8f;    // seconds
    float hitTime = 0.4f;     // seconds
    float strikeTime = 0.18f; // seconds
    float lunge = 0.1f;       // metres the torso moves forward at the strike
    std::string strikeEvent;  // fired as the strike starts; empty: none
};

ProceduralClip Idle(const HumanoidRig& rig = {}, float duration = 2.4f);       // loops: breathing sway
ProceduralClip Run(const HumanoidRig& rig = {}, float duration = 0.6f);        // loops: one stride pair
ProceduralClip Swing(const SwingSettings& swing, const HumanoidRig& rig = {}); // once
ProceduralClip Guard(const HumanoidRig& rig = {}, float duration = 0.2f);  // once, held: left arm up in front
ProceduralClip Flinch(const HumanoidRig& rig = {}, float duration = 0.4f); // once: a hit taken
ProceduralClip FallOver(const HumanoidRig& rig = {}, float duration = 1.1f); // once, held: lies on its back
ProceduralClip Recoil(const HumanoidRig& rig = {}, float duration = 0.7f);   // once: knocked back
ProceduralClip ArmsUp(const HumanoidRig& rig = {}, float duration = 0.9f);   // loops: cheering hops
ProceduralClip Dangle(const HumanoidRig& rig = {}, float duration = 0.8f);   // loops: lifted, legs swinging

} // namespace Platform::Clips
