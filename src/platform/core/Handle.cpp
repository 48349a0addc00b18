/*
 * Hands out slots for objects and takes them back, naming each by an index and a generation. Add
 * reuses a slot from the free list before extending the table, Remove puts it back, and Problem
 * cross-checks the bookkeeping the two share. A generation is odd while its slot is held and even
 * while it is free; index 0 marks the end of the free list.
 */
#include "platform/core/Handle.h"

#include <algorithm>

namespace Platform {

ObjectId ObjectSlots::Add(Object* object) {
    Table& t = table_;
    std::uint32_t index = t.freeHead;
    if (index != 0) {
        t.freeHead = t.slots[index].nextFree;
    } else {
        if (t.size == t.capacity) {
            // Grown by hand: the table is plain static storage (see Handle.h).
            const std::uint32_t capacity = std::max<std::uint32_t>(1024, t.capacity * 2);
            Slot* grown = new Slot[capacity];
            std::copy(t.slots, t.slots + t.size, grown);
            // The starting array sentinel_ did not come from new[], so it must not be deleted.
            if (t.slots != sentinel_) delete[] t.slots;
            t.slots = grown;
            t.capacity = capacity;
        }
        index = t.size++;
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    ++slot.generation; // even (free) to odd (held)
    slot.nextFree = 0;
    ++t.live;
    return {index, slot.generation};
}

void ObjectSlots::Remove(ObjectId id) {
    Table& t = table_;
    assert(Alive(id) && "an object gave back a slot it does not hold");
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    // Ids given out earlier stop matching here: after {5, 7} is removed slot 5 stands at 8, and
    // its next holder gets {5, 9}.
    ++slot.generation; // odd to even
    --t.live;
    // Near the last generation the slot retires rather than wrap round onto ids still held.
    if (slot.generation >= 0xFFFFFFF0u) return;
    slot.nextFree = t.freeHead;
    t.freeHead = id.index;
}

const char* ObjectSlots::Problem() {
    const Table& t = table_;
    std::uint32_t held = 0;
    for (std::uint32_t i = 1; i < t.size; ++i) {
        const bool odd = t.slots[i].generation & 1u;
        if (odd != (t.slots[i].object != nullptr)) return "a slot's generation and object disagree";
        if (odd) ++held;
    }
    if (held != t.live) return "the live count does not match the held slots";
    std::uint32_t free = 0;
    for (std::uint32_t i = t.freeHead; i != 0; i = t.slots[i].nextFree) {
        if (i >= t.size || (t.slots[i].generation & 1u)) return "a held slot is on the free list";
        // A list without a loop cannot have more entries than the table has slots.
        if (++free > t.size) return "the free list loops";
    }
    return nullptr;
}

} // namespace Platform
