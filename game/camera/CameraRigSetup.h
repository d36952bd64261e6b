#pragma once
// Builds the game camera rig (pivots, camera, screen effects) with its tuned framings.
namespace vorlin {

class CameraRig;
class Scene;

CameraRig* CreateCameraRig(Scene& scene);
// The framings of the nine states.
void ApplyCameraFramings(CameraRig& rig);

}  // namespace vorlin
