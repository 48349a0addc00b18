#pragma once
// The one component of a type that a scene offers to all its other components (a controller,
// the wallet, the settings), reached through that type's static `Instance`:
//
//     class Wallet final : public Platform::Component {
//     public:
//         static Platform::SceneSlot<Wallet> Instance;
//         void Awake() override { Instance.Set(*this); }
//     };
//     Platform::SceneSlot<Wallet> Wallet::Instance{"Wallet"};
//
//     Wallet::Instance.With(*this, [](Wallet& wallet) { wallet.MoneyPlus(5); });
//     if (Wallet* wallet = Wallet::Instance.For(*this)) ...
//
// One rule for an absent instance (never set in the caller's scene, destroyed since, or left
// over from an unloaded scene): the call does nothing, and the scene warns once per missing
// type. The slot has no dereference operator, so no caller can step on an empty one.

#include "platform/scene/Scene.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Platform {

// A scene's instances by type, and the types it has already warned about.
class SceneSlots final : public SceneSystem {
public:
    explicit SceneSlots(Scene&) {}
    std::unordered_map<TypeKey, Handle<Component>> instances;
    std::unordered_set<TypeKey> warned;
};

template <class T> class SceneSlot {
public:
    constexpr explicit SceneSlot(const char* typeName) : typeName_(typeName) {}

    // From T's creation step: `instance` becomes the T of its scene, replacing an earlier one.
    void Set(T& instance) {
        instance.scene().template System<SceneSlots>().instances[TypeKeyOf<T>()] =
            Handle<Component>(&instance);
        latest_ = Handle<T>(instance);
    }

    // The T of the caller's scene; null, after the scene's one warning about it, when absent.
    [[nodiscard]] T* For(const Component& caller) const {
        Scene& scene = caller.scene();
        if (const SceneSlots* slots = scene.FindSystem<SceneSlots>()) {
            auto it = slots->instances.find(TypeKeyOf<T>());
            if (it != slots->instances.end())
                if (Component* instance = it->second.Get()) return static_cast<T*>(instance);
        }
        if (scene.System<SceneSlots>().warned.insert(TypeKeyOf<T>()).second)
            caller.engine().Warn("no " + std::string(typeName_) + " in scene " +
                                 std::to_string(scene.buildIndex()) + "; what " + caller.gameObject().name +
                                 " asks of it is skipped");
        return nullptr;
    }
    // Runs `action` on the T of the caller's scene; does nothing (see For) when there is none.
    template <class F> void With(const Component& caller, F&& action) const {
        if (T* instance = For(caller)) action(*instance);
    }

    // The T set last, in whichever scene, while it lives; no warning. For tests and tools.
    [[nodiscard]] T* Get() const { return latest_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    const char* typeName_;
    Handle<T> latest_;
};

} // namespace Platform
