#pragma once
// Puts the rider, the frame loop and the camera rig into the game scene: the default rider
// template, the camera rig, the frame loop on the controller's object, and the controller's and
// level generation's hooks that these own.
namespace vorlin {

class CharacterController;
class FrameLoop;
class GameObject;
struct RampHooks;
struct RiderHooks;
struct WorldHooks;
class Template;
struct RiderLook;

// Builds a whole rider (controller, model in that look, body) on a template's root.
CharacterController& BuildRider(GameObject& root, const RiderLook& look);
// The "Base" rider: a PlayerController on the procedural snowboarder.
const Template& DefaultRiderTemplate();
// Called once while the game scene is built, with the controller's object; answers the frame loop.
FrameLoop& InstallRiderSystems(GameObject& controllerObject);
// The rider's view of the ramps it rides (called by InstallRiderSystems).
void WireRampsToRider(RiderHooks& rider);
// Level generation's camera at the level start, and the chunks' test for the rider's body.
void WireWorldToRider(WorldHooks& world);
// The drawer's calls into the camera and the rider.
void WireDrawingToRider(RampHooks& ramps);

}  // namespace vorlin
