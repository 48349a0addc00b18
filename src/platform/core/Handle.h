#pragma once
// Weak references between scene objects and components. A handle reads empty once its
// target has been destroyed (the destruction took effect at the end of a frame).

#include <cassert>
#include <memory>

namespace Platform {

// Base of everything a handle can point at: owns the token that handles watch.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const bool> LifeToken() const { return life_; }

private:
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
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
        if (target) life_ = static_cast<const Object*>(target)->LifeToken();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U> Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_.expired() ? nullptr : target_; }
    explicit operator bool() const { return Get() != nullptr; }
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
    std::weak_ptr<const bool> life_;
};

} // namespace Platform
