/*
 * Hides a closure of any type behind a small table of function pointers, so the wrapper's type
 * depends only on signature and capacity. Emplace chooses InlineOps or HeapOps when the closure is
 * stored; calls, moves and destruction then go through ops_ without knowing the closure's type. A
 * null ops_ means empty, with nothing in the buffer to destroy. Calling an empty wrapper is not
 * checked, so callers test it first.
 */
#pragma once
// A move-only callable that keeps small closures inside itself, so that starting a tween with a
// lambda does not touch the heap. Closures larger than the buffer fall back to one allocation.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace vorlin {

template <typename Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Excluding InplaceFunction itself keeps this template from wrapping one wrapper inside
    // another, so moves reach the move constructor and copies stay deleted.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        Emplace<D>(std::forward<F>(f));
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        // Without this test a self-move would destroy the closure in Reset before moving it.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const { return ops_->invoke(Storage(), std::forward<Args>(args)...); }

    // True when the closure lives in the buffer (no heap block).
    bool IsInline() const { return ops_ && ops_->isInline; }

    void Reset() {
        if (ops_) {
            ops_->destroy(Storage());
            ops_ = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void*);
        bool isInline;
    };

    // A throwing move is sent to the heap because the wrapper's own move is noexcept; there only a
    // pointer changes hands.
    template <typename F>
    static constexpr bool kFitsInline =
        sizeof(F) <= Capacity &&
        alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    template <typename F>
    struct InlineOps {
        // The buffer is declared as bytes, so launder is needed to reach the object constructed in
        // it.
        static F* Get(void* s) { return std::launder(static_cast<F*>(s)); }
        static R Invoke(void* s, Args&&... a) { return (*Get(s))(std::forward<Args>(a)...); }
        static void Move(void* to, void* from) {
            ::new (to) F(std::move(*Get(from)));
            Get(from)->~F();
        }
        static void Destroy(void* s) { Get(s)->~F(); }
        static constexpr Ops kOps{&Invoke, &Move, &Destroy, true};
    };

    template <typename F>
    struct HeapOps {
        static F* Get(void* s) { return *static_cast<F**>(s); }
        static R Invoke(void* s, Args&&... a) { return (*Get(s))(std::forward<Args>(a)...); }
        // Ownership passes with the pointer. The source is not cleared here; MoveFrom empties it
        // by nulling its ops_.
        static void Move(void* to, void* from) { *static_cast<F**>(to) = Get(from); }
        static void Destroy(void* s) { delete Get(s); }
        static constexpr Ops kOps{&Invoke, &Move, &Destroy, false};
    };

    template <typename D, typename F>
    void Emplace(F&& f) {
        if constexpr (kFitsInline<D>) {
            ::new (Storage()) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::kOps;
        } else {
            *static_cast<D**>(Storage()) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>::kOps;
        }
    }

    // Expects this wrapper to be empty, since a closure already held would be overwritten without
    // being destroyed.
    void MoveFrom(InplaceFunction& other) {
        if (!other.ops_) return;
        other.ops_->move(Storage(), other.Storage());
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    // Gives non-const access so that the const call operator can run closures that change their
    // own state.
    void* Storage() const { return const_cast<unsigned char*>(buffer_); }

    // Never smaller than a pointer, because HeapOps stores one here: a Capacity of 4 still gives 8
    // bytes where pointers take 8.
    alignas(std::max_align_t) unsigned char buffer_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace vorlin
