#pragma once
// Starting tweens, sequences and delayed calls, and controlling them in groups.
//
//   Tween t = Tweens::Scale(button, 1.2f, 0.2f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo);
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::MoveY(chunk, y + 1.0f, 0.1f)).Join(Tweens::LocalRotate(root, {180, 0, 0},
//   0.3f)).AppendCallback(fn); Tweens::DelayedCall(1.0f, fn);
//
// Tweens advance once per frame after the components' Update, by game time (slowed by the time
// scale) unless SetUpdate(true); delayed calls advance by real time unless told otherwise. A tween
// advances from the first tween pass after it is created, including the pass of that same frame.
// The default ease is OutQuad (sequences run linearly). Transform tweens are linked to their
// GameObject and target their Transform. Callbacks may start and kill tweens, themselves included.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/tween/Tween.h"

namespace vorlin {

class Transform;

enum class RotateMode : uint8_t {
    Fast,           // Euler angles by the shortest way per axis (at most 180 degrees)
    FastBeyond360,  // Euler angles straight from the current to the given ones (may turn more than once)
    LocalAxisAdd,   // rotates by the given Euler angles about the object's own axes, added to its rotation
};

namespace tween_detail {
using Getter = InplaceFunction<glm::vec4()>;
using Setter = InplaceFunction<void(const glm::vec4&)>;

enum class ValueKind : uint8_t { Float, Int, Vec2, Vec3, Vec4, Quat };

template <typename T>
struct Traits;
template <>
struct Traits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static glm::vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct Traits<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static glm::vec4 Pack(int v) { return {float(v), 0, 0, 0}; }
    static int Unpack(const glm::vec4& v) { return int(std::lround(v.x)); }
};
template <>
struct Traits<glm::vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
    static glm::vec4 Pack(const glm::vec2& v) { return {v, 0, 0}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <>
struct Traits<glm::vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static glm::vec4 Pack(const glm::vec3& v) { return {v, 0}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct Traits<glm::vec4> {
    static constexpr ValueKind kind = ValueKind::Vec4;
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
    static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};
template <>
struct Traits<glm::quat> {
    static constexpr ValueKind kind = ValueKind::Quat;
    static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    static glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
};

template <typename G>
using GetterValue = std::decay_t<std::invoke_result_t<G&>>;

template <typename T, typename G>
Getter WrapGetter(G&& getter) {
    return [g = std::forward<G>(getter)]() mutable { return Traits<T>::Pack(g()); };
}
template <typename T, typename S>
Setter WrapSetter(S&& setter) {
    return [s = std::forward<S>(setter)](const glm::vec4& v) mutable { s(Traits<T>::Unpack(v)); };
}

// mask: which of the four components the tween writes (the others keep their current value).
Tween CreateValue(ValueKind kind, Getter getter, Setter setter, const glm::vec4& end, float duration,
                  uint8_t mask = 0xF);
Tween CreateFromTo(ValueKind kind, Setter setter, const glm::vec4& from, const glm::vec4& to, float duration);
Tween CreatePunch(Getter getter, Setter setter, const glm::vec3& punch, float duration, int vibrato,
                  float elasticity);
Tween CreateShake(Getter getter, Setter setter, float duration, const glm::vec3& strength, int vibrato);
Tween CreateJump(Getter getter, Setter setter, const glm::vec3& end, float power, int jumps, float duration);
}  // namespace tween_detail

class Tweens {
public:
    // ---- Values through a getter and a setter (the value type is the getter's: float, int,
    // glm::vec2, glm::vec3, glm::vec4 / colour, glm::quat). Ints are rounded to the nearest.
    template <typename G, typename S>
    static Tween To(G getter, S setter, const std::type_identity_t<tween_detail::GetterValue<G>>& end,
                    float duration) {
        using T = tween_detail::GetterValue<G>;
        return tween_detail::CreateValue(
            tween_detail::Traits<T>::kind, tween_detail::WrapGetter<T>(std::move(getter)),
            tween_detail::WrapSetter<T>(std::move(setter)), tween_detail::Traits<T>::Pack(end), duration);
    }
    // A value running from `from` to `to`, handed to `setter` at every step.
    template <typename T, typename S>
    static Tween Value(const T& from, const std::type_identity_t<T>& to, float duration, S setter) {
        return tween_detail::CreateFromTo(
            tween_detail::Traits<T>::kind, tween_detail::WrapSetter<T>(std::move(setter)),
            tween_detail::Traits<T>::Pack(from), tween_detail::Traits<T>::Pack(to), duration);
    }
    // A colour (RGBA in a glm::vec4) through its getter and setter.
    template <typename G, typename S>
    static Tween Color(G getter, S setter, const glm::vec4& end, float duration) {
        static_assert(std::is_same_v<tween_detail::GetterValue<G>, glm::vec4>,
                      "a colour getter returns glm::vec4");
        return To(std::move(getter), std::move(setter), end, duration);
    }
    // Only the alpha of a colour; red, green and blue are left as they are at each step.
    template <typename G, typename S>
    static Tween Fade(G getter, S setter, float alpha, float duration) {
        static_assert(std::is_same_v<tween_detail::GetterValue<G>, glm::vec4>,
                      "a colour getter returns glm::vec4");
        return tween_detail::CreateValue(
            tween_detail::ValueKind::Vec4, tween_detail::WrapGetter<glm::vec4>(std::move(getter)),
            tween_detail::WrapSetter<glm::vec4>(std::move(setter)), glm::vec4(0, 0, 0, alpha), duration, 0x8);
    }
    // Shakes out from the value towards `punch` and back, `vibrato` swings per second, each swing
    // weaker; elasticity 0..1 scales how far the swings go past the start on the other side.
    template <typename G, typename S>
    static Tween Punch(G getter, S setter, const glm::vec3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f) {
        return tween_detail::CreatePunch(tween_detail::WrapGetter<glm::vec3>(std::move(getter)),
                                         tween_detail::WrapSetter<glm::vec3>(std::move(setter)), punch,
                                         duration, vibrato, elasticity);
    }
    // Random jolts within `strength` per axis, fading out, ending on the start value.
    template <typename G, typename S>
    static Tween Shake(G getter, S setter, float duration, const glm::vec3& strength, int vibrato = 10) {
        return tween_detail::CreateShake(tween_detail::WrapGetter<glm::vec3>(std::move(getter)),
                                         tween_detail::WrapSetter<glm::vec3>(std::move(setter)), duration,
                                         strength, vibrato);
    }
    // Moves to `end` in `jumps` hops that rise `power` above the straight line (along +y).
    template <typename G, typename S>
    static Tween Jump(G getter, S setter, const glm::vec3& end, float power, int jumps, float duration) {
        return tween_detail::CreateJump(tween_detail::WrapGetter<glm::vec3>(std::move(getter)),
                                        tween_detail::WrapSetter<glm::vec3>(std::move(setter)), end, power,
                                        jumps, duration);
    }

    // ---- Transforms: linked to their GameObject, targeting the Transform.
    static Tween Move(Transform& t, const glm::vec3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Euler angles in degrees.
    static Tween Rotate(Transform& t, const glm::vec3& degrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const glm::vec3& degrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform& t, const glm::quat& to, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const glm::quat& to, float duration);
    // Local scale.
    static Tween Scale(Transform& t, const glm::vec3& to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);
    // Local position, local rotation (degrees) and local scale.
    static Tween PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchRotation(Transform& t, const glm::vec3& degrees, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    static Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10);
    static Tween ShakeRotation(Transform& t, float duration, const glm::vec3& degrees, int vibrato = 10);
    static Tween ShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10);
    static Tween Jump(Transform& t, const glm::vec3& to, float power, int jumps, float duration);
    static Tween LocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float duration);

    // ---- Sequences and delayed calls.
    static Sequence NewSequence();
    // Runs `callback` after `seconds` of real time (SetUpdate(false) for game time).
    static Tween DelayedCall(float seconds, TweenCallback callback);

    // ---- Groups: top-level tweens and sequences whose target or id matches. Return how many.
    static int Kill(const void* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const void* target);
    static int CompleteById(int id);
    static int CompleteById(std::string_view id);
    static int Pause(const void* target);
    static int Play(const void* target);
    static int PauseAll();
    static int PlayAll();
    // Is any active tween on this target (playing, or paused too when alsoPaused)?
    static bool IsTweening(const void* target, bool alsoPaused = false);
    // Tweens (callbacks and delayed calls included) and sequences alive, nested ones included.
    static int ActiveTweens();
    static int ActiveSequences();

    // ---- Pools, pre-allocated: running up to this many tweens and sequences allocates nothing.
    // The pools grow (with a warning) when more are needed; they never shrink.
    static void SetTweensCapacity(int tweens, int sequences);
    static int TweenCapacity();
    static int SequenceCapacity();

    // ---- Advancing. The application loop calls Update() after the components' Update.
    static void Update();                                  // Time::deltaTime / unscaledDeltaTime
    static void Update(float gameDelta, float realDelta);  // by hand
    // Kills everything without callbacks (tests, shutdown); the capacity stays.
    static void Reset();

    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;
};

}  // namespace vorlin
