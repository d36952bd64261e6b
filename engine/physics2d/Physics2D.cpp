/*
 * Answers ray, shape-cast and overlap queries against the shared Box2D world. A query checks its
 * arguments, brings the colliders up to date, lets the broad phase propose candidates, filters
 * them through World::Accepts and then runs an exact test on their fixtures. Shape casts and
 * overlaps go through common helpers, with thin public overloads that build the shape or the
 * filter. The sync must come before any body transform is read, or the answer would describe old
 * poses. Invalid arguments give an empty hit, null or a count of 0.
 */
#include "engine/physics2d/Physics2D.h"

#include <cmath>
#include <limits>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/World2D.h"

namespace vorlin {

using namespace physics2d_detail;

namespace {

// Casts that start closer than this to a collider report it at fraction 0.
constexpr float kStartContact = 1e-3f;

bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Gives the zero vector for a tiny, infinite or NaN input. Cast then tests the start position
// alone, and Raycast reports only a collider it starts in.
glm::vec2 Normalized(const glm::vec2& v) {
    const float len = glm::length(v);
    return len > 1e-12f && std::isfinite(len) ? v / len : glm::vec2(0.0f);
}

// The core distance at which Box2D's shape cast stops (it keeps its own skin between polygons).
float CastTarget(const b2Shape& a, const b2Shape& b) {
    // Two polygons give b2_polygonRadius; a circle of radius 0.5 against a polygon gives 0.5,
    // since the polygon's skin cancels out.
    const float ra = std::max(a.m_radius, b2_polygonRadius), rb = std::max(b.m_radius, b2_polygonRadius);
    return std::max(b2_polygonRadius, ra + rb - b2_polygonRadius);
}

// lambda is the fraction of the full translation, not of a leg. The normal points from the target
// towards the cast shape.
struct CastResult {
    bool hit = false;
    float lambda = 0.0f;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
};

// Distance between the shapes' cores, radii not included, with the nearest point on each.
struct Closest {
    float distance;
    glm::vec2 onTarget, onCast;
};

Closest Distance(b2DistanceInput& in, const b2Transform& xfB) {
    in.transformB = xfB;
    // An empty cache makes each call independent of the pose measured before it.
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return {out.distance, ToGlm(out.pointA), ToGlm(out.pointB)};
}

// Sweeps `cast` (placed at xfB) along `translation` against one shape. Box2D's cast gives the
// first touch up to its skin; the distance along a straight sweep between convex shapes is convex,
// so stepping by gap / approach speed (conservative advancement) closes the rest without ever
// passing the true contact. `nearStart`: the bounds meet at the start, so the cast may start
// touching. Candidates that cannot beat `bestLambda` are dropped early.
CastResult CastAgainst(const b2Shape& target, const b2Transform& xfA, const b2Shape& cast,
                       const b2Transform& xfB, const glm::vec2& translation, const glm::vec2& direction,
                       bool nearStart, float bestLambda) {
    CastResult res;
    // The core distance at which the real surfaces touch; the gap below is measured against it.
    const float contact = TrueRadius(target) + TrueRadius(cast);
    const float length = glm::length(translation);
    b2DistanceInput din;
    din.proxyA.Set(&target, 0);
    din.proxyB.Set(&cast, 0);
    din.transformA = xfA;
    din.useRadii = false;

    float lambda = 0.0f;
    Closest c{0.0f, {}, {}};
    bool haveClosest = false;
    if (nearStart) {
        c = Distance(din, xfB);
        haveClosest = true;
        if (c.distance <= contact + kStartContact) {
            res.hit = true;
            if (c.distance > 1e-6f) {
                res.normal = (c.onCast - c.onTarget) / c.distance;
                res.point = c.onTarget + res.normal * TrueRadius(target);
            } else {
                // Overlapping cores have no separating direction, so the normal falls back to the
                // reversed cast direction and the point to the cast shape's position.
                res.normal = -direction;
                res.point = ToGlm(xfB.p);
            }
            return res;
        }
    }
    // Without travel only a touch at the start counts. This also keeps length out of the divisions
    // below when it is zero.
    if (length <= 0.0f) return res;
    // Slightly wider than the distance where Box2D's cast stops. A start within this zone skips
    // that cast and is advanced from fraction 0 by the loop below.
    const float skinZone = CastTarget(target, cast) + 0.5f * b2_linearSlop + 1e-4f;
    if (!(haveClosest && c.distance <= skinZone)) {
        // Outside Box2D's skin at the start: its cast is reliable up to the skin.
        b2ShapeCastInput in;
        in.proxyA = din.proxyA;
        in.proxyB = din.proxyB;
        in.transformA = xfA;
        in.transformB = xfB;
        in.translationB = ToB2(translation);
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) return res;
        // The slack allows for Box2D stopping short of the real contact. With a zone of 0.02 and a
        // length of 10 it is 0.004, so near ties still reach the exact steps.
        if (out.lambda > bestLambda + 2.0f * skinZone / length) return res;
        lambda = out.lambda;
        // Any distance measured earlier belongs to the start pose, not to the new fraction.
        haveClosest = false;
    }
    glm::vec2 normal = -direction;
    bool haveNormal = false;
    // If six steps do not reach the tolerance, the last estimate is still reported as a hit.
    for (int iteration = 0; iteration < 6; ++iteration) {
        if (!haveClosest) c = Distance(din, b2Transform(ToB2(ToGlm(xfB.p) + translation * lambda), xfB.q));
        haveClosest = false;
        // Witness points that close together give a noisy direction; keep the last clear one.
        if (c.distance > 1e-3f || !haveNormal) {
            if (c.distance > 1e-6f) {
                normal = (c.onCast - c.onTarget) / c.distance;
                haveNormal = true;
            }
        }
        // Positive while apart, negative once the surfaces have sunk into each other; a negative
        // gap steps the fraction back.
        const float gap = c.distance - contact;
        if (std::fabs(gap) <= 1e-4f) break;
        // Closing speed per unit of travel: 1 when head-on, 0 when sliding along the surface.
        const float approach = -glm::dot(direction, normal);
        if (approach <= 1e-6f) {
            if (gap > 0.0f) return res;  // moving away: the distance only grows from here
            break;
        }
        // A gap of 0.5 closing at 0.5 needs 1 unit of travel, which is 0.1 of a sweep of length
        // 10. Past 1 the sweep ends before contact.
        lambda += gap / (approach * length);
        if (lambda > 1.0f) return res;
        lambda = std::max(lambda, 0.0f);
    }
    res.hit = true;
    res.lambda = lambda;
    res.normal = normal;
    // The nearest point lies on the target's core; its radius moves it out to the surface.
    res.point = c.onTarget + normal * TrueRadius(target);
    return res;
}

RaycastHit2D Cast(const b2Shape& shape, const glm::vec2& origin, float angle, const glm::vec2& direction,
                  float distance, const QueryFilter2D& filter) {
    RaycastHit2D best;
    // An infinite distance is allowed because it is cut to kMaxCastDistance below; a NaN would
    // slip through such comparisons.
    if (!Finite(origin) || !std::isfinite(angle) || std::isnan(distance)) return best;
    World& w = World::Get();
    w.SyncBeforeQuery();
    const glm::vec2 dir = Normalized(direction);
    const float dist =
        (dir == glm::vec2(0.0f) || distance <= 0.0f) ? 0.0f : std::min(distance, Physics2D::kMaxCastDistance);
    const glm::vec2 translation = dir * dist;

    const b2Transform xfB(ToB2(origin), b2Rot(angle));
    // Sweeps the shape in growing legs and stops at the first leg that holds the nearest hit: a
    // collider not met by the shape's sweep up to some travel cannot be hit before it.
    const uint64_t stamp = w.NextStamp();
    // Larger than any real fraction, so a hit at exactly 1 is still accepted.
    float bestLambda = 2.0f;
    CastResult bestResult;
    b2AABB startBounds;
    shape.ComputeAABB(&startBounds, xfB, 0);
    // Widens the start bounds so that a collider just short of touching still gets the
    // start-contact test.
    const b2Vec2 margin(4.0f * b2_linearSlop, 4.0f * b2_linearSlop);
    startBounds.lowerBound -= margin;
    startBounds.upperBound += margin;
    float legStart = 0.0f, legLength = 1.0f;
    for (;;) {
        // Legs double in length: a cast of 10 ends them at 1, 3, 7 and 10, so a near hit avoids
        // searching the whole path.
        const float legEnd = std::min(dist, legStart + legLength);
        b2AABB from, to, swept;
        shape.ComputeAABB(&from, b2Transform(ToB2(origin + dir * legStart), b2Rot(angle)), 0);
        shape.ComputeAABB(&to, b2Transform(ToB2(origin + dir * legEnd), b2Rot(angle)), 0);
        swept.Combine(from, to);
        w.QueryColliders(swept, filter.layerMask, [&](int slot) {
            ColliderRecord& r = w.Collider(slot);
            if (r.queryStamp == stamp) return true;
            // Marked before the filter, so a rejected collider is not examined again in later
            // legs.
            r.queryStamp = stamp;
            if (!w.Accepts(r, filter)) return true;
            const b2Transform& xfA = r.body->GetTransform();
            for (const b2Fixture* piece : r.fixtures) {
                b2AABB bounds;
                piece->GetShape()->ComputeAABB(&bounds, xfA, 0);
                const bool nearStart = b2TestOverlap(bounds, startBounds);
                const CastResult res =
                    CastAgainst(*piece->GetShape(), xfA, shape, xfB, translation, dir, nearStart, bestLambda);
                // Strictly nearer, so on a tie the piece found first is kept.
                if (res.hit && res.lambda < bestLambda) {
                    bestLambda = res.lambda;
                    bestResult = res;
                    best.collider = r.collider;
                }
            }
            return true;
        });
        // A hit may lie beyond this leg, with a nearer collider not yet met. A hit at 5 found in
        // the leg ending at 3 has to wait for the leg ending at 7.
        if (best.collider && bestLambda * dist <= legEnd) break;
        // With zero travel this ends the loop after one pass over the start position.
        if (legEnd >= dist) break;
        legStart = legEnd;
        legLength *= 2.0f;
    }
    if (!best.collider) return best;
    best.fraction = bestResult.lambda;
    best.distance = bestResult.lambda * dist;
    best.point = bestResult.point;
    best.normal = bestResult.normal;
    best.centroid = origin + translation * bestResult.lambda;
    return best;
}

// Negative sizes are taken as positive. A half extent below 1e-5 is refused, since such a box is
// too thin to form a usable polygon.
bool MakeBox(b2PolygonShape& box, const glm::vec2& size) {
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx < 1e-5f || hy < 1e-5f) return false;
    box.SetAsBox(hx, hy);
    return true;
}

// What the bounds of a piece alone say about its overlap with a query: the broad phase hands on
// pieces whose padded bounds meet the query's, and most of them lie well clear of it or, for a
// large unrotated box, wholly inside it. Only the rest need the exact test.
class QueryBounds {
public:
    // `isBox`: the shape is a box from MakeBox.
    QueryBounds(const b2Shape& shape, const b2Transform& xf, bool isBox) {
        shape.ComputeAABB(&outer_, xf, 0);
        // Exact comparison is intended: a box at any other rotation does not fill its bounds, so
        // it gets no inside shortcut.
        axisBox_ = isBox && xf.q.s == 0.0f && xf.q.c == 1.0f;
        if (axisBox_) {
            // The box's own corners, without the polygon skin its bounds carry.
            const b2Vec2 skin(shape.m_radius, shape.m_radius);
            inner_.lowerBound = outer_.lowerBound + skin;
            inner_.upperBound = outer_.upperBound - skin;
        }
    }
    const b2AABB& Outer() const { return outer_; }

    // -1: apart, 1: overlapping, 0: the exact test decides.
    int Classify(const b2Shape& piece, const b2Transform& xf) const {
        const b2Shape::Type type = piece.GetType();
        // Bounds settle nothing for edge or chain shapes, so those go to the exact test.
        if (type != b2Shape::e_polygon && type != b2Shape::e_circle) return 0;
        b2AABB b;
        piece.ComputeAABB(&b, xf, 0);
        // Far beyond the exact test's tolerance and its rounding at world coordinates.
        constexpr float kClear = 0.01f;
        if (b.lowerBound.x > outer_.upperBound.x + kClear || b.upperBound.x < outer_.lowerBound.x - kClear ||
            b.lowerBound.y > outer_.upperBound.y + kClear || b.upperBound.y < outer_.lowerBound.y - kClear)
            return -1;
        // The piece's bounds enclose the piece, so when they fit in the box the piece lies inside
        // it and must overlap.
        if (axisBox_ && b.lowerBound.x >= inner_.lowerBound.x && b.upperBound.x <= inner_.upperBound.x &&
            b.lowerBound.y >= inner_.lowerBound.y && b.upperBound.y <= inner_.upperBound.y)
            return 1;
        return 0;
    }

private:
    // inner_ is filled and read only while axisBox_ is true.
    b2AABB outer_, inner_;
    bool axisBox_ = false;
};

// Every accepted collider whose shape overlaps `shape` at xf, each once; stops when `visit` says so.
template <typename F>
void OverlapShape(const b2Shape& shape, const b2Transform& xf, bool isBox, const QueryFilter2D& filter,
                  F&& visit) {
    World& w = World::Get();
    w.SyncBeforeQuery();
    const QueryBounds bounds(shape, xf, isBox);
    w.QueryColliders(bounds.Outer(), filter.layerMask, [&](int slot) {
        const ColliderRecord& r = w.Collider(slot);
        if (!w.Accepts(r, filter)) return true;
        const b2Transform& pieceXf = r.body->GetTransform();
        for (const b2Fixture* f : r.fixtures) {
            const int byBounds = bounds.Classify(*f->GetShape(), pieceXf);
            // The first overlapping piece settles the collider. Returning here keeps a collider of
            // several pieces from being visited twice, and passes on the visitor's wish to
            // continue or stop.
            if (byBounds > 0 || (byBounds == 0 && ShapesOverlap(*f->GetShape(), pieceXf, shape, xf)))
                return visit(r.collider);
        }
        return true;
    });
}

template <typename F>
void OverlapPointImpl(const glm::vec2& point, const QueryFilter2D& filter, F&& visit) {
    if (!Finite(point)) return;
    World& w = World::Get();
    w.SyncBeforeQuery();
    b2AABB box;
    // The small box gives the broad phase some area to search; TestPoint below still decides on
    // the exact point.
    box.lowerBound = ToB2(point) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = ToB2(point) + b2Vec2(1e-4f, 1e-4f);
    w.QueryColliders(box, filter.layerMask, [&](int slot) {
        const ColliderRecord& r = w.Collider(slot);
        if (!w.Accepts(r, filter)) return true;
        for (b2Fixture* f : r.fixtures)
            if (f->TestPoint(ToB2(point))) return visit(r.collider);
        return true;
    });
}

// Stops the query by returning false once the span is full: with room for two, the first collider
// returns true and the second false. A count equal to the span's size may therefore mean that more
// colliders overlap.
struct Collect {
    std::span<Collider2D*> out;
    int count = 0;
    bool operator()(Collider2D* c) {
        if (count < int(out.size())) out[size_t(count++)] = c;
        return count < int(out.size());
    }
};

}  // namespace

glm::vec2 Physics2D::gravity() {
    return ToGlm(World::Get().world().GetGravity());
}
void Physics2D::SetGravity(const glm::vec2& g) {
    // A NaN or infinite vector is ignored and the old gravity stays.
    if (Finite(g)) World::Get().world().SetGravity(ToB2(g));
}

void Physics2D::SyncTransforms() {
    World::Get().SyncTransforms();
}
void Physics2D::Simulate(float deltaTime) {
    World::Get().Simulate(deltaTime);
}
int Physics2D::ActiveColliderCount() {
    return World::Get().ActiveColliderCount();
}

RaycastHit2D Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                uint32_t layerMask, float minDepth, float maxDepth) {
    return Raycast(origin, direction, distance, Filter(layerMask, minDepth, maxDepth));
}

RaycastHit2D Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                const QueryFilter2D& filter) {
    RaycastHit2D hit;
    if (!Finite(origin) || std::isnan(distance)) return hit;
    const glm::vec2 dir = Normalized(direction);
    // A ray that starts inside a collider hits it at once.
    Collider2D* inside = nullptr;
    // This call also syncs the world for the ray cast below, which does no sync of its own.
    // Returning false stops at the first collider found.
    OverlapPointImpl(origin, filter, [&](Collider2D* c) {
        inside = c;
        return false;
    });
    if (inside) {
        hit.collider = inside;
        hit.point = hit.centroid = origin;
        hit.normal = -dir;
        return hit;
    }
    const float dist = std::min(distance, kMaxCastDistance);
    if (dir == glm::vec2(0.0f) || !(dist > 0.0f)) return hit;
    const b2Vec2 from = ToB2(origin), to = ToB2(origin + dir * dist);
    // Far from the origin a short step can vanish in float rounding: at x = 1000000 adding 0.01
    // changes nothing. Box2D needs a ray of non-zero length.
    if (from == to) return hit;  // too short to leave the start point

    World& w = World::Get();
    struct Callback final : b2RayCastCallback {
        World& w;
        const QueryFilter2D& filter;
        RaycastHit2D& hit;
        Callback(World& world, const QueryFilter2D& f, RaycastHit2D& h) : w(world), filter(f), hit(h) {}
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            const ColliderRecord& r = w.Collider(World::SlotOf(f));
            // -1 tells Box2D to ignore this fixture and carry on with the ray unclipped.
            if (!w.Accepts(r, filter)) return -1.0f;
            hit.collider = r.collider;
            hit.point = ToGlm(point);
            hit.normal = ToGlm(normal);
            hit.fraction = fraction;
            // Returning the fraction clips the ray there, so later reports are no farther and the
            // last one written to hit is the nearest. Fixtures are not reported in order of
            // distance.
            return fraction;
        }
    } callback(w, filter, hit);
    w.world().RayCast(&callback, from, to);
    if (hit.collider) {
        // The fraction refers to the cut distance: 0.25 of 40 gives 10. A ray has no width, so its
        // centroid is the hit point.
        hit.distance = hit.fraction * dist;
        hit.centroid = hit.point;
    }
    return hit;
}

RaycastHit2D Physics2D::CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                                   float distance, uint32_t layerMask, float minDepth, float maxDepth) {
    return CircleCast(origin, radius, direction, distance, Filter(layerMask, minDepth, maxDepth));
}

RaycastHit2D Physics2D::CircleCast(const glm::vec2& origin, float radius, const glm::vec2& direction,
                                   float distance, const QueryFilter2D& filter) {
    // A radius of 0 is allowed and sweeps a single point.
    if (!std::isfinite(radius) || radius < 0.0f) return {};
    b2CircleShape circle;
    circle.m_radius = radius;
    return Cast(circle, origin, 0.0f, direction, distance, filter);
}

RaycastHit2D Physics2D::BoxCast(const glm::vec2& origin, const glm::vec2& size, float angle,
                                const glm::vec2& direction, float distance, uint32_t layerMask,
                                float minDepth, float maxDepth) {
    return BoxCast(origin, size, angle, direction, distance, Filter(layerMask, minDepth, maxDepth));
}

RaycastHit2D Physics2D::BoxCast(const glm::vec2& origin, const glm::vec2& size, float angle,
                                const glm::vec2& direction, float distance, const QueryFilter2D& filter) {
    b2PolygonShape box;
    if (!MakeBox(box, size)) return {};
    // The public angle is in degrees, while Cast and Box2D work in radians. A NaN angle is
    // rejected inside Cast.
    return Cast(box, origin, glm::radians(angle), direction, distance, filter);
}

Collider2D* Physics2D::OverlapPoint(const glm::vec2& point, uint32_t layerMask, float minDepth,
                                    float maxDepth) {
    Collider2D* first = nullptr;
    OverlapPointImpl(point, Filter(layerMask, minDepth, maxDepth), [&](Collider2D* c) {
        first = c;
        return false;
    });
    return first;
}

int Physics2D::OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results,
                            const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    Collect collect{results};
    // collect is passed by reference, so its count can be read after the query.
    OverlapPointImpl(point, filter, collect);
    return collect.count;
}

Collider2D* Physics2D::OverlapCircle(const glm::vec2& point, float radius, uint32_t layerMask, float minDepth,
                                     float maxDepth) {
    // Room for one result makes the search stop at the first collider, and the returned count of 0
    // or 1 picks between null and it.
    Collider2D* one[1] = {nullptr};
    return OverlapCircle(point, radius, std::span<Collider2D*>(one), Filter(layerMask, minDepth, maxDepth))
               ? one[0]
               : nullptr;
}

int Physics2D::OverlapCircle(const glm::vec2& point, float radius, std::span<Collider2D*> results,
                             const QueryFilter2D& filter) {
    if (results.empty() || !Finite(point) || !std::isfinite(radius) || radius < 0.0f) return 0;
    b2CircleShape circle;
    circle.m_radius = radius;
    Collect collect{results};
    // Not a box: a circle leaves the corners of its bounds empty, so a piece inside those bounds
    // may still miss it.
    OverlapShape(circle, b2Transform(ToB2(point), b2Rot(0.0f)), false, filter, collect);
    return collect.count;
}

Collider2D* Physics2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angle,
                                  uint32_t layerMask, float minDepth, float maxDepth) {
    Collider2D* one[1] = {nullptr};
    return OverlapBox(point, size, angle, std::span<Collider2D*>(one), Filter(layerMask, minDepth, maxDepth))
               ? one[0]
               : nullptr;
}

int Physics2D::OverlapBox(const glm::vec2& point, const glm::vec2& size, float angle,
                          std::span<Collider2D*> results, const QueryFilter2D& filter) {
    b2PolygonShape box;
    // MakeBox fills the shape as well as checking the size, so it must succeed before the shape is
    // used below.
    if (results.empty() || !Finite(point) || !std::isfinite(angle) || !MakeBox(box, size)) return 0;
    Collect collect{results};
    OverlapShape(box, b2Transform(ToB2(point), b2Rot(glm::radians(angle))), true, filter, collect);
    return collect.count;
}

}  // namespace vorlin
