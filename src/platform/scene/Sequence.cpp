/*
 * Steps coroutines and delayed calls as game time passes. Starting a sequence gives it an entry
 * and runs its first step at once; a wait then leaves a wake time and a frame number in the
 * promise, which later passes check. A pass works through the entries in the order they were made,
 * and finished ones stay listed until its closing sweep frees their slots. Entries are reached by
 * index, because a step may add more and move the storage.
 */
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
    // Handles do not own their frames, so clearing the vectors alone would leak every suspended
    // coroutine.
    for (std::uint32_t index : order_)
        Finish(entries_[index]);
    entries_.clear();
    free_.clear();
    order_.clear();
    firstOfOwner_.clear();
}

void Scheduler::Finish(Entry& entry) {
    // A sequence that stops itself is destroyed once it has suspended again.
    if (entry.coroutine && !entry.running) entry.coroutine.destroy();
    entry.coroutine = {};
    entry.action = nullptr;
    entry.finished = true;
}

std::uint32_t Scheduler::Add(Component& owner, Sequence::HandleType coroutine, std::function<void()> action,
                             double wakeAt) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        // Room for every entry to end at once, so that ending one never asks the heap.
        free_.reserve(entries_.capacity());
        spareOwnerNodes_.reserve(entries_.capacity());
    }
    Entry& e = entries_[index];
    e = Entry{&owner, owner.id(), coroutine, std::move(action), wakeAt, false, false, kNone, kNone};
    // The newest entry heads its owner's chain: with entry 2 present, adding 5 makes the map point
    // to 5, 5's next 2 and 2's previous 5.
    if (auto first = firstOfOwner_.find(&owner); first != firstOfOwner_.end()) {
        e.nextOfOwner = first->second;
        entries_[first->second].prevOfOwner = index;
        first->second = index;
    } else if (!spareOwnerNodes_.empty()) {
        OwnerNode node = std::move(spareOwnerNodes_.back());
        spareOwnerNodes_.pop_back();
        // The key of an extracted node may be changed, so the node serves a new owner without an
        // allocation.
        node.key() = &owner;
        node.mapped() = index;
        firstOfOwner_.insert(std::move(node));
    } else {
        firstOfOwner_.emplace(&owner, index);
    }
    order_.push_back(index);
    return index;
}

// Unlinks the entry from its owner's chain. The owner pointer serves only as a map key here, so
// this works after the component is gone.
void Scheduler::Release(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.prevOfOwner != kNone)
        entries_[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
    else if (e.nextOfOwner != kNone)
        firstOfOwner_[e.owner] = e.nextOfOwner;
    else
        spareOwnerNodes_.push_back(firstOfOwner_.extract(e.owner));
    if (e.nextOfOwner != kNone) entries_[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
    e = Entry{};
    free_.push_back(index);
}

void Scheduler::Start(Component& owner, Sequence sequence) {
    Sequence::HandleType handle = sequence.Release();
    if (!handle) return;
    handle.promise().scheduler = this;
    handle.promise().wakeAt = now_;
    // Listed before its first step, so that the step can stop it (or deactivate its object).
    Resume(Add(owner, handle, nullptr, now_)); // runs up to its first wait
}

void Scheduler::Resume(std::uint32_t index) {
    Sequence::HandleType handle = entries_[index].coroutine;
    entries_[index].running = true;
    handle.resume(); // may add entries: hold no reference across this call
    Entry& after = entries_[index];
    after.running = false;
    // Finish has already emptied the entry's handle but spared the running frame, so the local
    // copy destroys it here.
    if (after.finished) { // stopped from inside itself
        handle.destroy();
        return;
    }
    if (handle.done())
        Finish(after);
    else
        after.wakeAt = handle.promise().wakeAt;
}

// No frame check applies to a delayed call: with a delay of 0 it runs in the next pass, even
// within the same frame.
void Scheduler::Invoke(Component& owner, std::function<void()> action, float delay) {
    (void)Add(owner, {}, std::move(action), now_ + delay); // nobody stops a delayed call by its index
}

void Scheduler::StopSequences(const Component& owner) {
    auto first = firstOfOwner_.find(&owner);
    if (first == firstOfOwner_.end()) return;
    // Finishing leaves the links intact, so the walk can go on; delayed calls in the chain are
    // passed over and still run.
    for (std::uint32_t i = first->second; i != kNone; i = entries_[i].nextOfOwner)
        if (entries_[i].coroutine) Finish(entries_[i]);
}

void Scheduler::Run() {
    // Entries added while running wait for the next pass.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        Entry& e = entries_[index];
        if (e.finished) continue;
        if (!ObjectSlots::Alive(e.ownerId)) {
            Finish(e);
            continue;
        }
        if (now_ + kTimeEpsilon < e.wakeAt) continue;
        if (e.coroutine) {
            if (e.coroutine.promise().waitedInFrame == frame_) continue; // Wait(0) from this frame
            Resume(index);
        } else {
            // The action is moved out and the entry marked finished first, since the call may add
            // entries and leave `e` dangling.
            std::function<void()> action = std::move(e.action);
            e.finished = true;
            action();
        }
    }
    // Slots are freed only after the loop; reuse during it could put one index in the order list
    // twice.
    std::erase_if(order_, [this](std::uint32_t index) {
        if (!entries_[index].finished) return false;
        Release(index);
        return true;
    });
}

} // namespace Platform
