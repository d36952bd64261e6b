/*
 * Assembles small decorations out of cubes and balls, animates them with tweens and recycles them
 * through one free list per kind. A caller gets a decoration from Take, places and colours it,
 * then calls Show and later Drop or Release. Both ways out end in Release, which stops the tweens
 * before Give puts the decoration back on its list. inUse_ marks a decoration as out of the pool,
 * so a second release does nothing, and shown_ tells Drop whether a crystal has begun to grow.
 * Sizes and durations are drawn from the pool's generator while a pool exists.
 */
#include "game/ramps/RampSprinkle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"

namespace vorlin {

namespace {

// The looks are about a unit tall; the game's scales make them the size of a rider's boot.
constexpr float kLookScale = 3.0f;

std::shared_ptr<Mesh> SharedCube() {
    static std::shared_ptr<Mesh> m = Mesh::Cube();
    return m;
}
std::shared_ptr<Mesh> SharedBall() {
    static std::shared_ptr<Mesh> m = Mesh::Sphere(10, 7);
    return m;
}
// Makes a new material on each call; the sharing comes from the static variables that hold the
// results in BuildLook.
std::shared_ptr<Material> SharedLit(const char* name, const Color& c) {
    auto m = Material::Create("Lit", name);
    m->SetColor(c);
    return m;
}

// Position, size and angles are relative to the decoration, so scaling the decoration scales its
// pieces with it. The renderer is returned so that the caller can add it to Tinted.
MeshRenderer* Piece(GameObject& parent, const std::shared_ptr<Mesh>& mesh,
                    const std::shared_ptr<Material>& mat, const glm::vec3& pos, const glm::vec3& size,
                    const glm::vec3& euler = glm::vec3(0.0f)) {
    GameObject* go = parent.scene().CreateGameObject("Piece", &parent.transform());
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(size);
    go->transform().SetLocalEulerAngles(euler);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(mat);
    return r;
}

// The look of one decoration, about 1 unit tall at scale 1, standing on its origin.
void BuildLook(RampSprinkle& s) {
    // One white material serves the tinted pieces of all decorations. Their own colours come from
    // the property block in SetColor, so changing this material would affect every one of them.
    static const auto tint = SharedLit("SprinkleTint", Color::White());
    static const auto stem = SharedLit("SprinkleStem", Color::FromBytes(70, 170, 70));
    static const auto heart = SharedLit("SprinkleHeart", Color::FromBytes(255, 220, 80));
    GameObject& o = s.gameObject();
    switch (s.Kind) {
        case SprinkleKind::Crystal:
            s.Tinted.push_back(Piece(o, SharedCube(), tint, {0, 0.45f, 0}, {0.55f, 1.0f, 0.55f}, {0, 45, 8}));
            s.Tinted.push_back(
                Piece(o, SharedCube(), tint, {0.22f, 0.25f, 0.1f}, {0.3f, 0.55f, 0.3f}, {0, 30, -25}));
            break;
        case SprinkleKind::Grass:
            // Three blades side by side: x is -0.25, 0 and 0.25, the tilt is 14, 0 and -14
            // degrees, and only the middle blade is moved 0.1 along z.
            for (int i = 0; i < 3; ++i)
                s.Tinted.push_back(Piece(o, SharedCube(), tint,
                                         {0.25f * float(i - 1), 0.5f, 0.1f * float(i % 2)},
                                         {0.12f, 1.0f, 0.12f}, {0, 0, 14.0f * float(1 - i)}));
            break;
        case SprinkleKind::Flower:
            // The stem and the heart stay out of Tinted, so they keep their own green and yellow
            // whatever colour the flower gets.
            Piece(o, SharedCube(), stem, {0, 0.3f, 0}, {0.07f, 0.6f, 0.07f});
            s.Tinted.push_back(Piece(o, SharedBall(), tint, {0, 0.68f, 0}, {0.5f, 0.22f, 0.5f}));
            Piece(o, SharedBall(), heart, {0, 0.74f, 0}, {0.2f, 0.14f, 0.2f});
            break;
        case SprinkleKind::Notes:
            s.Tinted.push_back(Piece(o, SharedBall(), tint, {0, 0.15f, 0}, {0.36f, 0.28f, 0.2f}, {0, 0, 20}));
            s.Tinted.push_back(Piece(o, SharedCube(), tint, {0.15f, 0.55f, 0}, {0.07f, 0.8f, 0.07f}));
            s.Tinted.push_back(
                Piece(o, SharedCube(), tint, {0.26f, 0.88f, 0}, {0.25f, 0.08f, 0.07f}, {0, 0, -30}));
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- one decoration

void RampSprinkle::OnDestroy() {
    // The callbacks of these tweens capture this, so none may outlive the component.
    for (Tween* t : {&show_, &drop_, &fade_, &delay_}) t->Kill();
}

void RampSprinkle::SetColor(const Color& c) {
    color_ = c;
    block_.SetColor("_Color", c);
    for (MeshRenderer* r : Tinted) r->SetPropertyBlock(block_);
}

void RampSprinkle::Show() {
    delay_.Kill();
    shown_ = true;
    Rng& rng = SprinklePool::Instance ? SprinklePool::Instance->rng() : Random::Global();
    Transform& t = transform();
    const float grow = rng.Range(0.5f, 1.5f);
    switch (Kind) {
        case SprinkleKind::Crystal: {
            const float r = rng.Value();
            // Squaring r favours small crystals: r = 0.5 gives a mix of 0.25, so the height is
            // (0.1 + 0.25 * 0.3) * 3 = 0.525, where an even mix would give 0.75.
            const glm::vec3 s = glm::mix(glm::vec3(0.1f), glm::vec3(0.15f, 0.4f, 0.15f), r * r) * kLookScale;
            t.SetLocalScale(glm::vec3(0.5f * s.x, 0.1f * s.y, 0.5f * s.z));
            gameObject().SetActive(true);
            show_ = Tweens::Scale(t, s, grow).SetEase(Ease::OutQuad).SetLink(gameObject());
            break;
        }
        case SprinkleKind::Grass: {
            // One random value drives all three axes, so a tuft keeps its proportions. The height
            // ends between 0.45 and 0.54 and the width between 0.39 and 0.51.
            const glm::vec3 s =
                glm::mix(glm::vec3(0.13f, 0.1f, 0.13f), glm::vec3(0.17f, 0.12f, 0.17f), rng.Value()) *
                glm::vec3(kLookScale, 1.5f * kLookScale, kLookScale);
            t.SetLocalScale(glm::vec3(s.x, 0.02f, s.z));
            gameObject().SetActive(true);
            show_ = Tweens::Scale(t, s, grow).SetEase(Ease::OutQuad).SetLink(gameObject());
            break;
        }
        case SprinkleKind::Flower: {
            t.SetLocalScale(glm::vec3(0.52f, 0.02f, 0.52f) * kLookScale * 0.6f);
            gameObject().SetActive(true);
            // The full size is 0.52 * 3 * 0.6 = 0.936 on each axis. The flower starts at that
            // width but almost flat, so it only grows upwards.
            show_ = Tweens::Scale(t, 0.52f * kLookScale * 0.6f, grow)
                        .SetEase(Ease::OutQuad)
                        .SetLink(gameObject());
            // FastBeyond360 makes the full turn happen; the shortest way to an angle 360 degrees
            // further on would be no turn at all. No field keeps this tween, so Release has to
            // stop it through the transform.
            Tweens::LocalRotate(t, t.LocalEulerAngles() + glm::vec3(0, 360, 0), grow,
                                RotateMode::FastBeyond360)
                .SetEase(Ease::OutQuad)
                .SetLink(gameObject());
            break;
        }
        case SprinkleKind::Notes:
            // Hidden until the rider passes.
            gameObject().SetActive(false);
            t.SetLocalScale(glm::vec3(0.1f));
            break;
    }
}

// True tells the ramp to forget this decoration, which is also the answer when it is already back
// in the pool. False leaves it with the ramp, which must release it later.
bool RampSprinkle::Drop() {
    if (!inUse_) return true;
    Transform& t = transform();
    switch (Kind) {
        case SprinkleKind::Crystal:
            // A crystal still waiting for its delayed Show has nothing to animate and goes
            // straight back.
            if (!gameObject().activeSelf() || !shown_) {
                Release();
                return true;
            }
            // The growth may still be running and would compete with the shrinking below for the
            // same scale.
            show_.Kill();
            // InQuad starts slowly: after 1 of the 2 seconds the crystal has fallen a quarter of
            // the way, 12.5 units. The shrinking takes equally long, so it is done when Release
            // runs.
            drop_ = Tweens::MoveY(t, t.Position().y - 50.0f, 2.0f)
                        .SetEase(Ease::InQuad)
                        .OnComplete([this] { Release(); })
                        .SetLink(gameObject());
            Tweens::Scale(t, 0.1f, 2.0f).SetEase(Ease::InQuad).SetLink(gameObject());
            return true;
        case SprinkleKind::Grass:
        case SprinkleKind::Flower:
            return false;
        case SprinkleKind::Notes: {
            Rng& rng = SprinklePool::Instance ? SprinklePool::Instance->rng() : Random::Global();
            const float d = rng.Range(0.2f, 0.35f);
            gameObject().SetActive(true);
            Tweens::Scale(t, 0.52f * kLookScale * 0.6f, d).SetEase(Ease::OutQuad).SetLink(gameObject());
            Tweens::LocalMoveY(t, t.LocalPosition().y + YDistance, d)
                .SetEase(Ease::OutQuad)
                .SetLink(gameObject());
            // The wait includes the rise. With d = 0.25 the notes rise for 0.25 seconds, stay
            // until 3.5 and shrink until 3.75, when they return to the pool.
            fade_ = Tweens::DelayedCall(2.0f * d + 3.0f, [this, d] {
                        drop_ = Tweens::Scale(transform(), 0.0f, d)
                                    .OnComplete([this] { Release(); })
                                    .SetLink(gameObject());
                    }).SetLink(gameObject());
            return true;
        }
    }
    return true;
}

void RampSprinkle::Release() {
    if (!inUse_) return;
    for (Tween* t : {&show_, &drop_, &fade_, &delay_}) t->Kill();
    // Stops the tweens that no field holds, such as the flower's turn and the notes' rise. Left
    // running, they would move the decoration during its next use.
    Tweens::Kill(&transform());
    if (SprinklePool::Instance) SprinklePool::Instance->Give(*this);
}

// ---------------------------------------------------------------- the pool

void SprinklePool::Awake() {
    Instance = this;
    // The lists are filled by position here but looked up by size_t(kind) in Take and Give, so
    // this order must match the enum's values.
    const SprinkleKind kinds[4] = {SprinkleKind::Crystal, SprinkleKind::Grass, SprinkleKind::Flower,
                                   SprinkleKind::Notes};
    all_.reserve(4 * kPerKind);
    for (int k = 0; k < 4; ++k) {
        free_[size_t(k)].reserve(kPerKind);
        for (int i = 0; i < kPerKind; ++i) {
            GameObject* go = scene().CreateGameObject("Sprinkle", &transform());
            auto* s = go->AddComponent<RampSprinkle>();
            // Kind must be set before BuildLook, which switches on it, and BuildLook must fill
            // Tinted before SetColor can reach the renderers.
            s->Kind = kinds[k];
            if (s->Kind == SprinkleKind::Grass || s->Kind == SprinkleKind::Flower) s->ZRange = 0.6f;
            BuildLook(*s);
            s->SetColor(Color::White());
            go->SetActive(false);
            all_.push_back(s);
            free_[size_t(k)].push_back(s);
        }
    }
}

void SprinklePool::OnDestroy() {
    // A pool that is no longer the current one must not clear the pointer to its successor.
    if (Instance == this) Instance = nullptr;
}

// Hands out the decoration returned last. It is still inactive and keeps its old colour, scale and
// position, which the caller or Show must replace.
RampSprinkle* SprinklePool::Take(SprinkleKind kind) {
    auto& list = free_[size_t(kind)];
    if (list.empty()) return nullptr;
    RampSprinkle* s = list.back();
    list.pop_back();
    s->inUse_ = true;
    s->shown_ = false;
    return s;
}

void SprinklePool::Give(RampSprinkle& s) {
    // Without this check a decoration given back twice would be in the list twice and could be
    // handed to two ramps at once.
    if (!s.inUse_) return;
    s.inUse_ = false;
    s.shown_ = false;
    s.gameObject().SetActive(false);
    s.transform().SetLocalEulerAngles(glm::vec3(0.0f));
    free_[size_t(s.Kind)].push_back(&s);
}

int SprinklePool::InUse() const {
    int n = 0;
    for (const RampSprinkle* s : all_) n += s->InUse();
    return n;
}

SprinklePool& EnsureSprinklePool(Scene& scene) {
    if (SprinklePool::Instance) return *SprinklePool::Instance;
    return *scene.CreateGameObject("SprinklePool")->AddComponent<SprinklePool>();
}

}  // namespace vorlin
