/*
 * Builds one skin at a time on a stage far from the level and renders it with a camera that sees
 * only the booth's layer. Display3DSkin puts a skin on the stage and marks it dirty, and Update
 * then renders it into the live texture, again every few frames while it turns. Shop pictures wait
 * in a queue and use the same stage and camera, so they are painted only while no skin is shown.
 * Close3DSkin ends the live view and thereby lets the queue go on. Queued jobs and repaint
 * callbacks hold plain skin pointers, so the catalogue must outlive them.
 */
#include "game/shop/SkinPhotoBooth.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/character/Animator.h"
#include "game/character/CharacterController.h"
#include "game/items/IceCube.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampSkin.h"
#include "game/shop/SkinCatalogue.h"

namespace vorlin {

namespace {

// Far below the levels, away from the ending's own booth.
constexpr glm::vec3 kBoothPosition{0.0f, -4000.0f, 0.0f};

// The layer is set on every object in the tree, because the camera's mask tests each object and a
// child left on another layer would be missing from the picture.
void SetLayerRecursively(GameObject& o, int layer) {
    o.layer = layer;
    for (Transform* c : o.transform().Children()) SetLayerRecursively(c->gameObject(), layer);
}

}  // namespace

// Defined here because the header only forward-declares RenderSystem, which the unique_ptr member
// must be able to delete.
SkinPhotoBooth::SkinPhotoBooth() = default;
SkinPhotoBooth::~SkinPhotoBooth() = default;

void SkinPhotoBooth::Awake() {
    Instance = this;
    if (!SkinRenderTexture) SkinRenderTexture = RenderTexture::Create(512, 512, "SkinRenderTexture");
    // The texture is shared and can outlive the booth, so the callback holds a Ref and checks it.
    // With nothing on the stage there is nothing to repaint.
    SkinRenderTexture->SetRepaint([booth = Ref<SkinPhotoBooth>(this)] {
        if (SkinPhotoBooth* b = booth.Get(); b && !b->shown_.empty()) b->Render(b->SkinRenderTexture);
    });
    pictureSprite_ = Sprite::Create(SkinRenderTexture);
}

void SkinPhotoBooth::OnDestroy() {
    // Clears the pointer only if it still names this booth, so a newer booth that has taken over
    // stays registered.
    if (Instance == this) Instance = nullptr;
}

// An empty shown_ is what marks the stage as closed: Update stops turning and rendering it and may
// paint shop pictures instead.
void SkinPhotoBooth::Close3DSkin() {
    if (BoothCamera) BoothCamera->gameObject().SetActive(false);
    if (SkinRoot)
        for (Transform* c : SkinRoot->Children()) scene().Destroy(&c->gameObject());
    shown_.clear();
    _rotate = false;
    dirty_ = false;
}

// Replaces whatever stands on the stage, for the live view and the shop pictures alike. A
// character without a template leaves the stage empty.
void SkinPhotoBooth::Build(const SkinObject& skin, Skin3DDiplayMode mode) {
    if (!SkinRoot || !BoothCamera) return;
    for (Transform* c : SkinRoot->Children()) scene().Destroy(&c->gameObject());
    // The previous skin may have left the stage turned, by the turntable or by the tilt of a
    // ramp's shop picture, so each build starts from no rotation.
    SkinRoot->SetLocalRotation(glm::quat(1, 0, 0, 0));
    _rotate = false;
    const glm::vec3 origin = SkinRoot->Position();
    if (const auto* character = dynamic_cast<const CharacterSkinObject*>(&skin)) {
        if (!character->Skin) return;
        // The model carries its own ice bucket, which must not become the player's.
        IceCube* playersBucket = IceCube::Instance;
        GameObject* model = scene().Instantiate(*character->Skin, origin);
        IceCube::Instance = playersBucket;
        model->transform().SetParent(SkinRoot, false);
        model->transform().SetLocalPosition(glm::vec3(0.0f));
        // The side view's rider faces +x: a quarter turn faces the camera, 25 degrees less is
        // the three-quarter view.
        model->transform().SetLocalEulerAngles(mode == Skin3DDiplayMode::Fill ? glm::vec3(0, 90, 0)
                                                                              : glm::vec3(0, 90 - 25, 0));
        SetLayerRecursively(*model, kBoothLayer);
        if (auto* rider = model->GetComponent<CharacterController>()) {
            rider->Init(true);
            rider->SetState(CharacterState::Idle, true);
            if (rider->IceBucket) rider->IceBucket->SetActive(false);
            // The idle animation starts at 0 or 0.5, picked at random, so riders in neighbouring
            // pictures can differ in pose.
            if (rider->Anim) rider->Anim->Play("Idle", 1, poseRng_.Value() > 0.5f ? 0.0f : 0.5f);
        }
        // Characters turn in Fiesta mode only, while ramps turn in every mode.
        if (mode == Skin3DDiplayMode::Fiesta) _rotate = true;
        BoothCamera->transform().SetLocalPosition(
            mode == Skin3DDiplayMode::Fill ? CharacterFillModeCameraPosition : CharacterModeCameraPosition);
    } else if (const auto* ramp = dynamic_cast<const RampSkinObject*>(&skin)) {
        _rotate = true;
        GameObject* go = scene().CreateGameObject("DisplayRamp", SkinRoot);
        go->transform().SetLocalPosition(glm::vec3(0.0f));
        auto* r = go->AddComponent<Ramp>();
        r->StartPos = RampPoints[0];
        r->EndPos = RampPoints[1];
        r->OverridedWidth = 3.5f;
        r->Init(ramp->Skin, 0, false, true, false, true, true);
        // The colour a finished segment of this skin takes.
        r->SetRendererColor(Ramp::ColorProperty(), ramp->Skin ? ramp->Skin->CompleteColor : Color::White());
        r->SetRendererColor(Ramp::AddColorProperty(), Color::Black());
        if (mode == Skin3DDiplayMode::Fill) go->transform().SetLocalEulerAngles({0, -135, 0});
        SetLayerRecursively(*go, kBoothLayer);
        BoothCamera->transform().SetLocalPosition(RampModeCameraPosition);
    }
}

// Closing comes first, so without a camera the stage is left closed. The background keeps its RGB
// but gets zero alpha. Nothing is drawn here: dirty_ makes the next Update render.
void SkinPhotoBooth::Display3DSkin(const SkinObject& skin, const Color& bgColor, Skin3DDiplayMode mode) {
    Close3DSkin();
    if (!BoothCamera) return;
    BoothCamera->backgroundColor = bgColor.WithAlpha(0.0f);
    Build(skin, mode);
    // Update treats an empty name as a closed stage, so this relies on skins having a name, which
    // the catalogue parser enforces.
    shown_ = skin.Name;
    BoothCamera->gameObject().SetActive(true);
    dirty_ = true;
}

// Draws the stage once into target. The camera is switched on just for this call and disabled
// again, and its object returns to its earlier state: active for a live view, inactive for a shop
// picture. The render is counted even when there is no graphics context to draw with.
void SkinPhotoBooth::Render(const std::shared_ptr<RenderTexture>& target) {
    if (!BoothCamera || !target) return;
    ++renders_;
    target->wrapMode = WrapMode::Clamp;
    if (!GraphicsContext::Available()) return;
    // Created at the first real render, after the context check, so a run without graphics never
    // makes one.
    if (!renderer_) renderer_ = std::make_unique<RenderSystem>(64, 16);
    const bool wasActive = BoothCamera->gameObject().activeSelf();
    BoothCamera->gameObject().SetActive(true);
    BoothCamera->SetEnabled(true);
    BoothCamera->targetTexture = target;
    renderer_->RenderCamera(*BoothCamera);
    BoothCamera->targetTexture = nullptr;
    BoothCamera->SetEnabled(false);
    BoothCamera->gameObject().SetActive(wasActive);
}

void SkinPhotoBooth::Update() {
    if (!shown_.empty() && _rotate && SkinRoot) {
        // Slow while the model faces the camera, up to 3.5 times faster when it faces away.
        const float w = std::min(1.0f, std::abs(SkinRoot->LocalRotation().w));
        // For a turn about one axis, w is the cosine of half the angle, and its absolute value
        // folds the turn into 0 to 180 degrees; the cap at 1 keeps rounding from giving acos an
        // invalid input. At 40 degrees the factor is 1 + 2.5 * 0.5 = 2.25, so a RotationSpeed of
        // -20 gives -45 degrees per second. From 80 degrees on the factor stays 3.5.
        const float a = glm::degrees(2.0f * std::acos(w));
        const float factor = 1.0f + 2.5f * std::clamp(a / 80.0f, 0.0f, 1.0f);
        SkinRoot->SetLocalRotation(
            SkinRoot->LocalRotation() *
            glm::angleAxis(glm::radians(factor * RotationSpeed * Time::unscaledDeltaTime()),
                           glm::vec3(0, 1, 0)));
        // The counter goes back to 0 at each render, so with an interval of 3 every third frame is
        // painted, in this same Update.
        if (++framesSinceRender_ >= RotatingRenderInterval) dirty_ = true;
    }
    if (!shown_.empty() && dirty_) {
        dirty_ = false;
        framesSinceRender_ = 0;
        Render(SkinRenderTexture);
        return;  // one render per frame at most
    }
    // The live view and the shop pictures share one stage, so the queue waits until the view is
    // closed.
    if (shown_.empty() && !pictureQueue_.empty()) PaintNextShopPicture();
}

// The size belongs to the booth and not to a job, so it also applies to pictures queued earlier
// that have no texture yet. A size of 1000 becomes 512.
void SkinPhotoBooth::QueueShopPictures(const std::vector<SkinObject*>& skins, int pixelSize) {
    if (pixelSize < 32 || pixelSize > 512)
        Log::Warning("Shop pictures: {} pixels is outside 32..512; clamped", pixelSize);
    pictureSize_ = std::clamp(pixelSize, 32, 512);
    for (SkinObject* s : skins) QueuePicture(s, {});
}

void SkinPhotoBooth::QueuePicture(SkinObject* skin, std::weak_ptr<RenderTexture> into) {
    if (!skin) return;
    // A skin already waiting is not queued again; the first job and its target texture stand.
    for (const PictureJob& job : pictureQueue_)
        if (job.skin == skin) return;
    pictureQueue_.push_back({skin, std::move(into)});
}

void SkinPhotoBooth::PaintNextShopPicture() {
    if (!GraphicsContext::Available()) {
        pictureQueue_.clear();  // nothing shows pictures without a screen
        return;
    }
    // Copied before the erase, which would leave a reference to the front element dangling.
    const PictureJob job = pictureQueue_.front();
    pictureQueue_.erase(pictureQueue_.begin());
    SkinObject* skin = job.skin;
    if (!BoothCamera) return;
    BoothCamera->backgroundColor = Color::Clear();
    Build(*skin, Skin3DDiplayMode::Classic);
    // The tilt must follow Build, which resets the stage's rotation.
    if (skin->Kind == SkinKind::Ramp && SkinRoot) SkinRoot->SetLocalEulerAngles({0, -20, 0});
    // A picture a lost GL context took is painted again into the texture the shop already shows.
    std::shared_ptr<RenderTexture> texture = job.into.lock();
    if (!texture) {
        texture = RenderTexture::Create(pictureSize_, pictureSize_, "ShopPicto_" + skin->Name);
        // The callback is stored in the texture itself, so it captures the texture weakly; a
        // shared_ptr would make the texture own itself and never be freed. It only queues the job,
        // and the painting waits for an Update with the stage closed.
        texture->SetRepaint(
            [booth = Ref<SkinPhotoBooth>(this), skin, into = std::weak_ptr<RenderTexture>(texture)] {
                if (SkinPhotoBooth* b = booth.Get()) b->QueuePicture(skin, into);
            });
        skin->ShopPicto = Sprite::Create(texture);
    }
    Render(texture);
    if (SkinRoot)
        for (Transform* c : SkinRoot->Children()) scene().Destroy(&c->gameObject());
    // Build turns rotation on for ramps; a finished picture must not leave it on.
    _rotate = false;
}

// Returns the registered booth whichever scene is passed, and builds a new one only when none is
// registered, as after OnDestroy.
SkinPhotoBooth& EnsureSkinPhotoBooth(Scene& scene) {
    if (SkinPhotoBooth::Instance) return *SkinPhotoBooth::Instance;
    GameObject* root = scene.CreateGameObject("SkinPhotoBooth");
    root->transform().SetPosition(kBoothPosition);
    GameObject* camObject = scene.CreateGameObject("BoothCamera", &root->transform());
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 34.0f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 60.0f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Clear();
    // The mask has the single bit 1 << 16, the layer Build gives its models, so the camera sees
    // nothing else.
    cam->cullingMask = 1u << SkinPhotoBooth::kBoothLayer;
    cam->SetEnabled(false);  // drawn only on request
    camObject->SetActive(false);
    GameObject* stage = scene.CreateGameObject("SkinRoot", &root->transform());
    stage->transform().SetLocalPosition(glm::vec3(0.0f));
    auto* booth = root->AddComponent<SkinPhotoBooth>();
    // The camera and the stage can be assigned after the component is added because Awake uses
    // neither of them.
    booth->BoothCamera = cam;
    booth->SkinRoot = &stage->transform();
    cam->transform().SetLocalPosition(booth->CharacterModeCameraPosition);
    return *booth;
}

}  // namespace vorlin
