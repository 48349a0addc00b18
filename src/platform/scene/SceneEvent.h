#pragma once
// An ordered list of listeners, each bound to the lifetime of the component that added it.

#include "platform/core/Handle.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class SceneEvent {
public:
    void AddListener(const Object& owner, std::function<void()> listener) {
        listeners_.push_back({owner.LifeToken(), std::move(listener)});
    }
    // Calls every listener whose owner still lives, in the order they were added.
    // Listeners added during the call run from the next call on.
    void Invoke() {
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].owner.expired()) continue;
            std::function<void()> call = listeners_[i].call; // the list may grow meanwhile
            call();
        }
        std::erase_if(listeners_, [](const Listener& l) { return l.owner.expired(); });
    }
    size_t ListenerCount() const { return listeners_.size(); }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    struct Listener {
        std::weak_ptr<const bool> owner;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
};

} // namespace Platform
