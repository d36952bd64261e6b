/*
 * Assembles riders and connects the controller, the frame loop, the camera rig and the world to
 * them through hook tables. InstallRiderSystems sets up the loop and the rig and fills the hooks;
 * CreateRider later spawns a rider, gives it the loop's hooks, initialises it and points the
 * camera at it. Hooks that need the current rider, loop or rig look them up when called, so they
 * follow a replaced rider.
 */
#include "game/character/RiderWiring.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRig.h"
#include "game/camera/CameraRigSetup.h"
#include "game/character/PlayerController.h"
#include "game/character/RiderBody.h"
#include "game/character/RiderHooks.h"
#include "game/character/RiderModel.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/items/IceCube.h"
#include "game/services/Haptics.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

namespace {

// Null when there is no controller, no player object or no CharacterController on it; the hooks
// below then do nothing.
CharacterController* CurrentRider() {
    GameController* gc = GameController::Instance;
    GameObject* go = gc ? gc->playerReference.Get() : nullptr;
    return go ? go->GetComponent<CharacterController>() : nullptr;
}

// A rider from the current skin's template, handed the run's rider seams.
Ref<GameObject> CreateRider(FrameLoop* loop, const glm::vec3& position, float capacity) {
    GameController* gc = GameController::Instance;
    Scene& scene = gc ? gc->scene() : Application::Instance().scene();
    // With no controller, or none of its own base set, the "Base" template is used.
    const Template& tpl = gc && gc->playerBase ? *gc->playerBase : DefaultRiderTemplate();
    GameObject* go = scene.Instantiate(tpl, position);
    auto* rider = go->GetComponent<CharacterController>();
    if (loop) loop->EndReached = false;
    if (rider) {
        // The hooks are copied, so wiring added to the loop later does not reach this rider. They
        // must be in place before the bucket call below, which goes through them.
        if (loop) rider->hooks = loop->riderHooks;
        rider->Init(false);
        if (rider->IceBucket) rider->hooks.InitIceBucket(*rider->IceBucket, capacity);
    }
    if (CameraRig* rig = CameraRig::Instance()) rig->Target = go;
    return go;
}

// The controller's rider and camera calls.
void WireRiderToController(GameHooks& game) {
    game.CreateRider = [](const glm::vec3& position, float capacity) {
        return CreateRider(FrameLoop::Instance, position, capacity);
    };
    game.RiderStartRunning = [] {
        if (CharacterController* r = CurrentRider()) {
            r->LaserFXEnabled = true;
            r->Run();
        }
    };
    game.KillRider = [] {
        if (CharacterController* r = CurrentRider()) r->Die();
    };
    game.ApplyRiderScale = [](float) {
        if (CharacterController* r = CurrentRider()) r->SetScale();
    };
    game.CameraToGameMode = [](bool transition) {
        if (CameraRig* rig = CameraRig::Instance()) rig->GoToGameMode(transition ? 1.0f : 0.0f);
    };
    game.ResetCameraSpeedEffects = [] {
        if (CameraRig* rig = CameraRig::Instance()) rig->ResetSpeedFXs();
    };
    game.SetMainCameraFieldOfView = [](float fov) {
        if (CameraRig* rig = CameraRig::Instance(); rig && rig->Camera) rig->Camera->fieldOfView = fov;
    };
}

}  // namespace

CharacterController& BuildRider(GameObject& root, const RiderLook& look) {
    root.tag = "Player";
    auto* rider = root.AddComponent<PlayerController>();
    // Heavy enough to hug descending ramps at sliding speed; a vault then rises about
    // 2 units, a floor's worth of ledge.
    rider->Mass = 2.5f;
    rider->DiggingPlatformDuration = 0.5f;
    // The model fills fields of the controller component, so that component has to be added first.
    BuildRiderModel(root, *rider, look);
    AddRiderBody(root);
    return *rider;
}

const Template& DefaultRiderTemplate() {
    // Constructed on the first call and kept until the program ends, so callers share one template
    // and may hold the reference.
    static const Template tpl("Base", [](GameObject& root) { BuildRider(root, RiderLook{}); });
    return tpl;
}

FrameLoop& InstallRiderSystems(GameObject& controllerObject) {
    FrameLoop& loop = InstallFrameLoop(controllerObject);
    // An existing rig is kept. This comes before the next step, which copies the controller's
    // field of view into the rig's camera.
    if (!CameraRig::Instance()) CreateCameraRig(controllerObject.scene());
    if (GameController::Instance && CameraRig::Instance() && CameraRig::Instance()->Camera)
        CameraRig::Instance()->Camera->fieldOfView = GameController::Instance->MainCameraFieldOfView;

    if (auto* gc = controllerObject.GetComponent<GameController>()) WireRiderToController(gc->hooks);
    // Both calls fill the loop's own hook table, so they have to run before the first rider copies
    // it.
    WireRampsToRider(loop.riderHooks);
    WireIceBucket(loop.riderHooks);
    return loop;
}

void WireWorldToRider(WorldHooks& world) {
    world.CameraToLevelStart = [](bool gameMode) {
        CameraRig* rig = CameraRig::Instance();
        if (!rig) return;
        rig->ReleaseArea(0.0f);  // a new level frames no panel of the last one's ending
        if (gameMode)
            rig->GoToGameMode(0.0f);
        else
            rig->GoToStartMode(0.0f);
    };
    world.IsPlayerRider = [](Collider2D& collider) { return IsRiderBody(collider); };
}

}  // namespace vorlin
