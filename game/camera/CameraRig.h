#pragma once
// The object that carries the game camera. It follows one target at a capped speed and frames it
// with the offset, yaw, pitch and distance of the current camera state; switching state blends
// those six values over real time (or snaps). It also owns the four screen effects.
//
// Pivots: the rig's object (placed at the focus point) > R_Y_Rot (yaw) > R_X_Rot (pitch) >
// T_Z_CamDist (distance along local z) > the camera, which looks along +z at the focus.
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Rect.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraValue.h"
#include "game/core/Seam.h"

namespace vorlin {

class Camera;
class GameObject;
class ParticleSystem;
class RectTransform;
class Transform;

class CameraRig : public Component {
public:
    static CameraRig* Instance() { return _instance; }

    int ExecutionOrder() const override { return 1000; }  // after every other late update
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    glm::vec3 CurrentFocusPosition() const;
    void GoToState(CamState state, float duration);
    void GoToStartMode(float duration);
    void GoToShopMode(float duration);
    void GoToFinalMode(float duration);
    void GoToGameMode(float duration);
    void GoToDeathMode();
    void GoToFinishMode();
    void GoToJumpMode();
    void GoToCollectChestMode();
    void ResetSpeedFXs();
    void KillAllTweens();
    void SmoothMoves(const glm::vec3& from, const glm::vec3& to);
    // Screen rectangle (pixels, top-left origin) of a UI rectangle.
    Rect RectTransformToScreenSpace(const RectTransform& transform) const;

    // A stretch of the plane z = 0 to keep whole in view. While one is set the rig blends, on
    // unscaled time, from the state's framing to the nearest view at the current yaw and pitch that
    // holds the whole area inside the screen less the insets (pixels), and back once released.
    // An area is framed even while the rig has no target to follow.
    struct Area {
        glm::vec2 min{0.0f}, max{0.0f};
        float insetLeft = 0.0f, insetRight = 0.0f, insetTop = 0.0f, insetBottom = 0.0f;
    };
    void FrameArea(const Area& area, float duration);
    void ReleaseArea(float duration);
    bool IsFramingArea() const { return _areaWeight > 0.0f; }
    // The focus point and camera distance that frame the area; false when no view can.
    bool AreaView(const Area& area, glm::vec3& focus, float& distance) const;

    // The shop panel's root, which the shop state keeps clear (filled by InstallShop), and the
    // screen's height in pixels.
    Seam<const RectTransform*()> ShopPanelRoot{"CameraRig.ShopPanelRoot", nullptr};
    Seam<float()> ScreenHeightPixels{"CameraRig.ScreenHeightPixels", 960.0f};

    Ref<GameObject> Target;
    vorlin::Camera* Camera = nullptr;
    ParticleSystem* SpeedFX = nullptr;
    ParticleSystem* EndSpeedFX = nullptr;
    ParticleSystem* VerticalSpeedFX = nullptr;
    ParticleSystem* BoostFX = nullptr;
    Transform* R_Y_Rot = nullptr;
    Transform* R_X_Rot = nullptr;
    Transform* T_Z_CamDist = nullptr;
    CameraVector V_Offset;
    CameraValue V_Y_Rot, V_X_Rot, V_Z_CamDist;
    Sequence EndSpeedFXTween;
    float _yRot = 0.0f, _xRot = 0.0f, _cameraDistance = 0.0f;
    glm::vec3 _targetoffset{0.0f};
    float SpeedLimit = 2.0f;
    Tween _tween_XOffest, _tween_YOffest, _tween_ZOffest, _tween_YRot, _tween_XRot, _tween_ZCam;
    Area _area;
    float _areaWeight = 0.0f;  // 0 the state's framing, 1 the area's
    Tween _tween_Area;

private:
    void RefreshPivots(float distance);
    static inline CameraRig* _instance = nullptr;
};

}  // namespace vorlin
