/*
 * Builds the boxes that riders stand on or run into; the ramp flag, not the angle, picks the
 * physics layer, so a flat block can be a ramp.
 */
#include "RiderFixture.h"

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsLayers.h"

namespace vorlin::testing {

GameObject* RiderFixture::AddBlock(const glm::vec2& center, const glm::vec2& size, bool ramp, float angle) {
    GameObject* go = Application::Instance().scene().CreateGameObject(ramp ? "RampBlock" : "FloorBlock");
    go->transform().SetPosition({center, 0.0f});
    go->transform().SetEulerAngles({0.0f, 0.0f, angle});
    auto* box = go->AddComponent<BoxCollider2D>(size);
    box->SetPhysicsLayer(ramp ? PhysicsLayers::kRamp : PhysicsLayers::kFloor);
    return go;
}

}  // namespace vorlin::testing
