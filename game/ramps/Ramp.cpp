#include "game/ramps/Ramp.h"

#include <array>
#include <cmath>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/ramps/RampCollider.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampGeometry.h"
#include "game/ramps/RampPool.h"
#include "game/ramps/RampSkin.h"

namespace vorlin {

namespace {
// Used when no drawer exists (shop previews built on their own).
constexpr float kDefaultWidth = 5.0f;
constexpr float kDefaultHeight = 0.5f;
constexpr float kChainExplodeDelay = 0.1f;

// Vertex colours mark the caps: red the start side (start cap and joint cap), green the end cap.
std::span<const Color> CapMarks() {
    static const std::array<Color, RampGeometry::kVertexCount> marks = [] {
        std::array<Color, RampGeometry::kVertexCount> m;
        m.fill(Color(0, 0, 0, 1));
        for (int i : {8, 9, 10, 11, 22, 23, 24, 25}) m[size_t(i)] = Color(1, 0, 0, 1);
        for (int i : {30, 31, 32, 33}) m[size_t(i)] = Color(0, 1, 0, 1);
        return m;
    }();
    return marks;
}

int LinksProperty() {
    static const int id = PropertyToID("_Links");
    return id;
}

}  // namespace

Ramp::Ramp() = default;
Ramp::~Ramp() = default;

void Ramp::Init(std::shared_ptr<RampSkin> skin, int rampLineIndex, bool isBoost, bool overrideWidth,
                bool grow, bool unbreakable, bool overrideThickness) {
    Skin = std::move(skin);
    IsBoostRamp = isBoost;
    Unbreakable = unbreakable;
    OverrideWidth = overrideWidth;

    const int line =
        rampLineIndex >= 0 && rampLineIndex < int(GameController::s_RampCounters.size()) ? rampLineIndex : 0;
    gameObject().name = "Ramp_" + std::to_string(GameController::s_RampCounters[size_t(line)]);

    MakeParts();
    if (Skin) MeshRenderer->SetSharedMaterial(Skin->Material);
    ThicknessScale = overrideThickness || !Skin ? 1.0f : Skin->RampThiccness;

    if (grow) {
        Grow();
    } else {
        _growth = 1.0f;
        Refresh();
    }
}

void Ramp::MakeParts() {
    if (!MeshRenderer) {
        GameObject* visual = scene().CreateGameObject("VisualRoot", &transform());
        visual->transform().SetLocalPosition(glm::vec3(0.0f));
        MeshRenderer = visual->AddComponent<vorlin::MeshRenderer>();
    }
    if (!Collider) Collider = RampCollider::Add(gameObject());
    if (!mesh_) mesh_ = std::make_shared<Mesh>("Ramp");
    MeshRenderer->mesh = mesh_;
}

void Ramp::PrimeForPool() {
    mesh_->SetVertices(RampGeometry::Vertices);
    mesh_->SetNormals(RampGeometry::Normals);
    mesh_->SetUVs(RampGeometry::UVs);
    mesh_->SetTriangles(RampGeometry::Triangles());
    mesh_->SetColors(CapMarks());
    // Inactive, the collider only keeps the points: it touches nothing.
    RampCollider::SetShape(*Collider, RampGeometry::Collider);
    RampCollider::Clear(*Collider);
    block_.SetColor(ColorProperty(), Color::White());
    block_.SetColor(AddColorProperty(), Color::White());
    block_.SetFloat(IsBoostProperty(), 0.0f);
    block_.SetVector(LinksProperty(), glm::vec4(0.0f));
    MeshRenderer->SetPropertyBlock(block_);
    MeshRenderer->sharedMaterials.reserve(1);
}

float Ramp::Width() const {
    if (OverrideWidth) return OverridedWidth;
    return RampDrawer::Instance ? RampDrawer::Instance->PlateformWidth : kDefaultWidth;
}

float Ramp::Thickness() const {
    const float h = RampDrawer::Instance ? RampDrawer::Instance->PlateformHeight : kDefaultHeight;
    return h * ThicknessScale;
}

float Ramp::UVEnd() const {
    return RampGeometry::UVEnd(UVStart, StartPos, EndPos);
}

float Ramp::Angle() const {
    const glm::vec2 travel(IsGoingBackward() ? -1.0f : 1.0f, 0.0f);
    const glm::vec2 d(EndPos - StartPos);
    if (d.x == 0.0f && d.y == 0.0f) return 0.0f;
    const float cross = travel.x * d.y - travel.y * d.x;
    const float dot = travel.x * d.x + travel.y * d.y;
    return glm::degrees(std::atan2(cross, dot));
}

void Ramp::Refresh() {
    if (!MeshRenderer || !mesh_) return;
    const glm::vec3 delta = StartPos - EndPos;
    if (glm::dot(delta, delta) < RampGeometry::kMinSquaredLength) {
        // Hidden, and too short to stand on: it obstructs nothing either.
        MeshRenderer->SetEnabled(false);
        if (Collider && hasShape_) RampCollider::Clear(*Collider);
        hasShape_ = false;
        return;
    }
    MeshRenderer->SetEnabled(true);

    RampShapeInput in;
    in.start = StartPos;
    in.end = EndPos;
    in.width = Width();
    in.thickness = Thickness();
    in.growth = _growth;
    in.zOffset = ZOffset;
    in.uvStart = UVStart;
    in.borderTile = Skin ? Skin->BorderTile : 0.0f;
    if (Ramp* prev = PreviousRamp.Get()) {
        in.hasPrevious = true;
        in.previousStart = prev->StartPos;
        in.previousGrowth = prev->_growth;
    }
    if (Ramp* next = NextRamp.Get()) {
        in.hasNext = true;
        in.nextEnd = next->EndPos;
    }
    RampGeometry::Build(in);

    mesh_->SetVertices(RampGeometry::Vertices);
    // The index list and the cap marks never change: hand them over once.
    if (mesh_->triangles().size() != RampGeometry::kIndexCount) {
        mesh_->SetTriangles(RampGeometry::Triangles());
        mesh_->SetColors(CapMarks());
    }
    mesh_->SetNormals(RampGeometry::Normals);
    mesh_->SetUVs(RampGeometry::UVs);
    if (Collider) {
        RampCollider::SetShape(*Collider, RampGeometry::Collider);
        hasShape_ = true;
    }
    // The shader hides the caps that a neighbour covers.
    const glm::vec4 links(in.hasPrevious ? 1.0f : 0.0f, in.hasNext ? 1.0f : 0.0f, 0.0f, 0.0f);
    if (links != links_) {
        links_ = links;
        block_.SetVector(LinksProperty(), links);
        MeshRenderer->SetPropertyBlock(block_);
    }
}

void Ramp::Grow() {
    growTween_.Kill();
    _growth = 0.0f;
    growTween_ = Tweens::Value(0.0f, 1.0f, 0.2f,
                               [this](float v) {
                                   _growth = v;
                                   Refresh();
                               })
                     .SetEase(Ease::InOutQuad)
                     .SetUpdate(true)
                     .SetLink(gameObject());
    Refresh();
}

void Ramp::PlayDrawnFade(const Color& start, const Color& complete) {
    fadeFrom_ = start;
    fadeTo_ = complete;
    SetRendererColor(ColorProperty(), start);
    SetRendererColor(AddColorProperty(), Color::White());
    Tweens::Value(0.0f, 1.0f, 1.0f,
                  [this](float v) { SetRendererColor(ColorProperty(), Color::Lerp(fadeFrom_, fadeTo_, v)); })
        .SetUpdate(true)
        .SetLink(gameObject());
    Tweens::Value(1.0f, 0.0f, 0.7f,
                  [this](float v) { SetRendererColor(AddColorProperty(), Color::White() * v); })
        .SetUpdate(true)
        .SetLink(gameObject());
}

void Ramp::SetSkin(std::shared_ptr<RampSkin> skin) {
    Skin = std::move(skin);
    if (MeshRenderer && Skin) MeshRenderer->SetSharedMaterial(Skin->Material);
    Refresh();
}

void Ramp::Destroy() {
    if (!IsAlive() || inPool_) return;
    if (RampPool* pool = pool_.Get())
        pool->Give(*this);
    else
        scene().Destroy(&gameObject());
}

void Ramp::ResetForPool() {
    growTween_.Kill();
    ReleaseSprinkles();
    if (Collider && hasShape_) RampCollider::Clear(*Collider);
    hasShape_ = false;
    links_ = glm::vec4(-1.0f);
    Skin.reset();
    OverrideWidth = false;
    OverridedWidth = 5.0f;
    ThicknessScale = 1.0f;
    StartPos = EndPos = glm::vec3(0.0f);
    UVStart = 0.0f;
    PreviousRamp.Reset();
    NextRamp.Reset();
    IsBoostRamp = false;
    _growth = 0.0f;
    Destroyed = false;
    Unbreakable = false;
}

void Ramp::Explode() {
    if (Unbreakable) return;
    Destroyed = true;
    DropSprinkles();
    gameObject().SetActive(false);
    if (RampDrawer::Instance) RampDrawer::Instance->SpawnFX_Plateform(*this);
}

void Ramp::ChainExplode() {
    if (!IsAlive() || gameObject().IsDestroying() || Destroyed || Unbreakable) return;
    Explode();
    for (Ref<Ramp> neighbour : {NextRamp, PreviousRamp}) {
        Ramp* n = neighbour.Get();
        if (!n || n->Destroyed) continue;
        Tweens::DelayedCall(kChainExplodeDelay, [neighbour] {
            if (Ramp* r = neighbour.Get()) r->ChainExplode();
        }).SetLink(n->gameObject());
    }
}

int Ramp::ColorProperty() {
    static const int id = PropertyToID("_Color");
    return id;
}
int Ramp::AddColorProperty() {
    static const int id = PropertyToID("_AddColor");
    return id;
}
int Ramp::IsBoostProperty() {
    static const int id = PropertyToID("_isBoost");
    return id;
}

// The renderer's block is a copy of ours, handed over whole when it lacks the value: the colour
// fades change one value on every frame, in place.
void Ramp::SetRendererColor(int propertyId, const Color& color) {
    block_.SetColor(propertyId, color);
    if (!MeshRenderer) return;
    if (MeshRenderer->propertyBlock().values().Find(propertyId))
        MeshRenderer->mutablePropertyBlock().SetColor(propertyId, color);
    else
        MeshRenderer->SetPropertyBlock(block_);
}

void Ramp::SetRendererFloat(int propertyId, float value) {
    block_.SetFloat(propertyId, value);
    if (!MeshRenderer) return;
    if (MeshRenderer->propertyBlock().values().Find(propertyId))
        MeshRenderer->mutablePropertyBlock().SetFloat(propertyId, value);
    else
        MeshRenderer->SetPropertyBlock(block_);
}

void Ramp::OnDestroy() {
    growTween_.Kill();
    ReleaseSprinkles();
}

}  // namespace vorlin
