#pragma once
// Timed sequences: coroutines that wait seconds of game time between their steps.
//
//   Sequence IE_Battle() { co_await Wait(3.0f); LoadNext(); }
//   StartSequence(IE_Battle());

#include "platform/core/BlockPool.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Handle.h"

#include "platform/core/Time.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

class Component;
class Scheduler;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        double wakeAt = 0.0;
        long long waitedInFrame = -1; // a wait never ends in the frame it began

        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // A soldier's fall, a hit's reaction: frames come and go all battle long.
        static void* operator new(std::size_t size) { return BlockPool::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Give(frame, size); }
    };
    using HandleType = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(HandleType handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    [[nodiscard]] HandleType Release() { return std::exchange(handle_, {}); }

private:
    HandleType handle_;
};

// co_await Wait(s): resume at the first frame whose time is at least now + s.
// Wait(0) resumes at the next frame.
struct Wait {
    float seconds = 0.0f;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType handle) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil(t): resume at the first frame whose time is at least t (game time), and
// never in the frame that waits. Steps timed from one start this way keep their rhythm at any
// frame rate, where chained Waits each round up to a frame.
struct WaitUntil {
    double time = 0.0;
    explicit WaitUntil(double t) : time(t) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType handle) const noexcept;
    void await_resume() const noexcept {}
};

// Runs the sequences and delayed calls of one scene, in the order they were started. Each owner's
// entries are also chained together, so stopping one component's sequences costs what it owns.
class Scheduler {
public:
    Scheduler(const double& now, const long long& frame) : now_(now), frame_(frame) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double Now() const { return now_; }
    long long Frame() const { return frame_; }
    void Start(Component& owner, Sequence sequence);
    void Invoke(Component& owner, std::function<void()> action, float delay);
    void StopSequences(const Component& owner);
    void Clear();
    // Resumes every sequence and delayed call that is due.
    void Run();
    size_t PendingCount() const { return order_.size(); }

private:
    static constexpr std::uint32_t kNone = ~0u;
    struct Entry {
        Component* owner = nullptr;
        ObjectId ownerId;
        Sequence::HandleType coroutine; // empty for a delayed call
        std::function<void()> action;
        double wakeAt = 0.0;
        bool finished = false;
        bool running = false; // inside its own step: stopping it must not destroy it under its feet
        std::uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
    };
    // Entries live in a pool whose indices stay put while others come and go (a step may start
    // more sequences); a slot is given back only when Run drops its finished entry.
    [[nodiscard]] std::uint32_t Add(Component& owner, Sequence::HandleType coroutine,
                                    std::function<void()> action, double wakeAt);
    void Release(std::uint32_t index);
    void Finish(Entry& entry);
    void Resume(std::uint32_t index);

    const double& now_;
    const long long& frame_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_; // live entries in the order they were made
    std::unordered_map<const Component*, std::uint32_t> firstOfOwner_;
    // Nodes of owners that had nothing left, kept for the next owner: no allocation per delayed call.
    using OwnerNode = decltype(firstOfOwner_)::node_type;
    std::vector<OwnerNode> spareOwnerNodes_;
};

} // namespace Platform
