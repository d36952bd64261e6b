#include "game/camera/CameraRig.h"

#include <algorithm>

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

void CameraRig::OnDestroy() {
    KillAllTweens();
    EndSpeedFXTween.Kill();
    if (_instance == this) _instance = nullptr;
}

glm::vec3 CameraRig::CurrentFocusPosition() const {
    if (GameObject* target = Target.Get()) {
        const glm::vec3 p = target->transform().Position();
        return glm::vec3(p.x, p.y, 0.0f) + _targetoffset;
    }
    return {0.0f, 15.0f, 0.0f};
}

void CameraRig::LateUpdate() {
    if (!Target) return;
    SmoothMoves(transform().Position(), CurrentFocusPosition());
    RefreshPivots();
}

void CameraRig::RefreshPivots() {
    if (R_Y_Rot) R_Y_Rot->SetLocalEulerAngles({0.0f, _yRot, 0.0f});
    if (R_X_Rot) R_X_Rot->SetLocalEulerAngles({_xRot, 0.0f, 0.0f});
    if (T_Z_CamDist) T_Z_CamDist->SetLocalPosition({0.0f, 0.0f, _cameraDistance});
}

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

Rect CameraRig::RectTransformToScreenSpace(const RectTransform& rt) {
    const Transform& t = rt.transform();
    const glm::vec3 scale = t.LossyScale();
    const glm::vec2 size = rt.rect().size() * glm::vec2(scale.x, scale.y);
    const glm::vec3 world = t.Position();
    const glm::vec2 anchored = rt.anchoredPosition();
    return Rect(world.x + anchored.x, ScreenHeightPixels() - world.y - anchored.y, size.x, size.y);
}

void CameraRig::GoToState(CamState state, float duration) {
    KillAllTweens();
    if (Camera) {
        Rect viewport(0.0f, 0.0f, 1.0f, 1.0f);
        if (state == CamState::Shop) {
            if (const RectTransform* panel = ShopPanelRoot()) {
                const float h = RectTransformToScreenSpace(*panel).height;
                const float screenH = ScreenHeightPixels();
                const float r = screenH > 0.0f ? std::clamp(h / screenH, 0.0f, 1.0f) : 0.0f;
                viewport = Rect(0.0f, r, 1.0f, 1.0f - r);
            }
        }
        Camera->rect = viewport;
    }
    const glm::vec3 offset = V_Offset[state];
    const float yaw = V_Y_Rot[state], pitch = V_X_Rot[state], distance = V_Z_CamDist[state];
    if (duration <= 0.0f) {
        _cameraDistance = distance;
        _yRot = yaw;
        _xRot = pitch;
        _targetoffset = offset;
        transform().SetPosition(CurrentFocusPosition());
        RefreshPivots();
        return;
    }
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
