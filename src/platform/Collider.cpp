/*
 * Ties scene objects to their bodies in the physics world. Awake chooses the body kind, creates
 * the body and registers it with the scene. From then on SyncToBody sends changes of the transform
 * and the enabled state into the world, and SyncFromBody brings simulated poses back. Rigidbody
 * calls reach the world through the collider on the same object and have no effect on it without
 * one.
 */
#include "platform/Collider.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

#include <array>
#include <string>

namespace Platform {

namespace {
// The position in this list is the layer number, so reordering it changes every mask.
const std::array<const char*, 10> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "Ground", "Water",
    "UI",      "Units",         "Enemy",          "Player", "Weapons"};
} // namespace

int LayerFromName(const std::string& name) {
    for (size_t i = 0; i < kLayerNames.size(); ++i)
        if (name == kLayerNames[i]) return static_cast<int>(i);
    return -1;
}

// Ground (3) and Enemy (7) give 8 + 128 = 136. Unknown names add no bit.
std::uint32_t LayerMask(std::initializer_list<const char*> names) {
    std::uint32_t mask = 0;
    for (const char* n : names)
        if (int layer = LayerFromName(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::Awake() {
    // Only a collider on the rigidbody's own object can be dynamic. One on a child object follows
    // its parent's transform, so it becomes kinematic and the simulation never writes its pose.
    Rigidbody* rb = attachedRigidbody();
    if (!rb)
        kind_ = BodyKind::None;
    else if (&rb->gameObject() != &gameObject() || rb->isKinematic)
        kind_ = BodyKind::Kinematic;
    else
        kind_ = BodyKind::Dynamic;

    BodyDesc desc;
    desc.shape = Shape();
    desc.body = kind_;
    desc.isTrigger = isTrigger;
    desc.layer = gameObject().layer;
    desc.mass = rb ? rb->mass : 1.0f;
    desc.friction = friction;
    desc.useGravity = rb ? rb->useGravity : false;
    desc.freezeRotation = rb && rb->freezeRotation;
    desc.group = reinterpret_cast<std::uintptr_t>(rb); // the colliders of one body never pair
    desc.userData = this;
    body_ =
        scene().physics().Add(desc, transform().position(), transform().rotation(), transform().lossyScale());
    scene().colliders_[body_] = this;
    bodyEnabled_ = true;
    // The body was just created with this pose and scale, so recording them keeps the sync below
    // from sending them again. That sync still disables the body if the collider is inactive.
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    lastScale_ = transform().lossyScale();
    SyncToBody();
}

void Collider::OnDestroy() {
    if (!body_) return;
    scene().physics().Remove(body_);
    scene().colliders_.erase(body_);
    body_ = 0;
}

void Collider::SyncToBody() {
    if (!body_) return;
    PhysicsWorld& world = scene().physics();
    const bool wanted = IsActiveAndEnabled();
    if (wanted != bodyEnabled_) {
        world.SetEnabled(body_, wanted);
        bodyEnabled_ = wanted;
    }
    // Unmoved bodies are left alone so a still scene costs nothing per step.
    if (kind_ != BodyKind::Dynamic) {
        const glm::vec3 position = transform().position();
        const glm::quat rotation = transform().rotation();
        if (position != lastPosition_ || rotation != lastRotation_) {
            world.SetPose(body_, position, rotation);
            lastPosition_ = position;
            lastRotation_ = rotation;
        }
    }
    // Checked for dynamic bodies too: the simulation supplies their position and rotation but not
    // their scale.
    if (const glm::vec3 scale = transform().lossyScale(); scale != lastScale_) {
        world.SetScale(body_, scale);
        lastScale_ = scale;
    }
}

void Collider::SyncFromBody() {
    if (!body_ || kind_ != BodyKind::Dynamic || !bodyEnabled_) return;
    PhysicsWorld& world = scene().physics();
    transform().SetPosition(world.Position(body_));
    transform().SetRotation(world.Rotation(body_));
}

BodyId Rigidbody::Body() const {
    auto* collider = GetComponent<Collider>();
    return collider ? collider->body() : 0;
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    auto* collider = GetComponent<Collider>();
    // Without a body yet, the stored flag is enough, since Awake reads it. Otherwise kind_ must
    // change along with the world, because it decides which way poses are copied.
    if (!collider || !collider->body_) return;
    collider->kind_ = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    scene().physics().SetKinematic(collider->body_, kinematic);
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity = gravity;
    if (BodyId b = Body()) scene().physics().SetUseGravity(b, gravity);
}

glm::vec3 Rigidbody::velocity() const {
    BodyId b = Body();
    return b ? scene().physics().Velocity(b) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (BodyId b = Body()) scene().physics().SetVelocity(b, v);
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    if (BodyId b = Body()) scene().physics().AddImpulse(b, impulse);
}

void Rigidbody::AddVelocityChange(const glm::vec3& change) {
    if (BodyId b = Body()) scene().physics().AddVelocityChange(b, change);
}

} // namespace Platform
