#pragma once
// A fixed-size queue between exactly one producer thread and one consumer thread, without
// locks or allocation: the game thread pushes, the audio callback pops.

#include <array>
#include <atomic>
#include <cstddef>

namespace Platform {

template <typename T, std::size_t Capacity> class CommandQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    // False when the queue is full: the command is dropped.
    bool Push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> items_{};
    // Apart, so that the two threads do not fight over one cache line.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace Platform
