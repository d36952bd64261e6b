/*
 * Builds a small set far below the level and photographs a number with it on demand.
 * EnsurePhotobooth creates the camera, plane, shadow and text once, and GenerateNumberTexture then
 * changes text and colour and renders into the caller's texture. One set serves all callers in
 * turn, so each call overwrites what the last one left on it.
 */
#include "game/ending/EndingPhotobooth.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/ending/NumberMesh.h"

namespace vorlin {

namespace {

// Far below any level, out of every game camera's reach.
constexpr glm::vec3 kBoothPosition{0.0f, -10000.0f, 0.0f};
constexpr float kFrame = 10.0f;  // world units the booth's picture covers

// Goes down the whole tree, because the booth's camera draws a single layer and a child left on
// another would be missing from the picture.
void SetLayer(GameObject& o, int layer) {
    o.layer = layer;
    for (Transform* c : o.transform().Children()) SetLayer(c->gameObject(), layer);
}

}  // namespace

// Defined here, where RenderSystem is a complete type, as the unique_ptr member needs for its
// destruction.
EndingPhotobooth::EndingPhotobooth() = default;
EndingPhotobooth::~EndingPhotobooth() = default;

void EndingPhotobooth::Awake() {
    Instance = this;
}

void EndingPhotobooth::OnDestroy() {
    // The check keeps a booth that goes late from clearing a newer one's entry.
    if (Instance == this) Instance = nullptr;
}

// The count, text and colour are updated even without a texture or graphics context; only the
// rendering itself is skipped then.
void EndingPhotobooth::GenerateNumberTexture(int value, const Color& col,
                                             const std::shared_ptr<RenderTexture>& texture,
                                             bool withoutNumber) {
    ++renders_;
    lastText_ = withoutNumber ? std::string() : std::to_string(value);
    for (NumberMesh* m : {Text, Shadow}) {
        if (!m) continue;
        m->SetText(lastText_);
        m->Rebuild();
    }
    if (PlaneRenderer && PlaneRenderer->sharedMaterial()) PlaneRenderer->sharedMaterial()->SetColor(col);
    if (!texture) return;
    if (BoothCamera && GraphicsContext::Available()) {
        // Created at the first real render, so a run without a graphics context never builds one.
        if (!renderer_) renderer_ = std::make_unique<RenderSystem>(64, 16);
        BoothCamera->targetTexture = texture;
        renderer_->RenderCamera(*BoothCamera);
        // Cleared at once, so the camera doesn't keep the caller's texture alive or draw into it
        // later.
        BoothCamera->targetTexture = nullptr;
    }
    texture->wrapMode = WrapMode::Clamp;
}

EndingPhotobooth& EnsurePhotobooth(Scene& scene) {
    if (EndingPhotobooth::Instance) return *EndingPhotobooth::Instance;
    GameObject* root = scene.CreateGameObject("EndingPhotobooth");
    root->transform().SetPosition(kBoothPosition);

    GameObject* camObject = scene.CreateGameObject("BoothCamera", &root->transform());
    camObject->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the picture's height: 5 units up and 5 down match the plane's 10, so the backdrop fills
    // the picture.
    cam->orthographicSize = kFrame * 0.5f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 50.0f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    cam->cullingMask = 1u << EndingPhotobooth::kBoothLayer;
    // Drawn only on request, never by the frame's render pass.
    cam->SetEnabled(false);

    GameObject* plane = scene.CreateGameObject("Plane", &root->transform());
    plane->transform().SetLocalScale(glm::vec3(kFrame, kFrame, 1.0f));
    auto* planeRenderer = plane->AddComponent<MeshRenderer>();
    planeRenderer->mesh = Mesh::Quad();
    planeRenderer->SetSharedMaterial(Material::Create("Unlit", "BoothPlane"));

    // A soft drop shadow under the digits so they stand out of the panel's colour.
    GameObject* shadow = scene.CreateGameObject("Shadow", &root->transform());
    // The camera looks from z = -10, so the text at -1 lies in front of this shadow at -0.5, and
    // the plane at 0 behind both.
    shadow->transform().SetLocalPosition({0.22f, -0.28f, -0.5f});
    auto* shadowNumber = shadow->AddComponent<NumberMesh>();
    shadowNumber->Height = 4.2f;
    shadowNumber->MaxWidth = 8.6f;
    shadowNumber->SetColor(Color(0.05f, 0.08f, 0.25f, 0.35f));

    GameObject* text = scene.CreateGameObject("Text", &root->transform());
    text->transform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    auto* number = text->AddComponent<NumberMesh>();
    number->Height = 4.2f;
    number->MaxWidth = 8.6f;

    // Must follow the creation of the children, since it reaches only those already attached.
    SetLayer(*root, EndingPhotobooth::kBoothLayer);
    auto* booth = root->AddComponent<EndingPhotobooth>();
    booth->BoothCamera = cam;
    booth->Text = number;
    booth->Shadow = shadowNumber;
    booth->PlaneRenderer = planeRenderer;
    return *booth;
}

}  // namespace vorlin
