// The drawing side meets the rider and the frame loop: the drawer's per-frame and physics steps,
// its stroke state, and the rider's drawing flags; the rider reads the ramps it rides.
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterController.h"
#include "game/character/RiderHooks.h"
#include "game/character/RiderWiring.h"
#include "game/core/FrameLoop.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampHooks.h"

namespace vorlin {

namespace {

// Looked up at each call and not captured, so the hooks follow a change of rider. It gives null
// when there is no frame loop or no rider, and the hooks that use it then do nothing.
CharacterController* Rider() {
    return FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr;
}

}  // namespace

// The lambdas capture nothing and check what they look up when called, so this may run before a
// rider or a camera rig exists.
void WireDrawingToRider(RampHooks& ramps) {
    ramps.CameraToFinishMode = [] {
        if (CameraRig* rig = CameraRig::Instance()) rig->GoToFinishMode();
    };
    ramps.RiderToWalking = [] {
        if (CharacterController* r = Rider()) r->SetState(CharacterState::Walking);
    };
    ramps.SetRiderDrawing = [](bool drawing) {
        if (CharacterController* r = Rider()) r->IsDrawingPlatform = drawing;
    };
    ramps.SetRiderCursor = [](const glm::vec3& p) {
        if (CharacterController* r = Rider()) r->CursorPos = p;
    };
    ramps.SetRiderTarget = [](const glm::vec3& p) {
        if (CharacterController* r = Rider(); r && r->AnimController && r->AnimController->TargetPos)
            r->AnimController->TargetPos->SetPosition(p);
    };
}

// These hooks receive the touched object, which may or may not carry a Ramp; GetRamp and
// ChainExplode have a fallback for a plain object, while RefreshSprinkles ignores it.
void WireRampsToRider(RiderHooks& rider) {
    rider.GetRamp = [](GameObject& object) -> std::optional<RampFacts> {
        RampFacts f;
        if (const Ramp* ramp = object.GetComponent<Ramp>()) {
            f.Angle = ramp->Angle();
            f.IsGoingBackward = ramp->IsGoingBackward();
            f.HasPreviousRamp = bool(ramp->PreviousRamp);
            f.HasNextRamp = bool(ramp->NextRamp);
            f.IsBoostRamp = ramp->IsBoostRamp;
            return f;
        }
        // Without a Ramp the flags stay false and the tilt comes from the object itself. An angle
        // of 350 becomes -10, while 180 stays, which keeps to the range of RampFacts::Angle.
        f.Angle = object.transform().EulerAngles().z;
        if (f.Angle > 180.0f) f.Angle -= 360.0f;
        return f;
    };
    rider.RefreshSprinkles = [](GameObject& object, float radius) {
        Ramp* ramp = object.GetComponent<Ramp>();
        CharacterController* r = Rider();
        if (ramp && r) ramp->RefreshSprinkles(r->transform().Position().x, radius);
    };
    // A plain object is destroyed directly, unless its destruction is already under way, so
    // repeated calls do not queue it twice.
    rider.ChainExplode = [](GameObject& object) {
        if (Ramp* ramp = object.GetComponent<Ramp>())
            ramp->ChainExplode();
        else if (!object.IsDestroying())
            object.scene().Destroy(&object);
    };
}

}  // namespace vorlin
