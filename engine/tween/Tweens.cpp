/*
 * Creates tween records and controls them in groups. Each creation function takes a record from
 * the single Manager, fills in its plugin, property and target values, and returns a handle; the
 * animated value is not read here, because Manager::Startup does that later unless a start was
 * given. Transform tweens also get a target and a link to their GameObject, while custom ones work
 * through a getter and setter. The group functions hand ForEachTopLevel a function that tests and
 * changes one record and returns true if the record counts towards the result.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShapes.h"

namespace vorlin {

using tween_detail::Core;
using tween_detail::Manager;
using tween_detail::Plugin;
using tween_detail::Property;

namespace {

// Common first step of the tween creators. Acquire(false) asks for a tween record, where
// NewSequence passes true.
Core& NewTween(Plugin plugin, Property property, float duration) {
    Core& c = Manager::Get().Acquire(false);
    c.plugin = plugin;
    c.property = property;
    // A negative duration becomes 0. With 0.0 as the first argument, std::max also turns NaN into
    // 0.
    c.duration = std::max(0.0, double(duration));
    return c;
}

Tween HandleOf(const Core& c) {
    return Tween(Manager::Get().HandleOf(c));
}

// Binds a record to a Transform. Rotation properties are marked as quaternions, even when the
// caller stores angles in `end`.
Core& OnTransform(Transform& t, Plugin plugin, Property property, float duration) {
    Core& c = NewTween(plugin, property, duration);
    c.kind = property == Property::Rotation || property == Property::LocalRotation
                 ? tween_detail::ValueKind::Quat
                 : tween_detail::ValueKind::Vec3;
    c.transform = &t;
    // The target is the Transform's address, so group calls such as Kill(&transform) find the
    // tween.
    c.target = &t;
    // The record holds a plain pointer to the Transform; this link is what LinkDead() checks
    // before the pointer is used.
    c.link = t.gameObject().Life();
    return c;
}

// `to` is absolute unless the tween is made relative before Startup. The default mask covers all
// axes.
Tween VectorTo(Transform& t, Property property, const glm::vec3& to, float duration, uint8_t mask = 0xF) {
    Core& c = OnTransform(t, Plugin::Value, property, duration);
    c.end = glm::vec4(to, 0.0f);
    c.mask = mask;
    return HandleOf(c);
}

// `axis` must be 0, 1 or 2. For axis 1 and target 3, end is (0, 3, 0) and the mask 0x2; the zeros
// are never targets, since Startup replaces them with the start values.
Tween AxisTo(Transform& t, Property property, int axis, float to, float duration) {
    glm::vec3 end(0.0f);
    end[axis] = to;
    return VectorTo(t, property, end, duration, uint8_t(1u << axis));
}

// Chooses between two ways of turning. LocalAxisAdd multiplies a growing rotation onto the start
// quaternion, while the other modes interpolate the Euler angles themselves.
Tween EulerTo(Transform& t, bool local, const glm::vec3& degrees, float duration, RotateMode mode) {
    if (mode == RotateMode::LocalAxisAdd) {
        Core& c =
            OnTransform(t, Plugin::EulerAdd, local ? Property::LocalRotation : Property::Rotation, duration);
        // These are degrees, not a quaternion, although the property is a rotation; Apply converts
        // them after scaling.
        c.end = glm::vec4(degrees, 0.0f);
        return HandleOf(c);
    }
    Core& c = OnTransform(t, Plugin::Value, local ? Property::LocalEuler : Property::Euler, duration);
    c.end = glm::vec4(degrees, 0.0f);
    // From 0 to 270 degrees on one axis, Fast turns by -90 and FastBeyond360 by 270.
    c.wrapEuler = mode == RotateMode::Fast;
    return HandleOf(c);
}

// Interpolates on the arc between the two rotations, so unlike Euler tweens it does not move each
// angle separately. Pack stores x, y, z, w, the order that ToQuat expects.
Tween QuaternionTo(Transform& t, bool local, const glm::quat& to, float duration) {
    Core& c = OnTransform(t, Plugin::Slerp, local ? Property::LocalRotation : Property::Rotation, duration);
    c.end = tween_detail::Traits<glm::quat>::Pack(to);
    return HandleOf(c);
}

// Shared by the Transform and custom punches. No `end` is set, because a punch is an offset from
// the start value. Elasticity is limited to 0..1.
void SetPunch(Core& c, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    c.shape = punch;
    c.segments = tween_detail::SwingCount(vibrato, duration);
    c.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
}

void SetShake(Core& c, const glm::vec3& strength, float duration, int vibrato) {
    c.shape = strength;
    c.segments = tween_detail::SwingCount(vibrato, duration);
    // The seed is drawn once and kept in the record, so every step of this shake passes the same
    // one to ShakeOffset.
    c.seed = Manager::Get().NextSeed();
}

void SetJump(Core& c, const glm::vec3& end, float power, int jumps) {
    c.end = glm::vec4(end, 0.0f);
    c.power = power;
    // Zero or negative jump counts are treated as a single hop.
    c.segments = std::max(1, jumps);
}

// For a rotation property `punch` is in degrees, and Apply multiplies it onto the start rotation
// instead of adding it.
Tween PunchOn(Transform& t, Property property, const glm::vec3& punch, float duration, int vibrato,
              float elasticity) {
    Core& c = OnTransform(t, Plugin::Punch, property, duration);
    SetPunch(c, punch, duration, vibrato, elasticity);
    return HandleOf(c);
}

Tween ShakeOn(Transform& t, Property property, float duration, const glm::vec3& strength, int vibrato) {
    Core& c = OnTransform(t, Plugin::Shake, property, duration);
    SetShake(c, strength, duration, vibrato);
    return HandleOf(c);
}

// Unlike a punch or shake, a jump has an end of its own and lands exactly on it.
Tween JumpOn(Transform& t, Property property, const glm::vec3& to, float power, int jumps, float duration) {
    Core& c = OnTransform(t, Plugin::Jump, property, duration);
    SetJump(c, to, power, jumps);
    return HandleOf(c);
}

// Kills (after completing, when asked) one top-level record.
void KillOne(Manager& m, Core& c, bool complete) {
    // Complete may already release the record, and a callback may start a new tween in its place.
    // The generation tells whether this is still the same tween, so that the new one isn't killed.
    const uint32_t generation = c.generation;
    if (complete && !c.LinkDead()) m.Complete(c);
    // The link is checked again here, after Complete had its chance to run callbacks.
    if (c.generation == generation) m.Kill(c, !c.LinkDead());
}

// A record whose object is gone can't be brought to its end value, so it is killed instead.
void CompleteOne(Manager& m, Core& c) {
    if (c.LinkDead())
        m.Kill(c, false);
    else
        m.Complete(c);
}

}  // namespace

namespace tween_detail {

// Quaternions are interpolated with Slerp, all other kinds component by component. No target or
// link is set here. With a partial mask the getter is called at each write as well as for the
// start.
Tween CreateValue(ValueKind kind, Getter getter, Setter setter, const glm::vec4& end, float duration,
                  uint8_t mask) {
    Core& c = NewTween(kind == ValueKind::Quat ? Plugin::Slerp : Plugin::Value, Property::Custom, duration);
    c.kind = kind;
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    c.end = end;
    c.mask = mask;
    return HandleOf(c);
}

// Needs no getter: startSet makes Startup keep `from`, and Read falls back on the stored start.
Tween CreateFromTo(ValueKind kind, Setter setter, const glm::vec4& from, const glm::vec4& to,
                   float duration) {
    Core& c = NewTween(kind == ValueKind::Quat ? Plugin::Slerp : Plugin::Value, Property::Custom, duration);
    c.kind = kind;
    c.setter = std::move(setter);
    c.start = from;
    c.end = to;
    c.startSet = true;
    return HandleOf(c);
}

// The getter supplies the resting value to which Apply adds each offset. Only x, y and z are
// offset.
Tween CreatePunch(Getter getter, Setter setter, const glm::vec3& punch, float duration, int vibrato,
                  float elasticity) {
    Core& c = NewTween(Plugin::Punch, Property::Custom, duration);
    c.kind = ValueKind::Vec3;
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    SetPunch(c, punch, duration, vibrato, elasticity);
    return HandleOf(c);
}

// Works like CreatePunch, but with a random seed in place of elasticity.
Tween CreateShake(Getter getter, Setter setter, float duration, const glm::vec3& strength, int vibrato) {
    Core& c = NewTween(Plugin::Shake, Property::Custom, duration);
    c.kind = ValueKind::Vec3;
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    SetShake(c, strength, duration, vibrato);
    return HandleOf(c);
}

// The getter gives the take-off point when the tween starts up, and `end` is the landing point.
Tween CreateJump(Getter getter, Setter setter, const glm::vec3& end, float power, int jumps, float duration) {
    Core& c = NewTween(Plugin::Jump, Property::Custom, duration);
    c.kind = ValueKind::Vec3;
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    SetJump(c, end, power, jumps);
    return HandleOf(c);
}

}  // namespace tween_detail

// The Move functions animate the world position, the LocalMove functions the position relative to
// the parent.
Tween Tweens::Move(Transform& t, const glm::vec3& to, float d) {
    return VectorTo(t, Property::Position, to, d);
}
// Only x is written, so y and z stay free for other tweens or for code that moves the object.
Tween Tweens::MoveX(Transform& t, float to, float d) {
    return AxisTo(t, Property::Position, 0, to, d);
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return AxisTo(t, Property::Position, 1, to, d);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return AxisTo(t, Property::Position, 2, to, d);
}
Tween Tweens::LocalMove(Transform& t, const glm::vec3& to, float d) {
    return VectorTo(t, Property::LocalPosition, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalPosition, 0, to, d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalPosition, 1, to, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalPosition, 2, to, d);
}

// `false` selects the world rotation and `true` in LocalRotate the local one; the mode decides how
// the angles are followed.
Tween Tweens::Rotate(Transform& t, const glm::vec3& degrees, float d, RotateMode mode) {
    return EulerTo(t, false, degrees, d, mode);
}
Tween Tweens::LocalRotate(Transform& t, const glm::vec3& degrees, float d, RotateMode mode) {
    return EulerTo(t, true, degrees, d, mode);
}
Tween Tweens::RotateQuaternion(Transform& t, const glm::quat& to, float d) {
    return QuaternionTo(t, false, to, d);
}
Tween Tweens::LocalRotateQuaternion(Transform& t, const glm::quat& to, float d) {
    return QuaternionTo(t, true, to, d);
}

Tween Tweens::Scale(Transform& t, const glm::vec3& to, float d) {
    return VectorTo(t, Property::LocalScale, to, d);
}
// Uses the same target for all three axes. An object with an uneven scale therefore ends up even.
Tween Tweens::Scale(Transform& t, float to, float d) {
    return VectorTo(t, Property::LocalScale, glm::vec3(to), d);
}
Tween Tweens::ScaleX(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalScale, 0, to, d);
}
Tween Tweens::ScaleY(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalScale, 1, to, d);
}
Tween Tweens::ScaleZ(Transform& t, float to, float d) {
    return AxisTo(t, Property::LocalScale, 2, to, d);
}

// Punches and shakes work on local properties, so an object still follows its parent while it
// swings.
Tween Tweens::PunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return PunchOn(t, Property::LocalPosition, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& t, const glm::vec3& degrees, float d, int vibrato, float elasticity) {
    return PunchOn(t, Property::LocalRotation, degrees, d, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return PunchOn(t, Property::LocalScale, punch, d, vibrato, elasticity);
}
Tween Tweens::ShakePosition(Transform& t, float d, const glm::vec3& strength, int vibrato) {
    return ShakeOn(t, Property::LocalPosition, d, strength, vibrato);
}
Tween Tweens::ShakeRotation(Transform& t, float d, const glm::vec3& degrees, int vibrato) {
    return ShakeOn(t, Property::LocalRotation, d, degrees, vibrato);
}
Tween Tweens::ShakeScale(Transform& t, float d, const glm::vec3& strength, int vibrato) {
    return ShakeOn(t, Property::LocalScale, d, strength, vibrato);
}
// The hops rise along the world's y axis, and in LocalJump along the parent's, since the height is
// added to the y of the animated property.
Tween Tweens::Jump(Transform& t, const glm::vec3& to, float power, int jumps, float d) {
    return JumpOn(t, Property::Position, to, power, jumps, d);
}
Tween Tweens::LocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float d) {
    return JumpOn(t, Property::LocalPosition, to, power, jumps, d);
}

Sequence Tweens::NewSequence() {
    Manager& m = Manager::Get();
    Core& c = m.Acquire(true);
    // A linear ease keeps the sequence's time even; another ease would speed up and slow down
    // everything nested in it.
    c.ease = Ease::Linear;
    return Sequence(m.HandleOf(c));
}

// A tween that animates nothing: with Plugin::None, Startup and Apply return at once, leaving just
// the duration and the completion callback. Negative seconds count as 0. It has no target of its
// own, so Kill by target passes it over unless one is set.
Tween Tweens::DelayedCall(float seconds, TweenCallback callback) {
    Core& c = NewTween(Plugin::None, Property::Custom, seconds);
    c.ease = Ease::Linear;
    c.realTime = true;
    c.onComplete = std::move(callback);
    return HandleOf(c);
}

// A null target is turned away before the search, so it can't match a record. The result counts
// the matching records, including those that were completed first.
int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    Manager& m = Manager::Get();
    return m.ForEachTopLevel([&](Core& c) {
        if (c.target != target) return false;
        KillOne(m, c, complete);
        return true;
    });
}

int Tweens::KillById(int id, bool complete) {
    Manager& m = Manager::Get();
    // The id is turned into a key once, before the search, and records are compared by that key
    // alone.
    const uint64_t key = Manager::IdKey(id);
    return m.ForEachTopLevel([&](Core& c) {
        if (c.id != key) return false;
        KillOne(m, c, complete);
        return true;
    });
}

// The text is needed only to compute the key, so the loop never touches `id` itself.
int Tweens::KillById(std::string_view id, bool complete) {
    Manager& m = Manager::Get();
    const uint64_t key = Manager::IdKey(id);
    return m.ForEachTopLevel([&](Core& c) {
        if (c.id != key) return false;
        KillOne(m, c, complete);
        return true;
    });
}

// Goes through KillOne for each top-level record, so with `complete` set, live tweens finish
// before they are removed.
int Tweens::KillAll(bool complete) {
    Manager& m = Manager::Get();
    return m.ForEachTopLevel([&](Core& c) {
        KillOne(m, c, complete);
        return true;
    });
}

// Records with a dead link are counted too, although CompleteOne kills them.
int Tweens::Complete(const void* target) {
    if (!target) return 0;
    Manager& m = Manager::Get();
    return m.ForEachTopLevel([&](Core& c) {
        if (c.target != target) return false;
        CompleteOne(m, c);
        return true;
    });
}

// Does the same as Complete, but selects by id key instead of target.
int Tweens::CompleteById(int id) {
    Manager& m = Manager::Get();
    const uint64_t key = Manager::IdKey(id);
    return m.ForEachTopLevel([&](Core& c) {
        if (c.id != key) return false;
        CompleteOne(m, c);
        return true;
    });
}

int Tweens::CompleteById(std::string_view id) {
    Manager& m = Manager::Get();
    const uint64_t key = Manager::IdKey(id);
    return m.ForEachTopLevel([&](Core& c) {
        if (c.id != key) return false;
        CompleteOne(m, c);
        return true;
    });
}

// Counts only the records it really changes: with three matching tweens, one of them already
// paused, it returns 2.
int Tweens::Pause(const void* target) {
    if (!target) return 0;
    return Manager::Get().ForEachTopLevel([&](Core& c) {
        if (c.target != target || c.LinkDead() || !c.playing) return false;
        c.playing = false;
        return true;
    });
}

// Completed records are left out, so this resumes paused tweens but doesn't restart finished ones.
int Tweens::Play(const void* target) {
    if (!target) return 0;
    return Manager::Get().ForEachTopLevel([&](Core& c) {
        if (c.target != target || c.LinkDead() || c.playing || c.completed) return false;
        c.playing = true;
        return true;
    });
}

// Decides by the playing flag alone, whatever the target or link.
int Tweens::PauseAll() {
    return Manager::Get().ForEachTopLevel([&](Core& c) {
        if (!c.playing) return false;
        c.playing = false;
        return true;
    });
}

// Also resumes tweens that were paused one by one before PauseAll, because no record is kept of
// who paused them.
int Tweens::PlayAll() {
    return Manager::Get().ForEachTopLevel([&](Core& c) {
        if (c.playing || c.completed) return false;
        c.playing = true;
        return true;
    });
}

// Uses the group search purely as a count and changes nothing. With `alsoPaused` each live-linked
// match counts, including one that has completed but still has its record.
bool Tweens::IsTweening(const void* target, bool alsoPaused) {
    if (!target) return false;
    return Manager::Get().ForEachTopLevel([&](Core& c) {
        return c.target == target && !c.LinkDead() && (alsoPaused || (c.playing && !c.completed));
    }) > 0;
}

int Tweens::ActiveTweens() {
    return Manager::Get().LiveTweens();
}
int Tweens::ActiveSequences() {
    return Manager::Get().LiveSequences();
}

void Tweens::SetTweensCapacity(int tweens, int sequences) {
    Manager::Get().SetCapacity(tweens, sequences);
}
int Tweens::TweenCapacity() {
    return Manager::Get().TweenCapacity();
}
int Tweens::SequenceCapacity() {
    return Manager::Get().SequenceCapacity();
}

// Passes both the scaled and the unscaled frame time, since game-time and real-time tweens advance
// in the same pass.
void Tweens::Update() {
    Manager::Get().Update(Time::deltaTime(), Time::unscaledDeltaTime());
}
void Tweens::Update(float gameDelta, float realDelta) {
    Manager::Get().Update(gameDelta, realDelta);
}
// Goes to the manager's KillEverything rather than through KillOne, so no tween is completed on
// the way.
void Tweens::Reset() {
    Manager::Get().KillEverything();
}

}  // namespace vorlin
