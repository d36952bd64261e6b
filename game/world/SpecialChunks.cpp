/*
 * Gives special chunks their behaviour once they are in the level. Ice chunks build their sliding
 * surface once in Start, while moving floors and flipping spikes keep going through tween
 * callbacks, where the end of one step starts the next. Pass-through blocks wait for the rider to
 * leave their trigger, then turn solid together with the blocks linked to them by Prev and Next.
 * Sounds, visibility and the playing state are reached through the chunk's hooks.
 */
#include "game/world/SpecialChunks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/world/IceSegment.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

// With no World set, a shared default WorldHooks stands in, so callers need no null test.
const WorldHooks& Chunk::Hooks() const {
    static const WorldHooks none;
    return World ? *World : none;
}

// Climbs from the collider to the root, since the tag may sit on an ancestor.
bool IsPlayerRiderCollider(Collider2D& collider) {
    for (Transform* t = &collider.transform(); t; t = t->Parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}

bool IsFirstMeshVisible(GameObject& object) {
    MeshRenderer* r = object.GetComponentInChildren<MeshRenderer>();
    const Camera* cam = Camera::main();
    if (!r || !cam || !r->isActiveAndEnabled()) return false;
    const Bounds b = r->worldBounds();
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec3 v = cam->WorldToViewportPoint(corner);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return hi.z > 0.0f && hi.x >= 0.0f && lo.x <= 1.0f && hi.y >= 0.0f && lo.y <= 1.0f;
}

void PlayChunkToggle(Chunk& chunk) {
    const WorldHooks& hooks = chunk.Hooks();
    if (!chunk.gameObject().activeInHierarchy() || !hooks.IsLevelPlaying()) return;
    if (hooks.IsVisibleOnScreen(chunk.gameObject())) hooks.PlaySound("Toggle", 0.5f, 1.0f);
}

// ---------------------------------------------------------------- ice floor and ice ramp

void IceFloorChunk::Start() {
    const glm::vec3 p = transform().Position();
    GameObject* seg = CreateIceSegmentFor(*this, p + glm::vec3(-5, 0, 0), p + glm::vec3(5, 0, 0), nullptr);
    Ramp = seg;
}

// Chains ten one-unit pieces, the first flat and each later one steeper for a positive
// SlopeFactor. A factor of 0.1 puts their ends at heights 0, 0.1, 0.3, 0.6 and so on up to 4.5.
void IceRampChunk::Start() {
    float sum = 0.0f;
    GameObject* prev = nullptr;
    for (int i = -5; i <= 4; ++i) {
        const glm::vec3 start(float(i), sum, 0.0f);
        sum += SlopeFactor * float(i + 5);
        const glm::vec3 end(float(i + 1), sum, 0.0f);
        prev = CreateRamp(start, end, prev);
    }
}

GameObject* IceRampChunk::CreateRamp(const glm::vec3& startPos, const glm::vec3& endPos,
                                     GameObject* prevRamp) {
    const glm::vec3 p = transform().Position();
    GameObject* seg = CreateIceSegmentFor(*this, p + startPos, p + endPos, prevRamp);
    if (seg) Ramps.emplace_back(seg);
    return seg;
}

// ---------------------------------------------------------------- up-down floor

void UpDownFloorChunk::Start() {
    _goingDown = Random::value() > 0.5f;
    if (_goingDown) {
        GoUp();
        ChangeVerticalDirection(true);
    } else {
        GoDown();
        ChangeVerticalDirection(false);
    }
}

void UpDownFloorChunk::GoUp() {
    Tweens::MoveY(transform(), transform().Position().y + MoveAmount, MoveDuration)
        .SetEase(Ease::Linear)
        .OnComplete([this] { OnLegEnded(true); });
}

void UpDownFloorChunk::GoDown() {
    Tweens::MoveY(transform(), transform().Position().y - MoveAmount, MoveDuration)
        .SetEase(Ease::Linear)
        .OnComplete([this] { OnLegEnded(false); });
}

// Four legs make one cycle: from start height y the chunk visits y + MoveAmount, y, y -
// MoveAmount, y, and repeats. After a down leg, _goingDown means a second one is due; after an up
// leg, it means the top is reached and the chunk turns.
void UpDownFloorChunk::OnLegEnded(bool wasGoingUp) {
    if (!wasGoingUp) {
        PlayChunkToggle(*this);
        if (_goingDown) {
            _goingDown = false;
            GoDown();
        } else {
            GoUp();
            ChangeVerticalDirection(true);
        }
        return;
    }
    if (_goingDown) {
        GoDown();
        ChangeVerticalDirection(false);
    } else {
        _goingDown = true;
        GoUp();
    }
}

void UpDownFloorChunk::ChangeVerticalDirection(bool up) {
    for (Ref<GameObject>& arrow : Arrows)
        if (GameObject* a = arrow.Get())
            Tweens::LocalRotate(a->transform(), glm::vec3(0, 0, up ? 0.0f : 180.0f), 0.5f)
                .SetEase(Ease::OutBack);
}

// ---------------------------------------------------------------- inversion spike

void InversionSpikeChunk::Start() {
    InversionTween(false);
}

// Each cycle waits, blinks for its last second, flips, then queues the next cycle in the other
// direction. An InversionTiming of 3 waits two seconds before blinking; a value below 1 still
// takes one full second.
void InversionSpikeChunk::InversionTween(bool up) {
    Tweens::NewSequence()
        .AppendInterval(std::max(InversionTiming - 1.0f, 0.0f))
        .AppendCallback([this] { BlinkSprite(); })
        .AppendInterval(1.0f)
        .AppendCallback([this, up] {
            ChangeVerticalDirection(up);
            InversionTween(!up);
        })
        .SetUpdate(false)
        .SetLink(*this);
}

void InversionSpikeChunk::BlinkSprite() {
    for (Ref<GameObject>& s : InversionSprites) {
        GameObject* go = s.Get();
        SpriteRenderer* sprite = go ? go->GetComponent<SpriteRenderer>() : nullptr;
        if (!sprite) continue;
        // Six loops of a sixth of a second fill the one-second warning, and the even count brings
        // the colour back to where it began.
        Tweens::Color([sprite] { return sprite->color.ToVec4(); },
                      [sprite](const glm::vec4& c) { sprite->color = Color(c); }, glm::vec4(1, 1, 1, 1),
                      1.0f / 6.0f)
            .SetEase(Ease::Linear)
            .SetLoops(6, LoopType::Yoyo)
            .SetLink(*go);
    }
}

// Calls alternate in direction, so the one-unit moves cancel out, and two half turns bring the
// root back round.
void InversionSpikeChunk::ChangeVerticalDirection(bool up) {
    ++FlipCount;
    PlayChunkToggle(*this);
    Tweens::MoveY(transform(), transform().Position().y + (up ? 1.0f : -1.0f), 0.1f);
    if (GameObject* root = InversionRoot.Get())
        Tweens::LocalRotate(root->transform(), glm::vec3(180, 0, 0), 0.3f, RotateMode::LocalAxisAdd)
            .SetEase(Ease::OutBack);
}

// ---------------------------------------------------------------- pass-through block

void PassThroughChunk::OnTriggerExit2D(Collider2D& other) {
    // Waiting for the exit keeps this block from turning solid around the rider.
    if (Hooks().IsPlayerRider(other)) Activate();
}

// Reads both links, so it must run again whenever one of them changes. A missing mesh leaves the
// current one in place.
void PassThroughChunk::InitMesh() {
    const bool prev = bool(Prev), next = bool(Next);
    shape_ = prev && next ? MeshShape::Middle
             : next       ? MeshShape::Front
             : prev       ? MeshShape::End
                          : MeshShape::Full;
    if (!TransparentMesh) return;
    const std::shared_ptr<Mesh>* pick = &FullMesh;
    if (shape_ == MeshShape::Front) pick = &FrontMesh;
    if (shape_ == MeshShape::Middle) pick = &MiddleMesh;
    if (shape_ == MeshShape::End) pick = &EndMesh;
    if (*pick) TransparentMesh->mesh = *pick;
}

void PassThroughChunk::Activate() {
    if (Appeared) return;
    // Set before the neighbours are called: they call back along the links, and this flag ends the
    // recursion.
    Appeared = true;
    if (GameObject* opaque = OpaqueBloc.Get()) {
        opaque->SetActive(true);
        opaque->transform().SetLocalScale(glm::vec3(0.01f));
        // The collider comes on only when the block has finished growing. The callback tests its
        // own Ref, as the collider may be gone by then.
        Ref<Component> collider = Collider;
        Tweens::Scale(opaque->transform(), 1.0f, 0.2f).OnComplete([collider] {
            if (Component* c = collider.Get()) c->SetEnabled(true);
        });
    } else if (Component* c = Collider.Get()) {
        c->SetEnabled(true);
    }
    if (GameObject* see = TransparentBloc.Get()) see->SetActive(false);
    if (PassThroughChunk* p = Prev.Get()) p->Activate();
    if (PassThroughChunk* n = Next.Get()) n->Activate();
    Hooks().PlaySoundOnce("Toggle", 0.6f, 1.0f, 0.1f);
}

// Resets this block alone, without following the links; GenerateNextLevel visits the whole
// previous grid.
void PassThroughChunk::Desactivate() {
    Appeared = false;
    if (GameObject* opaque = OpaqueBloc.Get()) opaque->SetActive(false);
    if (Component* c = Collider.Get()) c->SetEnabled(false);
    if (GameObject* see = TransparentBloc.Get()) see->SetActive(true);
}

}  // namespace vorlin
