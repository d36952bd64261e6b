/*
 * Builds the backdrop and slides its pieces along as the camera advances. CreateDecor() fills
 * instances, UpdateDecor() watches the front piece and hands over to AddDecor(), and
 * ReplaceInstances() swaps the pieces for another template on the same spots. They share
 * instances, whose order decides which piece moves next. A Ref may have gone empty, so what Get()
 * returns is tested before use.
 */
#include "game/decor/DecorBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraRig.h"
#include "game/core/GameController.h"
#include "game/decor/Environment.h"
#include "game/decor/EnvironmentsManager.h"

namespace vorlin {

void DecorBuilder::Awake() {
    Instance = this;
}

void DecorBuilder::OnDestroy() {
    // Cleared only by its owner, so a builder that woke later stays registered.
    if (Instance == this) Instance = nullptr;
}

void DecorBuilder::Update() {
    if (IsGameInitialized()) UpdateDecor();
}

float DecorBuilder::CameraX() {
    if (CameraRig* rig = CameraRig::Instance()) return rig->transform().Position().x;
    if (Camera* cam = Camera::main()) return cam->transform().Position().x;
    return 0.0f;
}

bool DecorBuilder::IsGameInitialized() {
    return GameController::Instance && GameController::Instance->IsInitialized;
}

void DecorBuilder::CreateDecor() {
    instances.clear();
    // The list is copied so that destroying children cannot disturb the walk.
    const std::vector<Transform*> children = transform().Children();
    for (Transform* child : children) scene().Destroy(&child->gameObject());

    if (InfiniteGroundPlane) {
        GameObject* ground = scene().Instantiate(*InfiniteGroundPlane, glm::vec3(0.0f, -500.0f, 0.0f),
                                                 glm::quat(1, 0, 0, 0), &transform());
        EnvironmentsManager* env = EnvironmentsManager::Instance;
        if (auto* r = ground->GetComponent<MeshRenderer>(); r && env && !env->Sets.empty()) {
            // An index outside the looks takes the nearest one; with no looks the template's own
            // materials stay.
            const int idx = std::clamp(env->CurrentIndex, 0, int(env->Sets.size()) - 1);
            r->sharedMaterials = {env->Sets[size_t(idx)]->GroundPlane};
        }
    }
    if (!DecorTemplate) return;
    constexpr float p = kDecorPiecePitch;
    const glm::vec3 places[] = {
        {0.0f, -75.0f, -1000.0f}, {250.0f - p, 0.0f, 0.0f}, {250.0f, 0.0f, 0.0f}, {250.0f + p, 0.0f, 0.0f}};
    // Here p is a place and hides the pitch above. The piece at x 0 goes in first, so it is the
    // first trigger.
    for (const glm::vec3& p : places) {
        GameObject* piece =
            scene().Instantiate(*DecorTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &transform());
        piece->transform().SetPosition(p);
        instances.emplace_back(piece);
    }
}

void DecorBuilder::UpdateDecor() {
    if (instances.empty()) return;
    GameObject* first = instances.front().Get();
    if (first && CameraX() > first->transform().Position().x + 400.0f) AddDecor();
}

// After a build the x values run 0, -500, 250, 1000. Once the camera passes 400, the front piece
// goes to 1500 and the reversal brings the piece at 1000 to the front, so the next move waits for
// 1400.
void DecorBuilder::AddDecor() {
    if (instances.empty()) return;
    GameObject* piece = instances.front().Get();
    std::reverse(instances.begin(), instances.end());
    if (piece)
        piece->transform().SetPosition(glm::vec3(piece->transform().Position().x + 1500.0f, 0.0f, 0.0f));
}

void DecorBuilder::ReplaceInstances(const Template* decorTemplate) {
    std::vector<Ref<GameObject>> replaced;
    replaced.reserve(instances.size());
    while (!instances.empty()) {
        GameObject* old = instances.back().Get();
        instances.pop_back();
        if (!old) continue;
        const glm::vec3 position = old->transform().Position();
        const glm::quat rotation = old->transform().Rotation();
        scene().Destroy(old);
        // A null template just clears the pieces, and UpdateDecor() then has nothing to do.
        if (!decorTemplate) continue;
        replaced.emplace_back(scene().Instantiate(*decorTemplate, position, rotation, &transform()));
    }
    instances = std::move(replaced);
}

GameObject* DecorBuilder::CreateSkyObject(const Template& skyTemplate) {
    return scene().Instantiate(skyTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &transform());
}

}  // namespace vorlin
