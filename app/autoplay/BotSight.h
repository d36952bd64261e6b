#pragma once
// What the bot sees of the level ahead of the rider, as a player sees it on screen: the floor
// surface, the holes in it, the spikes and spiked things near the rider's path, and the swinging
// and moving obstacles. It reads the chunk grid and the live colliders (never the random
// generator) and changes nothing.
// Header only, like BotHand.h.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "game/items/BalancingBoulder.h"
#include "game/items/LethalObstacle.h"
#include "game/items/MovingSpikeBall.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

// A stretch of the rider's floor to stay above: spikes (top is the highest lethal point) or a hole.
struct BotSpan {
    float x0 = 0.0f, x1 = 0.0f;
    float top = 0.0f;
    bool lethal = false;
};

// A pendulum or a moving ball: where its head is and what it can do.
struct BotMover {
    const GameObject* object = nullptr;
    glm::vec2 head{0.0f};
    glm::vec2 pivot{0.0f};  // pendulums only
    // Balls only: the middle of the slide, how far it goes each side and its velocity now.
    glm::vec2 middle{0.0f};
    float slide = 0.0f;
    glm::vec2 velocity{0.0f};
    float reach = 0.0f;  // the head's radius, spikes included
    bool pendulum = false;
    bool canFreeze = false;  // a ramp that touches it stops it
    bool moving = false;     // still swinging or sliding
    bool vertical = false;   // a ball sliding up and down
};

// Something lethal over the rider's path that a ramp must pass under.
struct BotCeiling {
    float x0 = 0.0f, x1 = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;  // its highest point
};

struct BotView {
    static constexpr int kMaxSpans = 24;
    static constexpr int kMaxMovers = 8;
    static constexpr int kMaxCeilings = 8;
    int floor = 0;
    float baseY = 0.0f;  // the floor's level
    std::array<BotSpan, kMaxSpans> spans{};
    int spanCount = 0;
    std::array<BotMover, kMaxMovers> movers{};
    int moverCount = 0;
    std::array<BotCeiling, kMaxCeilings> ceilings{};
    int ceilingCount = 0;

    // The lowest lethal bottom over [x0, x1], or `none` when nothing hangs there.
    float CeilingOver(float x0, float x1, float none) const {
        float y = none;
        for (int i = 0; i < ceilingCount; ++i) {
            const BotCeiling& c = ceilings[size_t(i)];
            if (c.x1 >= x0 && c.x0 <= x1) y = std::min(y, c.bottom);
        }
        return y;
    }
};

namespace bot_sight {

constexpr float kRiderReach = 1.15f;  // the rider's body reaches this high above its feet
constexpr float kRiderHalfWidth = 0.45f;
constexpr float kMargin = 0.6f;
constexpr float kOverTips = 1.3f;      // a ramp over spikes keeps this far above their tips
constexpr float kUnderCeiling = 1.4f;  // and this far below what hangs over them
// A pendulum swings 45 degrees each way; a ramp within kProbe of its head's centre is stopped or
// smashed; a ramp's slab reaches kRampClear below the stroke, margin included.
constexpr float kSwingSin = 0.7071f, kSwingCos = 0.7071f;
constexpr float kProbe = 1.5f;
constexpr float kRampClear = 0.9f;
constexpr float kSwingReach = 12.0f;  // how far from its pivot a swinging head reaches, and more

// The index of the chunk whose 10 units hold x (a chunk is centred on its position).
inline int ChunkIndexAt(float x) {
    return int(std::floor((x + Chunk::Size * 0.5f) / Chunk::Size));
}

inline int FloorOf(float y, float floorHeight) {
    return y < 0.0f ? 0 : int(std::floor((y + 1.0f) / floorHeight));
}

// The top of the solid floor under x on the floor whose level is baseY; none over a hole.
inline std::optional<float> SurfaceAt(float x, float baseY) {
    const RaycastHit2D hit = Physics2D::Raycast({x, baseY + 4.0f}, {0.0f, -1.0f}, 7.0f,
                                                PhysicsLayers::MaskOf(PhysicsLayers::kFloor), -2.5f, 2.5f);
    if (!hit) return std::nullopt;
    return hit.point.y;
}

// The top of what the rider would ride at x coming from height fromY: a floor or a ramp.
inline std::optional<float> PathAt(float x, float fromY) {
    const RaycastHit2D hit = Physics2D::Raycast(
        {x, fromY + 1.0f}, {0.0f, -1.0f}, 12.0f,
        PhysicsLayers::MaskOf(PhysicsLayers::kFloor) | PhysicsLayers::MaskOf(PhysicsLayers::kRamp), -2.5f,
        2.5f);
    if (!hit) return std::nullopt;
    return hit.point.y;
}

inline bool AddSpan(BotView& v, const BotSpan& s) {
    if (v.spanCount >= BotView::kMaxSpans) return false;
    v.spans[size_t(v.spanCount++)] = s;
    return true;
}

inline void AddMover(BotView& v, const GameObject& object, const Collider2D& collider) {
    for (int i = 0; i < v.moverCount; ++i)
        if (v.movers[size_t(i)].object == &object) return;
    if (v.moverCount >= BotView::kMaxMovers) return;
    glm::vec2 lo, hi;
    if (!collider.GetBounds(lo, hi)) return;
    BotMover m;
    m.object = &object;
    m.head = (lo + hi) * 0.5f;
    m.reach = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    GameObject& o = const_cast<GameObject&>(object);
    if (const BalancingBoulder* b = o.GetComponentInParent<BalancingBoulder>()) {
        m.pendulum = true;
        m.canFreeze = b->CanVorlin;
        m.moving = b->IsSwinging();
        if (b->AxeRoot) m.pivot = glm::vec2(b->AxeRoot->Position());
    } else if (const MovingSpikeBall* ball = o.GetComponentInParent<MovingSpikeBall>()) {
        m.canFreeze = ball->CanVorlin && !ball->IsFrozen();
        m.moving = !ball->IsFrozen() && (ball->MovingHorizontaly || ball->MovingVerticaly);
        m.vertical = ball->MovingVerticaly;
        m.middle = ball->SlideMiddle();
        m.slide = ball->MoveAmount;
        m.velocity = ball->Velocity();
    } else {
        return;
    }
    v.movers[size_t(v.moverCount++)] = m;
}

inline void AddCeiling(BotView& v, const BotCeiling& c) {
    if (v.ceilingCount < BotView::kMaxCeilings) v.ceilings[size_t(v.ceilingCount++)] = c;
}

// A ramp passes under what hangs over spikes when it fits between them; when it does not (the
// spikes or a swinging head next to it need a ramp higher than the thing hanging there allows),
// a thing low enough to ride over becomes spikes to climb over with the rest.
inline void PassOverLowCeilings(BotView& v, float floorHeight) {
    int out = 0;
    const int spans = v.spanCount;
    for (int i = 0; i < v.ceilingCount; ++i) {
        const BotCeiling c = v.ceilings[size_t(i)];
        bool squeezed = false;
        for (int j = 0; j < spans; ++j) {
            const BotSpan& s = v.spans[size_t(j)];
            if (!s.lethal || s.x1 < c.x0 - 1.0f || s.x0 > c.x1 + 1.0f) continue;
            squeezed = squeezed || s.top + kOverTips > c.bottom - kUnderCeiling;
        }
        const bool rideable = c.top + kOverTips + kRiderReach < v.baseY + floorHeight - 1.0f;
        if (squeezed && rideable && AddSpan(v, {c.x0, c.x1, c.top, true})) continue;
        v.ceilings[size_t(out++)] = c;
    }
    v.ceilingCount = out;
}

// Puts the colliders a query found in the order of their place, left to right, so what the bot
// sees does not hang on the order the query returns them in.
inline void SortByPlace(Collider2D** first, int count) {
    struct Placed {
        Collider2D* collider;
        glm::vec2 lo, hi;
    };
    std::array<Placed, 192> placed{};
    int n = 0;
    for (int i = 0; i < count && n < int(placed.size()); ++i) {
        Placed p{first[i], glm::vec2(0.0f), glm::vec2(0.0f)};
        if (p.collider) p.collider->GetBounds(p.lo, p.hi);
        placed[size_t(n++)] = p;
    }
    std::sort(placed.begin(), placed.begin() + n, [](const Placed& a, const Placed& b) {
        if (a.lo.x != b.lo.x) return a.lo.x < b.lo.x;
        if (a.lo.y != b.lo.y) return a.lo.y < b.lo.y;
        if (a.hi.x != b.hi.x) return a.hi.x < b.hi.x;
        return a.hi.y < b.hi.y;
    });
    for (int i = 0; i < n; ++i) first[i] = placed[size_t(i)].collider;
}

// Sorts the spans and joins those that overlap or touch (holes with holes, spikes with spikes).
inline void SortAndMerge(BotView& v) {
    std::sort(v.spans.begin(), v.spans.begin() + v.spanCount, [](const BotSpan& a, const BotSpan& b) {
        if (a.x0 != b.x0) return a.x0 < b.x0;
        if (a.lethal != b.lethal) return a.lethal;
        if (a.x1 != b.x1) return a.x1 < b.x1;
        return a.top < b.top;
    });
    int out = 0;
    for (int i = 0; i < v.spanCount; ++i) {
        const BotSpan& s = v.spans[size_t(i)];
        BotSpan* last = out > 0 ? &v.spans[size_t(out - 1)] : nullptr;
        if (last && s.x0 <= last->x1 + 0.01f && s.lethal == last->lethal) {
            last->x1 = std::max(last->x1, s.x1);
            last->top = std::max(last->top, s.top);
        } else {
            v.spans[size_t(out++)] = s;
        }
    }
    v.spanCount = out;
}

// The spans from `first` on that one stroke covers: each next one begins less than joinGap after
// the previous ends. Returns one past the last.
inline int GroupEnd(const BotView& v, int first, float joinGap) {
    int end = first + 1;
    float x1 = v.spans[size_t(first)].x1;
    while (end < v.spanCount && v.spans[size_t(end)].x0 - x1 < joinGap) {
        x1 = std::max(x1, v.spans[size_t(end)].x1);
        ++end;
    }
    return end;
}

}  // namespace bot_sight

// Looks `ahead` units in front of the rider on its floor.
inline void LookAhead(const glm::vec2& rider, float ahead, BotView& view) {
    view = {};
    WorldBuilder* wb = WorldBuilder::Instance;
    if (!wb) return;
    view.floor = bot_sight::FloorOf(rider.y, wb->FloorHeight);
    view.baseY = float(view.floor) * wb->FloorHeight;
    const float from = rider.x, to = rider.x + ahead;

    // Holes, glass and moving floors are bridged; a flipping spike chunk is lethal over its width.
    for (int c = bot_sight::ChunkIndexAt(from); c <= bot_sight::ChunkIndexAt(to); ++c) {
        const Chunk* chunk = WorldBuilder::SafeGetChunk(wb->_curChunks, view.floor, c);
        const float x0 = float(c) * Chunk::Size - Chunk::Size * 0.5f;
        if (!chunk) {
            if (c > 0 && c < int(wb->_curChunks.empty() ? 0 : wb->_curChunks[0].size()))
                bot_sight::AddSpan(view, {x0, x0 + Chunk::Size, view.baseY, false});
            continue;
        }
        const ChunkKind kind = chunk->Kind();
        if (chunk->IsEmpty || !chunk->HaveFloor || kind == ChunkKind::PassThrough ||
            kind == ChunkKind::UpDownFloor)
            bot_sight::AddSpan(view, {x0, x0 + Chunk::Size, view.baseY, false});
        else if (kind == ChunkKind::InversionSpike)
            bot_sight::AddSpan(view, {x0, x0 + Chunk::Size, view.baseY + 0.8f, true});
    }

    // Lethal colliders near the path: fixed spikes become spans, swinging and moving heads movers.
    // Lethal things are triggers on the obstacle layer; coins, pick-ups, floors and ramps are
    // left out by the query itself.
    std::array<Collider2D*, 192> found{};
    QueryFilter2D filter;
    filter.layerMask = PhysicsLayers::MaskOf(PhysicsLayers::kObstacle);
    filter.includeTriggers = true;
    filter.minDepth = -2.5f;
    filter.maxDepth = 2.5f;
    // A little further than the holes: a pendulum hanging just past them swings over their end.
    const float reach = to + bot_sight::kSwingReach;
    const glm::vec2 centre((from + reach) * 0.5f, view.baseY + 6.0f);
    const int n = Physics2D::OverlapBox(centre, {reach - from, 16.0f}, 0.0f, found, filter);
    bot_sight::SortByPlace(found.data(), n);
    for (int i = 0; i < n; ++i) {
        Collider2D* c = found[size_t(i)];
        if (!c || !c->isTrigger()) continue;
        GameObject& object = c->gameObject();
        if (!object.GetComponentInParent<LethalObstacle>()) continue;
        if (object.GetComponentInParent<BalancingBoulder>() ||
            object.GetComponentInParent<MovingSpikeBall>()) {
            bot_sight::AddMover(view, object, *c);
            continue;
        }
        glm::vec2 lo, hi;
        if (!c->GetBounds(lo, hi)) continue;
        // Spikes over the rider's head or hanging under this floor are no danger on it; spikes in a
        // pit are.
        if (hi.y < view.baseY - 1.2f) continue;
        if (lo.y > view.baseY + 3.2f)
            bot_sight::AddCeiling(view, {lo.x - bot_sight::kMargin, hi.x + bot_sight::kMargin, lo.y, hi.y});
        else
            bot_sight::AddSpan(view, {lo.x - bot_sight::kMargin, hi.x + bot_sight::kMargin, hi.y, true});
    }
    // Heads that stay where they are: low ones are spikes to climb over, high ones a ceiling.
    // A swinging head is passed above the highest point of its swing, where neither its spikes
    // nor its touch reach a ramp whatever its phase.
    for (int i = 0; i < view.moverCount; ++i) {
        const BotMover& m = view.movers[size_t(i)];
        if (m.moving && m.pendulum) {
            const float arm = glm::length(m.head - m.pivot);
            if (m.pivot.y - arm - m.reach > view.baseY + 3.0f) continue;  // it swings over this floor
            const float halfWidth = arm * bot_sight::kSwingSin + bot_sight::kProbe + bot_sight::kMargin;
            const float clear =
                m.pivot.y - arm * bot_sight::kSwingCos + bot_sight::kProbe + bot_sight::kRampClear;
            bot_sight::AddSpan(
                view, {m.pivot.x - halfWidth, m.pivot.x + halfWidth, clear - bot_sight::kOverTips, true});
            continue;
        }
        // A ball sliding along is lethal over the whole of its slide, wherever it is now.
        if (m.moving && !m.vertical) {
            const float x0 = m.middle.x - m.slide - m.reach - bot_sight::kMargin,
                        x1 = m.middle.x + m.slide + m.reach + bot_sight::kMargin;
            if (m.head.y - m.reach > view.baseY + 3.2f)
                bot_sight::AddCeiling(view, {x0, x1, m.head.y - m.reach, m.head.y + m.reach});
            else
                bot_sight::AddSpan(view, {x0, x1, m.head.y + m.reach, true});
            continue;
        }
        if (m.moving) continue;
        const float x0 = m.head.x - m.reach - bot_sight::kMargin,
                    x1 = m.head.x + m.reach + bot_sight::kMargin;
        if (m.head.y - m.reach > view.baseY + 3.2f)
            bot_sight::AddCeiling(view, {x0, x1, m.head.y - m.reach, m.head.y + m.reach});
        else
            bot_sight::AddSpan(view, {x0, x1, m.head.y + m.reach, true});
    }
    bot_sight::PassOverLowCeilings(view, wb->FloorHeight);
    bot_sight::SortAndMerge(view);
}

}  // namespace vorlin
