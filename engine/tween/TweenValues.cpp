// Reading, computing and writing the animated values.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShapes.h"

namespace vorlin::tween_detail {

namespace {

// The vec4 stores x, y, z, w, but the glm::quat constructor takes w first, so the order has to
// change here.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Rotations are held as quaternions, whose components can't be masked or offset one by one, so
// callers treat them apart.
bool IsRotation(Property p) {
    return p == Property::Rotation || p == Property::LocalRotation;
}

// Keeps the components outside the mask from `current`.
glm::vec4 Masked(const glm::vec4& value, const glm::vec4& current, uint8_t mask) {
    // Bit i of the mask stands for component i: mask 0x2 takes y from `value` and leaves x, z and
    // w as in `current`.
    glm::vec4 out = current;
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) out[i] = value[i];
    return out;
}

}  // namespace

// The transform cases use the pointer unchecked, so callers test LinkDead() first. Three-component
// values come back with w = 0.
glm::vec4 Manager::Read(const Core& c) const {
    const Transform* t = c.transform;
    switch (c.property) {
        case Property::Custom:
            // Tweens made by CreateFromTo have no getter; for them the stored start stands in for
            // the current value.
            return c.getter ? c.getter() : c.start;
        case Property::Position:
            return {t->Position(), 0.0f};
        case Property::LocalPosition:
            return {t->LocalPosition(), 0.0f};
        case Property::LocalScale:
            return {t->LocalScale(), 0.0f};
        case Property::Euler:
            return {t->EulerAngles(), 0.0f};
        case Property::LocalEuler:
            return {t->LocalEulerAngles(), 0.0f};
        case Property::Rotation:
            return FromQuat(t->Rotation());
        case Property::LocalRotation:
            return FromQuat(t->LocalRotation());
    }
    return c.start;
}

// Does nothing once the link is dead, so the transform pointer is not touched after that.
void Manager::Write(Core& c, const glm::vec4& value) {
    if (c.LinkDead()) return;
    // Transform vectors use only x, y and z, so mask 0xF or 0x7 both count as complete for them;
    // custom values need all four bits.
    const uint8_t all = c.property == Property::Custom ? 0xF : 0x7;
    const bool partial = !IsRotation(c.property) && (c.mask & all) != all;
    // The current value is read again at each partial write, so changes made elsewhere to the
    // other components survive. That lets a MoveX and a MoveY run on one Transform together.
    const glm::vec4 v = partial ? Masked(value, Read(c), c.mask) : value;
    Transform* t = c.transform;
    const glm::vec3 v3(v);
    switch (c.property) {
        case Property::Custom:
            if (c.setter) c.setter(v);
            break;
        case Property::Position:
            t->SetPosition(v3);
            break;
        case Property::LocalPosition:
            t->SetLocalPosition(v3);
            break;
        case Property::LocalScale:
            t->SetLocalScale(v3);
            break;
        case Property::Euler:
            t->SetEulerAngles(v3);
            break;
        case Property::LocalEuler:
            t->SetLocalEulerAngles(v3);
            break;
        case Property::Rotation:
            // Products and interpolation can drift from unit length, so the quaternion is
            // normalised before the Transform gets it. Custom setters receive theirs as computed.
            t->SetRotation(glm::normalize(ToQuat(v)));
            break;
        case Property::LocalRotation:
            t->SetLocalRotation(glm::normalize(ToQuat(v)));
            break;
    }
}

// Fixes the start value and turns the requested end into what Apply needs. It must run before
// Apply, which relies on `change` and on an absolute `end`.
void Manager::Startup(Core& c) {
    if (c.plugin == Plugin::None || c.LinkDead()) return;
    const bool masked = c.plugin == Plugin::Value || c.plugin == Plugin::Jump;
    // A start given beforehand (CreateFromTo, SetStartNow, SwapToFrom) is kept. Otherwise the
    // components outside the mask get end = start, so their change is 0.
    if (!c.startSet) {
        c.start = Read(c);
        if (masked)
            for (int i = 0; i < 4; ++i)
                if (!(c.mask & (1u << i))) c.end[i] = c.start[i];
    }
    // A relative end is added to the start, or for Slerp multiplied on its right. The flag is then
    // cleared so that another call can't add it twice.
    if (c.relative) {
        if (c.plugin == Plugin::Slerp)
            c.end = FromQuat(ToQuat(c.start) * ToQuat(c.end));
        else if (masked)
            c.end = Masked(c.start + c.end, c.end, c.mask);
        c.relative = false;
    }
    switch (c.plugin) {
        case Plugin::Value:
            c.change = c.end - c.start;
            // Takes the shortest way per axis. From 350 to 10 the change is -340, which becomes
            // 20, and end becomes 370. A half turn always goes the positive way, since -180 is
            // turned into 180.
            if (c.wrapEuler) {
                for (int i = 0; i < 3; ++i) {
                    float d = std::remainder(c.change[i], 360.0f);  // [-180, 180]
                    if (d <= -180.0f) d += 360.0f;
                    c.change[i] = d;
                    c.end[i] = c.start[i] + d;
                }
            }
            break;
        case Plugin::Jump:
            c.change = c.end - c.start;
            break;
        case Plugin::EulerAdd:
            c.change = c.end;
            break;
        default:
            break;
    }
}

// Computes the value for progress t (0 to 1) within loop `loopIndex` from the stored start, not
// from the last written value, so errors don't add up over frames.
void Manager::Apply(Core& c, int loopIndex, double t) {
    if (c.plugin == Plugin::None || c.LinkDead()) return;
    const bool backward = c.loopType == LoopType::Yoyo && (loopIndex & 1);
    // Odd yoyo loops flip the time before easing, so the way back retraces the same curve.
    const float u = float(backward ? 1.0 - t : t);
    const float e = EaseValue(c.ease, u, c.overshoot);
    // Incremental loops shift Value and EulerAdd by one whole change per loop: start 0, change 10,
    // loop 2 and e = 0.5 give 25.
    const float step = c.loopType == LoopType::Incremental ? float(loopIndex) : 0.0f;
    // At the end the stored `end` is used as it is, because start + change may miss it by a
    // rounding error.
    const bool atEnd = e == 1.0f && step == 0.0f;
    glm::vec4 value;
    switch (c.plugin) {
        case Plugin::Value:
            value = atEnd ? c.end : c.start + c.change * (e + step);
            break;
        case Plugin::Slerp:
            value = atEnd ? c.end : FromQuat(glm::slerp(ToQuat(c.start), ToQuat(c.end), e));
            break;
        case Plugin::EulerAdd:
            // The angles are scaled before the quaternion is built, so turns beyond 360 degrees
            // work: 720 degrees at e = 0.25 is a half turn. Multiplying on the right turns about
            // the object's own axes.
            value = FromQuat(ToQuat(c.start) * EulerDegrees(glm::vec3(c.change) * (e + step)));
            break;
        case Plugin::Punch:
        case Plugin::Shake: {
            const glm::vec3 offset = c.plugin == Plugin::Punch
                                         ? PunchOffset(c.shape, c.segments, c.elasticity, e)
                                         : ShakeOffset(c.shape, c.segments, c.seed, e);
            value = IsRotation(c.property) ? FromQuat(ToQuat(c.start) * EulerDegrees(offset))
                                           : c.start + glm::vec4(offset, 0.0f);
            break;
        }
        case Plugin::Jump:
            value = atEnd ? c.end
                          : c.start + c.change * e +
                                glm::vec4(0.0f, c.power * HopHeight(c.segments, e), 0.0f, 0.0f);
            break;
        case Plugin::None:
            return;
    }
    Write(c, value);
}

// Replaces the start and writes it at once. Returns false, changing nothing, for other plugins or
// a dead link. A relative end stays relative and is added to this start in Startup.
bool Manager::SetStartNow(Core& c, const glm::vec4& given, int components) {
    if (c.plugin != Plugin::Value && c.plugin != Plugin::Slerp) return false;
    if (c.LinkDead()) return false;
    glm::vec4 start = Read(c);
    if (components == 1 && c.mask != 0xF) {
        // A single number goes to the one animated component (MoveX, Fade, ...).
        for (int i = 0; i < 4; ++i)
            if (c.mask & (1u << i)) start[i] = given.x;
    } else {
        start = Masked(given, start, c.mask);
    }
    c.start = start;
    // Components outside the mask must start and end alike, because Startup skips this step once
    // startSet is true.
    if (c.plugin == Plugin::Value)
        for (int i = 0; i < 4; ++i)
            if (!(c.mask & (1u << i))) c.end[i] = start[i];
    c.startSet = true;
    Write(c, start);
    return true;
}

// Makes the tween run from its given end to the current value. With current 5 and end 2 it runs
// from 2 to 5, or from 7 to 5 when relative.
bool Manager::SwapToFrom(Core& c, bool relative) {
    if (c.plugin != Plugin::Value && c.plugin != Plugin::Slerp) return false;
    if (c.LinkDead()) return false;
    const glm::vec4 current = Read(c);
    glm::vec4 from;
    if (c.plugin == Plugin::Slerp)
        from = relative ? FromQuat(ToQuat(current) * ToQuat(c.end)) : c.end;
    else
        from = Masked(relative ? current + c.end : c.end, current, c.mask);
    c.start = from;
    c.end = current;
    // `end` now holds an absolute value, so Startup must not add the start to it again.
    c.relative = false;
    c.startSet = true;
    Write(c, from);
    return true;
}

}  // namespace vorlin::tween_detail
