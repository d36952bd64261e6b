// Where a segment's decorations go: along its front and back edges and at the two ends of a
// stroke, as many as its flatness allows; dropped as the rider passes over them.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampSkin.h"
#include "game/ramps/RampSprinkle.h"

namespace vorlin {

// Takes one decoration of a random kind from the skin and sets it at a point given in the ramp's
// local space. It stays hidden for up to 0.3 seconds, so a segment's decorations don't all pop up
// together.
void Ramp::AddSprinkle(const glm::vec3& position, float zAngle, bool backSide) {
    SprinklePool* pool = SprinklePool::Instance;
    // The limit is checked before Take, because a decoration taken without room in _sprinkles
    // would never be released by this ramp.
    if (!pool || !Skin || Skin->Sprinkles.empty() || _sprinkleCount >= kMaxSprinkles) return;
    Rng& rng = pool->rng();
    const SprinkleKind kind = Skin->Sprinkles[size_t(rng.Range(0, int(Skin->Sprinkles.size())))];
    RampSprinkle* s = pool->Take(kind);
    if (!s) return;
    glm::vec3 offset = s->SpawnOffset;
    // Decorations on the back edge mirror the depth offset, so one offset serves both sides.
    if (backSide) offset.z = -offset.z;
    Transform& t = s->transform();
    t.SetPosition(transform().TransformPoint(position + offset));
    t.SetLocalEulerAngles(glm::vec3(0.0f, rng.Range(0.0f, 360.0f), s->UseRampRotation ? zAngle : 0.0f));
    if (!Skin->SprinkleColors.empty())
        s->SetColor(Skin->SprinkleColors[size_t(rng.Range(0, int(Skin->SprinkleColors.size())))]);
    s->gameObject().SetActive(false);
    _sprinkles[size_t(_sprinkleCount++)] = s;
    // Shown a moment later, in game time.
    s->delay_ = Tweens::DelayedCall(rng.Range(0.0f, 0.3f), [s] { s->Show(); }).SetUpdate(false).SetLink(*s);
}

void Ramp::SpawnSprinkles() {
    if (!Skin || Skin->Sprinkles.empty() || !SprinklePool::Instance) return;
    const glm::vec3 v = EndPos - StartPos;
    // Spawning again replaces the old decorations. This comes before the length check, so a
    // segment that has become too short also loses the ones it had.
    ReleaseSprinkles();
    const float len = glm::length(v);
    if (len <= 0.01f && PreviousRamp) return;
    Rng& rng = SprinklePool::Instance->rng();
    // A stroke's first segment may have no length; it then counts as flat, which avoids dividing
    // by zero.
    const glm::vec3 d = len > 0.0f ? v / len : glm::vec3(1, 0, 0);
    const float t = std::abs(d.x);
    // Flatness from 0 to 1: nothing up to |d.x| = 0.25, then a rising curve. For 0.625 the
    // fraction is 0.5 and q about 0.35, so top is about 1.77 and an inner segment gets n = 0 or 1.
    const float q = t > 0.25f ? std::pow((t - 0.25f) / 0.75f, 1.5f) : 0.0f;
    // Segments at an end of the stroke use 3 as the other bound, so a flat one gets n = 3 or 4,
    // while a flat inner one gets 0 to 4.
    const float base = PreviousRamp && NextRamp ? 0.0f : 3.0f;
    // A value between the two bounds, whichever is larger (a steep end segment: 0 to 2).
    const float top = 5.0f * q;
    const float n = std::min(std::floor(rng.Range(std::min(base, top), std::max(base, top))), 4.0f);
    const float amount = Skin->SprinklesAmount * n;
    const float h = Width() * 0.5f;
    // Each end gets three times the amount of a side. With SprinklesAmount = 0.5 and n = 3, amount
    // is 1.5, which makes 5 decorations per end and 2 per side.
    const float edge = amount * 3.0f;
    const bool lowered = !IsGoingBackward();
    auto low = [&](glm::vec3 p) {
        if (lowered) p.y -= 0.3f * ThicknessScale;
        return p;
    };
    // Rounding can push d.x slightly past 1, where acos gives NaN; the clamp prevents that.
    const float angle = glm::degrees(std::acos(std::clamp(d.x, -1.0f, 1.0f)));
    auto edgeAt = [&](const glm::vec3& end) {
        for (int i = 0; i < int(std::ceil(edge)); ++i)
            AddSprinkle(low(end) + glm::vec3(0, 0, rng.Range(-h, h)), angle, false);
    };
    if (!PreviousRamp && Skin->SprinkleEdges && edge > 0.0f) edgeAt(StartPos);
    if (!NextRamp && Skin->SprinkleEdges && edge > 0.0f) edgeAt(EndPos);
    if (amount <= 0.0f) return;
    const int count = int(std::ceil(amount));
    if (Skin->SprinkleFront)
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p = low(StartPos + v * rng.Value());
            // z- is the side facing the camera.
            AddSprinkle(p + glm::vec3(0, 0, rng.Range(-h, -h + 0.2f)), angle, false);
        }
    if (Skin->SprinkleBack)
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p = low(StartPos + v * rng.Value());
            AddSprinkle(p + glm::vec3(0, 0, rng.Range(h - 0.2f, h)), angle, true);
        }
}

// Drops the decorations less than radius behind the rider and closes the gaps in place. kept never
// passes i, so no entry is overwritten before it has been read.
void Ramp::RefreshSprinkles(float riderX, float radius) {
    int kept = 0;
    for (int i = 0; i < _sprinkleCount; ++i) {
        RampSprinkle* s = _sprinkles[size_t(i)];
        const float x = s->transform().Position().x;
        // Grass and flowers stay where they grew, and with their segment.
        if (x > riderX - radius && x < riderX && s->Drop()) {
        } else {
            _sprinkles[size_t(kept++)] = s;
        }
    }
    _sprinkleCount = kept;
}

void Ramp::DropSprinkles() {
    // Drop refuses grass and flowers, so they are released at once; the others finish their
    // animation and return by themselves.
    for (int i = 0; i < _sprinkleCount; ++i)
        if (!_sprinkles[size_t(i)]->Drop()) _sprinkles[size_t(i)]->Release();
    _sprinkleCount = 0;
}

void Ramp::ReleaseSprinkles() {
    for (int i = 0; i < _sprinkleCount; ++i) _sprinkles[size_t(i)]->Release();
    _sprinkleCount = 0;
}

}  // namespace vorlin
