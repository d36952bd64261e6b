/*
 * Places the camera once per frame in LateUpdate from a handful of framing fields. GoToState loads
 * those fields from the state's values, at once or through tweens, and LateUpdate then moves the
 * rig toward the target at no more than SpeedLimit and passes yaw, pitch and distance to the
 * pivots. A separate weight, driven by FrameArea and ReleaseArea, mixes in the view AreaView
 * computes, so area framing and state changes can overlap.
 */
#include "game/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace vorlin {

void CameraRig::Awake() { _instance = this; }

void CameraRig::Start() { EndSpeedFXTween = Tweens::NewSequence().SetLink(*this); }

// KillAllTweens leaves out the area blend and the effects sequence, so both are ended here. The
// instance is cleared only while it is still this rig, because a rig that woke later has replaced
// it.
void CameraRig::OnDestroy() {
    KillAllTweens();
    _tween_Area.Kill();
    EndSpeedFXTween.Kill();
    if (_instance == this) _instance = nullptr;
}

// The target's z is dropped, so depth comes from the offset alone: a target at (2, 5, 7) with
// offset (0, 1, 0) gives (2, 6, 0). The fixed point serves a snap in GoToState made without a
// target.
glm::vec3 CameraRig::CurrentFocusPosition() const {
    if (GameObject* target = Target.Get()) {
        const glm::vec3 p = target->transform().Position();
        return glm::vec3(p.x, p.y, 0.0f) + _targetoffset;
    }
    return {0.0f, 15.0f, 0.0f};
}

void CameraRig::LateUpdate() {
    // Without a target the camera stands still, unless an area is to be kept in view.
    if (!Target && _areaWeight <= 0.0f) return;
    // With no target the blend starts from where the rig stands. If AreaView fails, this state
    // framing is used whatever the weight.
    glm::vec3 focus = Target ? CurrentFocusPosition() : transform().Position();
    float distance = _cameraDistance;
    if (_areaWeight > 0.0f) {
        glm::vec3 areaFocus;
        float areaDistance;
        if (AreaView(_area, areaFocus, areaDistance)) {
            focus = glm::mix(focus, areaFocus, _areaWeight);
            distance = glm::mix(distance, areaDistance, _areaWeight);
        }
    }
    // Only the position is speed limited; the distance takes effect in the same frame.
    SmoothMoves(transform().Position(), focus);
    RefreshPivots(distance);
}

void CameraRig::RefreshPivots(float distance) {
    if (R_Y_Rot) R_Y_Rot->SetLocalEulerAngles({0.0f, _yRot, 0.0f});
    if (R_X_Rot) R_X_Rot->SetLocalEulerAngles({_xRot, 0.0f, 0.0f});
    if (T_Z_CamDist) T_Z_CamDist->SetLocalPosition({0.0f, 0.0f, distance});
}

void CameraRig::FrameArea(const Area& area, float duration) {
    _area = area;
    _tween_Area.Kill(false);
    if (duration <= 0.0f) {
        _areaWeight = 1.0f;
        return;
    }
    // Starting from the current weight lets a call made during a release turn back without a jump
    // in the weight.
    _tween_Area = Tweens::Value(_areaWeight, 1.0f, duration, [this](float v) { _areaWeight = v; })
                      .SetEase(Ease::InOutQuad)
                      .SetUpdate(true)
                      .SetLink(*this);
}

void CameraRig::ReleaseArea(float duration) {
    _tween_Area.Kill(false);
    if (duration <= 0.0f || _areaWeight <= 0.0f) {
        _areaWeight = 0.0f;
        return;
    }
    _tween_Area = Tweens::Value(_areaWeight, 0.0f, duration, [this](float v) { _areaWeight = v; })
                      .SetEase(Ease::InOutQuad)
                      .SetUpdate(true)
                      .SetLink(*this);
}

// Solves the view in the camera's own axes, where each screen edge gives a linear bound on the
// eye, then turns the eye back to world space and expresses it as a focus on z = 0 plus a
// distance. The outputs may be written even when it returns false.
bool CameraRig::AreaView(const Area& area, glm::vec3& focus, float& distance) const {
    if (!Camera) return false;
    const Rect pixels = Camera->pixelRect();
    const float w = pixels.width, h = pixels.height;
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    // The visible band of the screen in tangents of the view angle, per axis.
    const float tanV = std::tan(glm::radians(Camera->fieldOfView) * 0.5f);
    const float tanH = tanV * (w / h);
    // Insets narrow the band: on a 1000 pixel wide view a left inset of 100 moves the left edge
    // from -1 to -0.8 of tanH.
    const float a0 = (-1.0f + 2.0f * area.insetLeft / w) * tanH,
                a1 = (1.0f - 2.0f * area.insetRight / w) * tanH;
    const float b0 = (-1.0f + 2.0f * area.insetBottom / h) * tanV,
                b1 = (1.0f - 2.0f * area.insetTop / h) * tanV;
    // Insets that meet or cross leave no band, and the divisions below need positive widths.
    if (!(a1 > a0) || !(b1 > b0)) return false;

    // Must keep the pivots' nesting, yaw outside pitch, or the computed view would differ from the
    // one RefreshPivots produces.
    const glm::quat rotation = transform().Rotation() *
                               glm::angleAxis(glm::radians(_yRot), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(_xRot), glm::vec3(1, 0, 0));
    const glm::mat3 r = glm::mat3_cast(rotation);
    const glm::mat3 rt = glm::transpose(r);
    // In the camera's axes a corner q is seen when a0 <= (q.x - c.x) / (q.z - c.z) <= a1 (and the
    // same in y); each axis then bounds how far behind the area the camera must stand.
    float lx = 1e30f, rx = -1e30f, ly = 1e30f, ry = -1e30f, minZ = 1e30f;
    const glm::vec2 corners[] = {area.min, {area.max.x, area.min.y}, area.max, {area.min.x, area.max.y}};
    for (const glm::vec2& p : corners) {
        const glm::vec3 q = rt * glm::vec3(p, 0.0f);
        lx = std::min(lx, q.x - a0 * q.z);
        rx = std::max(rx, q.x - a1 * q.z);
        ly = std::min(ly, q.y - b0 * q.z);
        ry = std::max(ry, q.y - b1 * q.z);
        minZ = std::min(minZ, q.z);
    }
    // With no rotation, x from -5 to 5 and tangents of -0.5 and 0.5, lx is -5 and rx is 5, so the
    // camera stands 10 back. The more demanding axis wins.
    float back = std::max((rx - lx) / (a1 - a0), (ry - ly) / (b1 - b0));
    // Keeps the nearest corner at least one unit beyond the near plane.
    back = std::max(back, Camera->nearClipPlane + 1.0f - minZ);
    // The axis with room to spare has a range of valid eye positions; its midpoint centres the
    // area in the band.
    const glm::vec3 eye(0.5f * ((lx - a0 * back) + (rx - a1 * back)),
                        0.5f * ((ly - b0 * back) + (ry - b1 * back)), -back);
    const glm::vec3 camera = r * eye;
    const glm::vec3 forward = r * glm::vec3(0.0f, 0.0f, 1.0f);
    // A view parallel to the plane or facing away from it has no usable focus on z = 0.
    if (!(forward.z > 1e-3f)) return false;
    const float along = -camera.z / forward.z;
    focus = camera + along * forward;
    distance = -along;
    return std::isfinite(distance) && distance < 0.0f;
}

// At a SpeedLimit of 100 a 0.016 second frame moves the rig at most 1.6 units; a shorter remaining
// way is covered whole, so it never overshoots.
void CameraRig::SmoothMoves(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 delta = to - from;
    const float step = Time::unscaledDeltaTime() * SpeedLimit;
    const float len = glm::length(delta);
    if (len > step) delta *= step / len;
    transform().SetPosition(from + delta);
}

void CameraRig::KillAllTweens() {
    for (Tween* t : {&_tween_XOffest, &_tween_YOffest, &_tween_ZOffest, &_tween_YRot, &_tween_XRot, &_tween_ZCam})
        if (t->IsActive() && t->IsPlaying()) t->Kill(false);
}

Rect CameraRig::RectTransformToScreenSpace(const RectTransform& rt) const {
    const Transform& t = rt.transform();
    const glm::vec3 scale = t.LossyScale();
    const glm::vec2 size = rt.rect().size() * glm::vec2(scale.x, scale.y);
    const glm::vec3 world = t.Position();
    const glm::vec2 anchored = rt.anchoredPosition();
    return Rect(world.x + anchored.x, ScreenHeightPixels() - world.y - anchored.y, size.x, size.y);
}

// Ends the previous state's blends first, since two tweens writing one field would fight. The area
// weight is left alone.
void CameraRig::GoToState(CamState state, float duration) {
    KillAllTweens();
    if (Camera) {
        Rect viewport(0.0f, 0.0f, 1.0f, 1.0f);
        if (state == CamState::Shop) {
            if (const RectTransform* panel = ShopPanelRoot()) {
                const float h = RectTransformToScreenSpace(*panel).height;
                const float screenH = ScreenHeightPixels();
                // A panel 384 pixels high on a 960 pixel screen gives 0.4, so the camera draws in
                // the remaining 0.6. A zero screen height keeps the full view, as does any state
                // other than Shop.
                const float r = screenH > 0.0f ? std::clamp(h / screenH, 0.0f, 1.0f) : 0.0f;
                viewport = Rect(0.0f, r, 1.0f, 1.0f - r);
            }
        }
        Camera->rect = viewport;
    }
    const glm::vec3 offset = V_Offset[state];
    const float yaw = V_Y_Rot[state], pitch = V_X_Rot[state], distance = V_Z_CamDist[state];
    // A snap also places the rig and pivots now, without waiting for LateUpdate or its speed
    // limit.
    if (duration <= 0.0f) {
        _cameraDistance = distance;
        _yRot = yaw;
        _xRot = pitch;
        _targetoffset = offset;
        transform().SetPosition(CurrentFocusPosition());
        RefreshPivots(_cameraDistance);
        return;
    }
    // The tween keeps a raw pointer to a member of this rig, so it must not outlive the rig; hence
    // the link and the kill in OnDestroy.
    auto blend = [this, duration](float from, float to, float* field) {
        return Tweens::Value(from, to, duration, [field](float v) { *field = v; })
            .SetUpdate(true)
            .SetLink(*this);
    };
    _tween_XOffest = blend(_targetoffset.x, offset.x, &_targetoffset.x);
    _tween_YOffest = blend(_targetoffset.y, offset.y, &_targetoffset.y);
    _tween_ZOffest = blend(_targetoffset.z, offset.z, &_targetoffset.z);
    _tween_YRot = blend(_yRot, yaw, &_yRot);
    _tween_XRot = blend(_xRot, pitch, &_xRot);
    _tween_ZCam = blend(_cameraDistance, distance, &_cameraDistance);
}

void CameraRig::GoToStartMode(float duration) {
    if (duration <= 0.0f) SpeedLimit = 999.0f;
    GoToState(CamState::Start, duration);
    // Comes after GoToState because a snap there would overwrite it. With a target, LateUpdate
    // then travels from this point to the focus at SpeedLimit.
    transform().SetPosition({0.0f, 19.0f, -2.5f});
}

void CameraRig::GoToShopMode(float duration) { GoToState(CamState::Shop, duration); }

void CameraRig::GoToFinalMode(float duration) { GoToState(CamState::final, duration); }

void CameraRig::GoToGameMode(float duration) {
    SpeedLimit = 100.0f;
    GoToState(CamState::Game, duration);
}

void CameraRig::GoToDeathMode() { GoToState(CamState::Death, 1.0f); }

void CameraRig::GoToFinishMode() {
    // Large enough that following has practically no lag; GoToGameMode brings the cap back to 100.
    SpeedLimit = 100000.0f;
    GoToState(CamState::Finish, 1.0f);
    if (EndSpeedFX) EndSpeedFX->Play();
}

void CameraRig::GoToJumpMode() {
    GoToState(CamState::Jump, 1.0f);
    SpeedLimit = 100000.0f;
    if (EndSpeedFX) EndSpeedFX->Stop();
}

void CameraRig::GoToCollectChestMode() {
    GoToState(CamState::CollectingChest, 1.0f);
    if (VerticalSpeedFX) VerticalSpeedFX->Stop();
}

void CameraRig::ResetSpeedFXs() {
    if (EndSpeedFX) EndSpeedFX->Stop();
    if (VerticalSpeedFX) VerticalSpeedFX->Stop();
}

}  // namespace vorlin
