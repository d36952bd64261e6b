#pragma once
// One dependency of a subsystem on another: a callable slot that belongs to the subsystem's
// dependency struct (a member, never a global), filled in by the game scene's wiring when the
// subsystem is installed (game/core/GameScene.cpp says who hands what to whom).
//
// A seam that nothing filled in is the explicit null implementation: the first call logs one
// warning naming the seam, and every call answers the seam's neutral value (or runs its null
// body), so a boundary nobody built shows in the log instead of silently doing nothing.
//
// Calling a filled seam costs one indirect call and allocates nothing.
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorlin {

namespace seam_detail {
void WarnUnwired(const char* name);
}  // namespace seam_detail

template <class Signature>
class Seam;

template <class R, class... A>
class Seam<R(A...)> {
    using Neutral = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

public:
    using Function = std::function<R(A...)>;

    // `name` is a string literal ("FrameLoopHooks.UpdateBoost"); `neutral` what an unfilled
    // seam answers.
    explicit Seam(const char* name, Neutral neutral = Neutral{})
        : name_(name), neutral_(std::move(neutral)) {}
    // A null implementation with a body, for seams whose callers need it to run (a continuation).
    struct NullBody {
        Function body;
    };
    Seam(const char* name, NullBody null) : name_(name), nullBody_(std::move(null.body)) {}

    Seam(const Seam&) = default;
    Seam& operator=(const Seam&) = default;

    // Fills the seam (the wiring, or a test's fake). An empty function empties it again.
    template <class F, class = std::enable_if_t<std::is_constructible_v<Function, F&&>>>
    Seam& operator=(F&& f) {
        fn_ = Function(std::forward<F>(f));
        return *this;
    }

    R operator()(A... a) const {
        if (fn_) return fn_(std::forward<A>(a)...);
        if (!warned_) {
            warned_ = true;
            seam_detail::WarnUnwired(name_);
        }
        if (nullBody_) return nullBody_(std::forward<A>(a)...);
        if constexpr (!std::is_void_v<R>) return neutral_;
    }

    bool Filled() const { return bool(fn_); }
    const char* Name() const { return name_; }

private:
    const char* name_;
    Function fn_;
    Function nullBody_;
    Neutral neutral_{};
    mutable bool warned_ = false;
};

}  // namespace vorlin
