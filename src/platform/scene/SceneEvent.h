#pragma once
// An ordered list of listeners, each bound to the lifetime of the component that added it.

#include "platform/core/Handle.h"

#include <functional>
#include <vector>

namespace Platform {

class SceneEvent {
public:
    void AddListener(const Object& owner, std::function<void()> listener) {
        listeners_.push_back({owner.id(), std::move(listener)});
    }
    // Calls every listener whose owner still lives, in the order they were added.
    // Listeners added during the call run from the next call on.
    void Invoke() {
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!ObjectSlots::Alive(listeners_[i].owner)) continue;
            std::function<void()> call = listeners_[i].call; // the list may grow meanwhile
            call();
        }
        std::erase_if(listeners_, [](const Listener& l) { return !ObjectSlots::Alive(l.owner); });
    }
    size_t ListenerCount() const { return listeners_.size(); }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    struct Listener {
        ObjectId owner;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
};

} // namespace Platform
