#pragma once
// Weak handles to scene objects. Every GameObject and Component owns a LifeToken; a Ref<T>
// shares it and reads as null once its target has been destroyed, or once a pool has given the
// target a new life (each life has its own number, so holds on an earlier one read as gone).
#include <cstdint>
#include <memory>

namespace vorlin {

struct LifeToken {
    bool alive = true;
    uint32_t life = 0;
};
using LifeHandle = std::shared_ptr<LifeToken>;

// A hold on one life of an object (refs, tween links, event owners).
class LifeLink {
public:
    LifeLink() = default;
    LifeLink(std::nullptr_t) {}
    explicit LifeLink(const LifeHandle& token) : token_(token), life_(token ? token->life : 0) {}

    bool Alive() const { return token_ && token_->alive && token_->life == life_; }
    // Whether it holds any object at all (alive or not).
    explicit operator bool() const { return token_ != nullptr; }
    void Reset() { token_.reset(); }

private:
    LifeHandle token_;
    uint32_t life_ = 0;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    LifeLink Life() const { return LifeLink(life_); }
    // Destroyed objects stay in memory until the end of the frame, but refs read them as null.
    bool IsAlive() const { return life_->alive; }

protected:
    void MarkDead() { life_->alive = false; }
    // A pooled object taken again: what held it before reads it as gone.
    void BeginNewLife() {
        ++life_->life;
        life_->alive = true;
    }

private:
    LifeHandle life_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), life_(target ? target->Life() : LifeLink()) {}
    template <typename U>
    Ref(const Ref<U>& other) : target_(other.RawUnchecked()), life_(other.LifeUnchecked()) {}

    T* Get() const { return life_.Alive() ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        target_ = nullptr;
        life_.Reset();
    }

    T* RawUnchecked() const { return target_; }
    const LifeLink& LifeUnchecked() const { return life_; }

private:
    T* target_ = nullptr;
    LifeLink life_;
};

}  // namespace vorlin
