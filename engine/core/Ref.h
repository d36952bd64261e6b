#pragma once
// Weak handles to scene objects. Every GameObject and Component owns a LifeToken; a Ref<T>
// shares it and reads as null once its target has been destroyed.
#include <memory>

namespace vorlin {

struct LifeToken {
    bool alive = true;
};
using LifeHandle = std::shared_ptr<LifeToken>;

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const LifeHandle& Life() const { return life_; }
    // Destroyed objects stay in memory until the end of the frame, but refs read them as null.
    bool IsAlive() const { return life_->alive; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    LifeHandle life_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), life_(target ? target->Life() : nullptr) {}
    template <typename U>
    Ref(const Ref<U>& other) : target_(other.RawUnchecked()), life_(other.LifeUnchecked()) {}

    T* Get() const { return (life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        target_ = nullptr;
        life_.reset();
    }

    T* RawUnchecked() const { return target_; }
    const LifeHandle& LifeUnchecked() const { return life_; }

private:
    T* target_ = nullptr;
    LifeHandle life_;
};

}  // namespace vorlin
