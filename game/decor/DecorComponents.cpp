/*
 * Small behaviours that each act on their own object's transform or materials from a single engine
 * callback and share no state.
 */
#include "game/decor/DecorComponents.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/decor/DecorBuilder.h"

namespace vorlin {

void JapaneseSun::Update() {
    // The remainder bounds one frame's step, not the sum. At 5 degrees per second a full turn
    // takes 72 seconds.
    currentRot += std::fmod(RotatingSpeed * Time::deltaTime(), 360.0f);
    transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, currentRot));
}

void Cloud::Start() {
    const float a = Random::Range(-196.0f, -140.0f);
    const float b = Random::Range(25.0f, 50.0f);
    const float c = Random::Range(0.0f, 300.0f);
    transform().SetLocalPosition(glm::vec3(a, b, c));
}

void DoubleSided::OnEnable() {
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* r : renderers) {
        auto materials = r->sharedMaterials;
        for (const auto& m : materials)
            if (m) m->SetInt("_Cull", 0);
        r->sharedMaterials = std::move(materials);
    }
}

// Only x is rewritten, so height and depth stay as placed. With Follow 0.92 and the camera at
// 1000, x becomes 920.
void SkyDrift::LateUpdate() {
    glm::vec3 p = transform().LocalPosition();
    p.x = DecorBuilder::CameraX() * Follow;
    transform().SetLocalPosition(p);
}

}  // namespace vorlin
