#pragma once
// Weak references between scene objects and components. Every live object holds a slot in one
// table; its id is the slot's index and the slot's generation, which moves on when the object
// dies. A handle keeps the id and the pointer, so it reads empty once its target has been
// destroyed (the destruction took effect at the end of a frame), and copying one copies two
// words.

#include "platform/core/BlockPool.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace Platform {

class Object;

struct ObjectId {
    std::uint32_t index = 0; // slot 0 is never handed out: the empty id reads as dead
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

// The table of live objects' slots, shared by every scene (the game runs one thread).
class ObjectSlots {
public:
    static bool Alive(ObjectId id) {
        assert(id.index < table_.size && "an object id from no slot ever handed out");
        return table_.slots[id.index].generation == id.generation;
    }
    static Object* Find(ObjectId id) { return Alive(id) ? table_.slots[id.index].object : nullptr; }
    static std::uint32_t LiveCount() { return table_.live; }
    // The free list, the live count and the slots agree; empty when they do.
    static const char* Problem();

private:
    friend class Object;
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0; // odd while an object holds the slot
        std::uint32_t nextFree = 0;
    };
    // Plain storage that is never freed, so objects that outlive static destruction still find it.
    struct Table {
        Slot* slots;
        std::uint32_t size, capacity, freeHead, live;
    };
    static inline Slot sentinel_[1] = {{nullptr, 1, 0}}; // slot 0: no id has generation 1 there
    static inline constinit Table table_{sentinel_, 1, 1, 0, 0};
};

// Base of everything a handle can point at: holds its slot while it lives. Objects and
// components come and go by the hundred in a battle, so their storage is kept for reuse.
class Object : public PooledStorage {
public:
    Object() : id_(ObjectSlots::Add(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectSlots::Remove(id_); }

    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

// How many times an empty handle (its target destroyed, or never set) was dereferenced in this
// process. Each such call also asserts; random play reads the count after every frame, so a
// build without assertions still catches one.
inline long long& EmptyHandleDereferences() {
    static long long count = 0;
    return count;
}

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target) {
        if (target) id_ = static_cast<const Object*>(target)->id();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U> Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return ObjectSlots::Alive(id_) ? target_ : nullptr; }
    explicit operator bool() const { return ObjectSlots::Alive(id_); }
    T* operator->() const {
        T* t = Get();
        if (!t) ++EmptyHandleDereferences();
        assert(t && "dereferenced an empty handle");
        return t;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* target_ = nullptr;
    ObjectId id_;
};

} // namespace Platform
