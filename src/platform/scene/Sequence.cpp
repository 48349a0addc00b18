#include "platform/scene/Sequence.h"

#include "platform/scene/Component.h"

#include <algorithm>

namespace Platform {

void Wait::await_suspend(Sequence::HandleType handle) const noexcept {
    auto& promise = handle.promise();
    promise.wakeAt = promise.scheduler->Now() + seconds;
    promise.waitedInFrame = promise.scheduler->Frame();
}

void WaitUntil::await_suspend(Sequence::HandleType handle) const noexcept {
    auto& promise = handle.promise();
    promise.wakeAt = time;
    promise.waitedInFrame = promise.scheduler->Frame();
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (Entry& e : entries_)
        Finish(e);
    entries_.clear();
}

void Scheduler::Finish(Entry& entry) {
    // A sequence that stops itself is destroyed once it has suspended again.
    if (entry.coroutine && !entry.running) entry.coroutine.destroy();
    entry.coroutine = {};
    entry.action = nullptr;
    entry.finished = true;
}

void Scheduler::Start(Component& owner, Sequence sequence) {
    Sequence::HandleType handle = sequence.Release();
    if (!handle) return;
    handle.promise().scheduler = this;
    handle.promise().wakeAt = now_;
    // Listed before its first step, so that the step can stop it (or deactivate its object).
    entries_.push_back({&owner, owner.LifeToken(), handle, nullptr, now_, false, false});
    Resume(entries_.size() - 1); // runs up to its first wait
}

void Scheduler::Resume(size_t index) {
    Sequence::HandleType handle = entries_[index].coroutine;
    entries_[index].running = true;
    handle.resume(); // may add entries: hold no reference across this call
    Entry& after = entries_[index];
    after.running = false;
    if (after.finished) { // stopped from inside itself
        handle.destroy();
        return;
    }
    if (handle.done())
        Finish(after);
    else
        after.wakeAt = handle.promise().wakeAt;
}

void Scheduler::Invoke(Component& owner, std::function<void()> action, float delay) {
    entries_.push_back({&owner, owner.LifeToken(), {}, std::move(action), now_ + delay, false, false});
}

void Scheduler::StopSequences(const Component& owner) {
    for (Entry& e : entries_)
        if (e.owner == &owner && e.coroutine) Finish(e);
}

void Scheduler::Run() {
    // Entries added while running wait for the next pass.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.finished) continue;
        if (e.ownerLife.expired()) {
            Finish(entries_[i]);
            continue;
        }
        if (now_ + kTimeEpsilon < e.wakeAt) continue;
        if (e.coroutine) {
            if (e.coroutine.promise().waitedInFrame == frame_) continue; // Wait(0) from this frame
            Resume(i);
        } else {
            std::function<void()> action = std::move(e.action);
            e.finished = true;
            action();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
}

} // namespace Platform
