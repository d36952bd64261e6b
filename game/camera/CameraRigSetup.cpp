#include "game/camera/CameraRigSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraRig.h"

namespace vorlin {

namespace {

struct Framing {
    CamState state;
    glm::vec3 offset;
    float yaw, pitch, distance;
};

// Positive pitch looks down from above; the distance pivot sits behind the plane (negative z).
// The game camera's vertical field of view is about 25 degrees, so a distance D shows about
// 0.44 D units of height and 0.25 D of width on a 9:16 screen.
constexpr Framing kFramings[] = {
    // the start screen: the rider low in the frame, the title and menu above it
    {CamState::Start, {3.0f, 6.5f, 0.0f}, -18.0f, 10.0f, -42.0f},
    // the run: two floors in view, the rider left of centre with the way ahead open
    {CamState::Game, {6.0f, 4.0f, 0.0f}, -8.0f, 6.0f, -72.0f},
    // death: closer on the body
    {CamState::Death, {0.5f, 1.5f, 0.0f}, -14.0f, 10.0f, -32.0f},
    // the finish run: wide, the staircase of panels ahead
    {CamState::Finish, {5.0f, 9.0f, 0.0f}, -6.0f, 4.0f, -95.0f},
    // the final jump: following the rider up the staircase
    {CamState::Jump, {5.0f, 6.0f, 0.0f}, -6.0f, 0.0f, -75.0f},
    {CamState::Looping, {0.0f, 2.0f, 0.0f}, 0.0f, 0.0f, -60.0f},
    // a chest on a panel: close on the hop spot, the chest beside it in view
    {CamState::CollectingChest, {1.1f, 1.5f, 0.0f}, -20.0f, 8.0f, -19.0f},
    // the shop: the rider large in the view above the shop panel
    {CamState::Shop, {0.0f, 1.0f, 0.0f}, -25.0f, 6.0f, -8.5f},
    // the score panels once the rider has landed
    {CamState::final, {6.0f, 8.0f, 0.0f}, -4.0f, 2.0f, -85.0f},
};

ParticleSystem* ScreenEffect(GameObject& camera, const char* name, const glm::vec3& local, float speed, float size,
                             const Color& color) {
    GameObject* go = camera.scene().CreateGameObject(name, &camera.transform());
    go->transform().SetLocalPosition(local);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.useUnscaledTime = true;
    ps->main.simulationSpace = SimulationSpace::Local;
    ps->main.startLifetime = MinMaxFloat(0.15f, 0.3f);
    ps->main.startSpeed = MinMaxFloat(speed * 0.6f, speed);
    ps->main.startSize = MinMaxFloat(size * 0.5f, size);
    ps->main.startColor = MinMaxGradient(color);
    ps->main.maxParticles = 300;
    ps->emission.rateOverTime = 20.0f;
    ps->shape.shapeType = ParticleShape::Box;
    ps->shape.boxSize = glm::vec3(6.0f, 10.0f, 0.5f);
    ps->sizeOverLifetime.enabled = true;
    return ps;
}

}  // namespace

void ApplyCameraFramings(CameraRig& rig) {
    for (const Framing& f : kFramings) {
        rig.V_Offset[f.state] = f.offset;
        rig.V_Y_Rot[f.state] = f.yaw;
        rig.V_X_Rot[f.state] = f.pitch;
        rig.V_Z_CamDist[f.state] = f.distance;
    }
}

CameraRig* CreateCameraRig(Scene& scene) {
    GameObject* root = scene.CreateGameObject("CameraRig");
    GameObject* yaw = scene.CreateGameObject("R_Y_Rot", &root->transform());
    GameObject* pitch = scene.CreateGameObject("R_X_Rot", &yaw->transform());
    GameObject* dist = scene.CreateGameObject("T_Z_CamDist", &pitch->transform());
    // The scene's main camera, when it already has one, is taken over; else the rig makes its own.
    GameObject* camObject = scene.FindWithTag("MainCamera");
    Camera* camera = camObject ? camObject->GetComponent<Camera>() : nullptr;
    if (!camera) {
        camObject = scene.CreateGameObject("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
        camera->fieldOfView = 25.0f;
        camera->nearClipPlane = 1.0f;
        camera->farClipPlane = 2000.0f;
    }
    camObject->transform().SetParent(&dist->transform(), false);
    camObject->transform().SetLocalPosition(glm::vec3(0.0f));
    camObject->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));

    auto* rig = root->AddComponent<CameraRig>();
    rig->Camera = camera;
    rig->R_Y_Rot = &yaw->transform();
    rig->R_X_Rot = &pitch->transform();
    rig->T_Z_CamDist = &dist->transform();
    const Color streak = Color::White().WithAlpha(0.55f);
    rig->SpeedFX = ScreenEffect(*camObject, "SpeedFX", {0, 0, 6}, 14.0f, 0.08f, streak);
    rig->EndSpeedFX = ScreenEffect(*camObject, "EndSpeedFX", {0, 0, 6}, 24.0f, 0.1f, streak);
    rig->VerticalSpeedFX = ScreenEffect(*camObject, "VerticalSpeedFX", {0, 0, 6}, 20.0f, 0.1f, streak);
    rig->BoostFX = ScreenEffect(*camObject, "BoostFX", {0, 0, 6}, 10.0f, 0.15f, Color::FromBytes(255, 190, 60, 160));
    ApplyCameraFramings(*rig);
    return rig;
}

}  // namespace vorlin
