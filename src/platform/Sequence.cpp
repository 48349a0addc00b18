/*
 * Runs timed work: each entry is a suspended coroutine or a one-shot action, tied to its owner by
 * a life token. A Wait only writes a wake time into the promise, which Start and Run copy into the
 * entry once the resume returns. Stopping a sequence marks its entry, and Run erases marked
 * entries after its loop, so indices stay valid while sequences add or stop others.
 */
#include "platform/Sequence.h"

#include "platform/Component.h"

#include <algorithm>

namespace Platform {

void Wait::await_suspend(Sequence::HandleType handle) const noexcept {
    auto& promise = handle.promise();
    promise.wakeAt = promise.scheduler->Now() + seconds;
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
    if (entry.coroutine && entry.coroutine != running_) entry.coroutine.destroy();
    entry.coroutine = {};
    entry.action = nullptr;
    entry.finished = true;
}

void Scheduler::Start(Component& owner, Sequence sequence) {
    Sequence::HandleType handle = sequence.Release();
    if (!handle) return;
    // Set before the first resume, because a Wait reads the clock through it.
    handle.promise().scheduler = this;
    handle.promise().wakeAt = now_;
    handle.resume(); // runs up to its first wait
    if (handle.done()) {
        handle.destroy();
        return;
    }
    entries_.push_back({&owner, owner.LifeToken(), handle, nullptr, handle.promise().wakeAt, false});
}

void Scheduler::Invoke(Component& owner, std::function<void()> action, float delay) {
    entries_.push_back({&owner, owner.LifeToken(), {}, std::move(action), now_ + delay, false});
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
        // Checked before the wake time, so a dead owner's sequence is destroyed without waiting
        // out its delay.
        if (e.ownerLife.expired()) {
            Finish(entries_[i]);
            continue;
        }
        if (now_ + kTimeEpsilon < e.wakeAt) continue;
        if (e.coroutine) {
            Sequence::HandleType handle = e.coroutine;
            // Lets Finish see that this coroutine is executing and leave its destruction to the
            // code below.
            running_ = handle;
            handle.resume(); // may add entries: do not hold `e` across this call
            running_ = {};
            Entry& after = entries_[i];
            if (after.finished) { // stopped from inside itself
                handle.destroy();
                continue;
            }
            if (handle.done())
                Finish(after);
            else
                after.wakeAt = handle.promise().wakeAt;
        } else {
            // Moved out and marked first: the action may add entries, and a growing vector would
            // leave `e` dangling.
            std::function<void()> action = std::move(e.action);
            e.finished = true;
            action();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
}

} // namespace Platform
