/*
 * Ties enabled colliders and bodies to one Box2D world through records indexed by slot, and
 * advances it on each fixed step. A collider joins the nearest enabled body at or above its
 * object, or gets a static body of its own, and is built there as convex fixtures with bounding
 * boxes in separate query trees. Transforms are polled by version number: a step takes moved
 * objects in, runs Box2D, writes poses back and notes the new versions. Bodies sync before
 * colliders, because a collider's shape is mapped relative to its body.
 */
#include "engine/physics2d/World2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace vorlin::physics2d_detail {

namespace {

constexpr int kSystemOrder = -200;
constexpr float kDefaultFriction = 0.4f;
constexpr float kMinCircleRadius = 1e-4f;

glm::mat2 Rotation(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // glm takes columns, so these are the images of the x and y axes: 90 degrees sends (1, 0) to
    // (0, 1). Passing -angle gives the inverse.
    return glm::mat2(c, s, -s, c);
}

bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Near(float a, float b) {
    // The tolerance is absolute near zero and grows with the values: about 3e-6 around 1 and 2e-4
    // around 100.
    return std::fabs(a - b) <= 1e-6f * (1.0f + std::fabs(a) + std::fabs(b));
}

bool SameMap(const Affine2& a, const Affine2& b) {
    return Near(a.m[0].x, b.m[0].x) && Near(a.m[0].y, b.m[0].y) && Near(a.m[1].x, b.m[1].x) &&
           Near(a.m[1].y, b.m[1].y) && Near(a.t.x, b.t.x) && Near(a.t.y, b.t.y);
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

// Writes a counter-clockwise, strictly convex outline straight into a Box2D polygon (no hull
// computation, no assertions to trip).
void WritePolygon(b2PolygonShape& s, const glm::vec2* p, int n) {
    // The caller must keep n within b2_maxPolygonVertices, the size of the shape's fixed arrays.
    s.m_count = n;
    s.m_radius = b2_polygonRadius;
    for (int i = 0; i < n; ++i) s.m_vertices[i] = {p[i].x, p[i].y};
    for (int i = 0; i < n; ++i) {
        const b2Vec2 e = s.m_vertices[(i + 1) % n] - s.m_vertices[i];
        // Turning an edge clockwise points it outward on a counter-clockwise outline: a bottom
        // edge (1, 0) gives (0, -1).
        b2Vec2 normal(e.y, -e.x);
        normal.Normalize();
        s.m_normals[i] = normal;
    }
    // Centroid of the triangle fan from the first vertex.
    b2Vec2 c(0.0f, 0.0f);
    float area = 0.0f;
    const b2Vec2 o = s.m_vertices[0];
    for (int i = 1; i + 1 < n; ++i) {
        const b2Vec2 e1 = s.m_vertices[i] - o, e2 = s.m_vertices[i + 1] - o;
        const float a = 0.5f * b2Cross(e1, e2);
        area += a;
        // Each triangle's centroid, relative to o, is (e1 + e2) / 3 and counts by its area. A unit
        // square from the origin adds (1/3, 1/6) and (1/6, 1/3), giving (0.5, 0.5) for area 1.
        c += (a / 3.0f) * (e1 + e2);
    }
    s.m_centroid = area > 0.0f ? o + (1.0f / area) * c : o;
}

class LayerContactFilter final : public b2ContactFilter {
public:
    // Reads the collider records instead of Box2D's own filter data, so after a layer or trigger
    // change Box2D has to be made to ask again, which FilterChanged does with Refilter.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        World& w = World::Get();
        const ColliderRecord& ra = w.Collider(World::SlotOf(a));
        const ColliderRecord& rb = w.Collider(World::SlotOf(b));
        if (ra.trigger || rb.trigger) return false;  // triggers are tracked by the world itself
        return PhysicsLayers::LayersCollide(ra.layer, rb.layer);
    }
};

}  // namespace

// Collects a collider's shape, mapped into its body's frame, as convex pieces.
class ShapeWriter final : public ShapeSink2D {
public:
    ShapeWriter(World& w, const Affine2& map) : w_(w), map_(map) {}

    void AddCircle(const glm::vec2& center, float radius) override {
        const glm::vec2 c = map_(center);
        // A circle stays a circle under uneven scale and takes the longer axis: radius 0.5 at
        // scale (2, 3) becomes 1.5.
        const float scale = std::max(glm::length(map_.m[0]), glm::length(map_.m[1]));
        const float r = radius * scale;
        if (!Finite(c) || !std::isfinite(r) || r < kMinCircleRadius) return;
        w_.pieces_.push_back({true, c, r, 0, 0});
    }

    void AddPolygon(std::span<const glm::vec2> outline) override {
        w_.mapped_.clear();
        for (const glm::vec2& p : outline) w_.mapped_.push_back(map_(p));
        if (w_.decomposition_.Decompose(w_.mapped_) != PolygonStatus::Ok) return;
        for (int i = 0; i < w_.decomposition_.PieceCount(); ++i) {
            const auto piece = w_.decomposition_.Piece(i);
            // Pieces store a start index, not a pointer, because pieceVertices_ may reallocate as
            // further pieces are appended.
            const int start = int(w_.pieceVertices_.size());
            w_.pieceVertices_.insert(w_.pieceVertices_.end(), piece.begin(), piece.end());
            w_.pieces_.push_back({false, {}, 0.0f, start, int(piece.size())});
        }
    }

private:
    World& w_;
    Affine2 map_;
};

Frame FrameOf(const Transform& t) {
    const glm::mat4& w = t.LocalToWorld();
    Frame f;
    f.linear = glm::mat2(w[0].x, w[0].y, w[1].x, w[1].y);
    f.position = {w[3].x, w[3].y};
    f.z = w[3].z;
    const glm::vec2 ax = f.linear[0], ay = f.linear[1];
    // The angle comes from the x axis, or from the y axis (-sin, cos) when x is scaled to almost
    // nothing. A mirrored x axis (-1, 0) reads as a half turn, and the flip then ends up in y once
    // UpdateColliderPose removes that rotation.
    if (glm::dot(ax, ax) > 1e-12f)
        f.angle = std::atan2(ax.y, ax.x);
    else if (glm::dot(ay, ay) > 1e-12f)
        f.angle = std::atan2(-ay.x, ay.y);
    f.finite = Finite(f.position) && Finite(ax) && Finite(ay) && std::isfinite(f.z);
    return f;
}

bool ShapesOverlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB) {
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    in.transformA = xfA;
    in.transformB = xfB;
    // Measures between the bare cores, with the radii added below through TrueRadius. Overlapping
    // cores give distance 0, and the small extra margin lets shapes that just touch count as
    // overlapping.
    in.useRadii = false;
    b2SimplexCache cache;
    // A zero count makes b2Distance start afresh; it would otherwise read the uninitialised rest
    // of the cache.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance <= TrueRadius(a) + TrueRadius(b) + 1e-5f;
}

World& World::Get() {
    // Never destroyed: colliders may still be released while static objects are torn down.
    static World* world = new World();
    return *world;
}

World::World() : world_(b2Vec2(0.0f, -9.81f)) {
    // Box2D keeps just the pointer, so the filter has to outlive this constructor.
    static LayerContactFilter filter;
    world_.SetContactFilter(&filter);
    world_.SetAutoClearForces(false);  // forces are added and taken back per body (no scan of every body)
    Application::Instance().AddSystem(this, kSystemOrder);
}

// Joins the application loop at start-up: registering later, from inside one of the loop's own
// hooks (a debug command building a level at the end of a frame), would change the list it walks.
[[maybe_unused]] const bool kRegistered = (World::Get(), true);

void World::OnFixedStep() {
    Simulate(Time::fixedDeltaTime());
}

// ---- records ---------------------------------------------------------------------------------

void World::AddWatch(std::vector<Watch>& list, int& activeIndex, const Transform* t, int slot) {
    activeIndex = int(list.size());
    // Storing the current version means that only later changes count as moves.
    list.push_back({t, t->Version(), slot});
}

void World::RemoveWatch(std::vector<Watch>& list, int activeIndex, bool bodies) {
    const size_t i = size_t(activeIndex);
    // Fills the gap with the last entry, so removal takes constant time but does not keep the
    // order. Removing entry 1 of 4 puts entry 3 in its place, and the record behind that entry
    // must learn its new index.
    if (i + 1 != list.size()) {
        list[i] = list.back();
        const int moved = list[i].slot;
        if (bodies)
            bodies_[size_t(moved)].activeIndex = int(i);
        else
            colliders_[size_t(moved)].activeIndex = int(i);
    }
    list.pop_back();
}

void World::MarkDirty(int slot) {
    ColliderRecord& r = Collider(slot);
    // The flag keeps a slot from being listed twice in dirty_.
    if (r.dirty) return;
    r.dirty = true;
    dirty_.push_back(slot);
}

int World::FindBody(const Collider2D& c, const Rigidbody2D* excluded) const {
    // The nearest enabled body on the collider's object or above it. There are few bodies, so
    // walking up from the collider once per body is cheaper than searching components.
    int best = -1, bestDepth = 0;
    for (const Watch& w : activeBodies_) {
        const Rigidbody2D* rb = bodies_[size_t(w.slot)].rigidbody;
        // A body being disabled is still in activeBodies_ while its colliders look for a new one,
        // so the caller names it here. The climb below stops early too: with a body found at depth
        // 2, later ones are looked for at depths 0 and 1 only.
        if (rb == excluded) continue;
        int depth = 0;
        for (const Transform* t = &c.transform(); t && (best < 0 || depth < bestDepth);
             t = t->Parent(), ++depth)
            if (t == w.transform) {
                best = w.slot;
                bestDepth = depth;
                break;
            }
    }
    return best;
}

void World::EnableCollider(Collider2D& c) {
    // The slot is kept through disabling and given back in ReleaseCollider, so enabling again
    // reuses the record and the room its lists have gained.
    if (c.slot_ < 0) {
        int slot;
        if (!freeColliders_.empty()) {
            slot = freeColliders_.back();
            freeColliders_.pop_back();
        } else {
            slot = int(colliders_.size());
            colliders_.emplace_back();
            // Colliders have a few fixtures (a bent ramp segment up to four) and touch a few others;
            // later use then allocates nothing.
            colliders_.back().fixtures.reserve(4);
            colliders_.back().touches.reserve(16);
        }
        c.slot_ = slot;
        colliders_[size_t(slot)].collider = &c;
    }
    const int slot = c.slot_;
    ColliderRecord& r = Collider(slot);
    if (r.active) return;
    r.transform = &c.transform();
    r.layer = c.layer_;
    r.trigger = c.isTrigger_;
    // The active flag and the watch entry must both be in place before AttachAndBuild:
    // UpdateProxies drops the boxes of inactive records, and UpdateColliderPose writes through
    // activeIndex.
    r.active = true;
    AddWatch(activeColliders_, r.activeIndex, r.transform, slot);
    AttachAndBuild(slot, nullptr);
    MarkDirty(slot);
}

void World::DisableCollider(Collider2D& c) {
    if (c.slot_ < 0) return;
    const int slot = c.slot_;
    ColliderRecord& r = Collider(slot);
    if (!r.active) return;
    // Exits are queued while bodySlot still names the body, since DetachShape resets it. Dispatch
    // waits until the record, the fixtures and the watch list agree again.
    QueueExitsOf(slot);
    DetachShape(slot);
    RemoveWatch(activeColliders_, r.activeIndex, false);
    r.activeIndex = -1;
    r.active = false;
    Dispatch();
}

void World::ReleaseCollider(Collider2D& c) {
    if (c.slot_ < 0) return;
    DisableCollider(c);
    ColliderRecord& r = Collider(c.slot_);
    r.collider = nullptr;
    r.transform = nullptr;
    // The slot may go to another collider next; the raised generation tells the two uses apart.
    ++r.generation;
    r.touches.clear();
    freeColliders_.push_back(c.slot_);
    c.slot_ = -1;
}

void World::AttachAndBuild(int slot, const Rigidbody2D* excluded) {
    ColliderRecord& r = Collider(slot);
    r.bodySlot = FindBody(*r.collider, excluded);
    const Frame f = FrameOf(*r.transform);
    if (r.bodySlot >= 0) {
        BodyRecord& b = Body(r.bodySlot);
        r.body = b.body;
        r.ownsBody = false;
        b.colliders.push_back(slot);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        if (f.finite) {
            def.position = ToB2(f.position);
            def.angle = f.angle;
        }
        // Offset by one so that 0 can mean "no collider"; bodies made in EnableBody leave it at 0.
        def.userData.pointer = uintptr_t(slot + 1);
        r.body = world_.CreateBody(&def);
        r.ownsBody = true;
    }
    // Forced, because toBody may still hold the map from an earlier attachment.
    UpdateColliderPose(slot, true);
}

void World::DetachShape(int slot) {
    ColliderRecord& r = Collider(slot);
    RemoveProxies(slot);
    if (r.body) {
        if (r.ownsBody) {
            // Destroying an owned body takes its fixtures with it. On a shared body they go one by
            // one, and the mass is then worked out again from what remains.
            world_.DestroyBody(r.body);
        } else {
            for (b2Fixture* f : r.fixtures) r.body->DestroyFixture(f);
            BodyRecord& b = Body(r.bodySlot);
            std::erase(b.colliders, slot);
            ApplyMass(b);
        }
    }
    r.fixtures.clear();
    r.body = nullptr;
    r.ownsBody = false;
    r.bodySlot = -1;
}

void World::UpdateColliderPose(int slot, bool forceBuild) {
    ColliderRecord& r = Collider(slot);
    const Frame f = FrameOf(*r.transform);
    // Noted even when the pose turns out unusable, so it is not tried again until the transform
    // changes.
    activeColliders_[size_t(r.activeIndex)].version = r.transform->Version();
    r.z = f.z;
    const bool wasFinite = r.poseFinite;
    r.poseFinite = f.finite;
    if (!f.finite) {
        if (!r.fixtures.empty()) BuildShape(slot);  // no usable pose: no shape
        return;
    }
    Affine2 map;
    bool moved = false;
    if (r.ownsBody) {
        const b2Transform& xf = r.body->GetTransform();
        if (xf.p.x != f.position.x || xf.p.y != f.position.y || xf.q.GetAngle() != f.angle) {
            r.body->SetTransform(ToB2(f.position), f.angle);
            moved = true;
        }
        // An owned body takes on position and rotation, leaving scale and shear for the map. At 90
        // degrees and scale 2 the columns (0, 2) and (-2, 0) become (2, 0) and (0, 2), so moving
        // or turning the object needs no new shape.
        map.m = Rotation(-f.angle) * f.linear;
    } else {
        const b2Transform& xf = r.body->GetTransform();
        const glm::mat2 inv = Rotation(-xf.q.GetAngle());
        map.m = inv * f.linear;
        // The offset is measured in the body's frame: a collider at (6, 1) on an unrotated body at
        // (5, 0) gets (1, 1). It stays the same when both move together.
        map.t = inv * (f.position - ToGlm(xf.p));
    }
    // After an unusable pose the fixtures are gone even if the map matches the old one, hence the
    // wasFinite test.
    if (forceBuild || !wasFinite || !SameMap(map, r.toBody)) {
        r.toBody = map;
        BuildShape(slot);
    } else if (moved) {
        UpdateProxies(slot);
    }
}

void World::RebuildShape(Collider2D& c) {
    if (c.slot_ < 0) return;
    const int slot = c.slot_;
    ColliderRecord& r = Collider(slot);
    if (!r.active) return;
    // If the transform moved since the last sync, toBody is out of date and must be worked out
    // before building.
    if (activeColliders_[size_t(r.activeIndex)].version != r.transform->Version())
        UpdateColliderPose(slot, true);
    else
        BuildShape(slot);
    MarkDirty(slot);
}

void World::FilterChanged(Collider2D& c) {
    if (c.slot_ < 0) return;
    const int slot = c.slot_;
    ColliderRecord& r = Collider(slot);
    if (!r.active) return;
    const bool triggerChanged = r.trigger != c.isTrigger_;
    r.layer = c.layer_;
    r.trigger = c.isTrigger_;
    for (b2Fixture* f : r.fixtures) {
        if (triggerChanged) f->SetSensor(r.trigger);
        f->Refilter();
    }
    // Moves the query box into the new layer's tree, and adds or drops the trigger box.
    UpdateProxies(slot);
    MarkDirty(slot);
}

// ---- shapes ----------------------------------------------------------------------------------

void World::BuildShape(int slot) {
    ColliderRecord& r = Collider(slot);
    pieces_.clear();
    pieceVertices_.clear();
    if (r.poseFinite) {
        Affine2 map = r.toBody;
        // The offset is in the collider's local units, so it is scaled and turned as well: (1, 0)
        // at scale 2 shifts the shape by 2. It goes into a copy, because toBody is compared
        // without it in UpdateColliderPose.
        map.t += map.m * r.collider->offset_;
        ShapeWriter writer(*this, map);
        r.collider->BuildShape(writer);
    }
    ApplyPieces(slot);
    UpdateProxies(slot);
}

void World::ApplyPieces(int slot) {
    ColliderRecord& r = Collider(slot);
    b2Body* body = r.body;
    // With the same number of pieces and the same kinds in the same order, the shapes are
    // rewritten in place and the fixtures survive. A circle and a polygon that swap places count
    // as a new layout.
    bool sameLayout = r.fixtures.size() == pieces_.size();
    for (size_t i = 0; sameLayout && i < pieces_.size(); ++i)
        sameLayout = (r.fixtures[i]->GetType() == b2Shape::e_circle) == pieces_[i].circle;

    if (sameLayout) {
        if (pieces_.empty()) return;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& p = pieces_[i];
            b2Shape* shape = r.fixtures[i]->GetShape();
            if (p.circle) {
                auto* c = static_cast<b2CircleShape*>(shape);
                c->m_p = ToB2(p.center);
                c->m_radius = p.radius;
            } else {
                WritePolygon(*static_cast<b2PolygonShape*>(shape), pieceVertices_.data() + p.start, p.count);
            }
        }
        // Moves the broad-phase proxies to the new bounds.
        body->SetTransform(body->GetPosition(), body->GetAngle());
    } else {
        for (b2Fixture* f : r.fixtures) body->DestroyFixture(f);
        r.fixtures.clear();
        for (const Piece& p : pieces_) {
            // CreateFixture clones the shape it is given, so these locals may end with the loop
            // pass.
            b2CircleShape circle;
            b2PolygonShape polygon;
            b2FixtureDef def;
            if (p.circle) {
                circle.m_p = ToB2(p.center);
                circle.m_radius = p.radius;
                def.shape = &circle;
            } else {
                WritePolygon(polygon, pieceVertices_.data() + p.start, p.count);
                def.shape = &polygon;
            }
            def.density = 0.0f;  // the body's mass comes from ApplyMass
            def.friction = kDefaultFriction;
            def.isSensor = r.trigger;
            def.userData.pointer = uintptr_t(slot + 1);
            r.fixtures.push_back(body->CreateFixture(&def));
        }
    }
    // Colliders without a rigid body sit on a static body, which needs no mass.
    if (r.bodySlot >= 0) ApplyMass(Body(r.bodySlot));
}

void World::UpdateProxies(int slot) {
    ColliderRecord& r = Collider(slot);
    if (!r.active || r.fixtures.empty()) {
        RemoveProxies(slot);
        return;
    }
    // Joins the boxes Box2D holds for the fixtures, so this must run after the body or its shapes
    // have moved.
    b2AABB box = r.fixtures[0]->GetAABB(0);
    for (size_t i = 1; i < r.fixtures.size(); ++i) box.Combine(r.fixtures[i]->GetAABB(0));
    void* const data = reinterpret_cast<void*>(uintptr_t(slot + 1));
    // A proxy id has meaning only in the tree that made it. The old layer is remembered in
    // queryLayer so that the box is removed from the right tree before a new one is made.
    if (r.queryProxy >= 0 && r.queryLayer != r.layer) {
        layerTrees_[r.queryLayer].DestroyProxy(r.queryProxy);
        r.queryProxy = -1;
    }
    if (r.queryProxy < 0) {
        r.queryLayer = r.layer;
        r.queryProxy = layerTrees_[r.layer].CreateProxy(box, data);
    } else {
        layerTrees_[r.queryLayer].MoveProxy(r.queryProxy, box, b2Vec2(0.0f, 0.0f));
    }
    if (!r.trigger) {
        if (r.triggerProxy >= 0) triggerTree_.DestroyProxy(r.triggerProxy);
        r.triggerProxy = -1;
    } else if (r.triggerProxy < 0) {
        r.triggerProxy = triggerTree_.CreateProxy(box, data);
    } else {
        triggerTree_.MoveProxy(r.triggerProxy, box, b2Vec2(0.0f, 0.0f));
    }
}

void World::RemoveProxies(int slot) {
    ColliderRecord& r = Collider(slot);
    if (r.queryProxy >= 0) layerTrees_[r.queryLayer].DestroyProxy(r.queryProxy);
    if (r.triggerProxy >= 0) triggerTree_.DestroyProxy(r.triggerProxy);
    r.queryProxy = r.triggerProxy = -1;
}

// ---- bodies ----------------------------------------------------------------------------------

b2Body* World::ActiveBody(const Rigidbody2D& rb) {
    // Null while the component is disabled, even though it still has a slot: the Box2D body exists
    // from EnableBody to DisableBody.
    return rb.slot_ >= 0 ? bodies_[size_t(rb.slot_)].body : nullptr;
}

void World::EnableBody(Rigidbody2D& rb) {
    if (rb.slot_ < 0) {
        int slot;
        if (!freeBodies_.empty()) {
            slot = freeBodies_.back();
            freeBodies_.pop_back();
        } else {
            slot = int(bodies_.size());
            bodies_.emplace_back();
        }
        rb.slot_ = slot;
        bodies_[size_t(slot)].rigidbody = &rb;
    }
    const int slot = rb.slot_;
    BodyRecord& b = Body(slot);
    if (b.body) return;
    const Frame f = FrameOf(rb.transform());
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    if (f.finite) {
        def.position = ToB2(f.position);
        def.angle = f.angle;
    }
    b.body = world_.CreateBody(&def);
    // Clears whatever an earlier use of this record left waiting for a step.
    b.force = {0.0f, 0.0f};
    b.torque = 0.0f;
    b.hasMoveTarget = b.hasMoveRotation = false;
    // Must come before the loop below, where FindBody searches activeBodies_ for this body.
    AddWatch(activeBodies_, b.activeIndex, &rb.transform(), slot);
    ApplyBodySettings(b, true);

    // Colliders already enabled below move onto this body.
    scratchColliders_.clear();
    rb.gameObject().GetComponentsInChildren<Collider2D>(scratchColliders_);
    for (Collider2D* c : scratchColliders_) {
        if (c->slot_ < 0 || !Collider(c->slot_).active) continue;
        // A collider with a nearer enabled body stays there: with bodies on a root and on its
        // child, enabling the root's leaves colliders under the child alone.
        if (Collider(c->slot_).bodySlot == slot || FindBody(*c, nullptr) != slot) continue;
        // Its pairs end now and start again at the next step, heard by the body's object too.
        QueueExitsOf(c->slot_);
        DetachShape(c->slot_);
        AttachAndBuild(c->slot_, nullptr);
        MarkDirty(c->slot_);
    }
    Dispatch();
}

void World::DisableBody(Rigidbody2D& rb) {
    if (rb.slot_ < 0) return;
    BodyRecord& b = Body(rb.slot_);
    if (!b.body) return;
    // Keep what the body knew for when it comes back.
    rb.velocity_ = ToGlm(b.body->GetLinearVelocity());
    rb.angularVelocity_ = glm::degrees(b.body->GetAngularVelocity());
    // Works on a copy, since DetachShape erases from b.colliders during the loop.
    scratchSlots_.assign(b.colliders.begin(), b.colliders.end());
    for (int slot : scratchSlots_) {
        QueueExitsOf(slot);  // the body's object hears the end; the pairs start again without it
        DetachShape(slot);
        AttachAndBuild(slot, &rb);
        MarkDirty(slot);
    }
    // The colliders have to be off by now: DestroyBody also destroys any fixtures left on the
    // body, and their records would keep dangling pointers.
    world_.DestroyBody(b.body);
    b.body = nullptr;
    b.colliders.clear();
    RemoveWatch(activeBodies_, b.activeIndex, true);
    b.activeIndex = -1;
    Dispatch();
}

void World::ReleaseBody(Rigidbody2D& rb) {
    if (rb.slot_ < 0) return;
    DisableBody(rb);
    BodyRecord& b = Body(rb.slot_);
    b.rigidbody = nullptr;
    ++b.generation;
    freeBodies_.push_back(rb.slot_);
    rb.slot_ = -1;
}

void World::BodySettingsChanged(Rigidbody2D& rb, bool applyVelocity) {
    if (rb.slot_ < 0 || !Body(rb.slot_).body) return;
    ApplyBodySettings(Body(rb.slot_), applyVelocity);
}

void World::ApplyBodySettings(BodyRecord& b, bool applyVelocity) {
    const Rigidbody2D& rb = *b.rigidbody;
    b2Body* body = b.body;
    if (body->GetType() != ToB2(rb.type_)) body->SetType(ToB2(rb.type_));
    body->SetGravityScale(rb.gravityScale_);
    body->SetFixedRotation(rb.freezeRotation_);
    body->SetBullet(rb.continuous_);
    // Callers that change just the mass or the rotation lock pass false, because the stored
    // velocities may be older than the live ones.
    if (rb.type_ != RigidbodyType2D::Static && applyVelocity) {
        body->SetLinearVelocity(ToB2(rb.velocity_));
        body->SetAngularVelocity(glm::radians(rb.angularVelocity_));
        body->SetAwake(true);
    }
    // Last, because SetType and SetFixedRotation make Box2D reset the mass from the fixtures,
    // whose density is 0.
    ApplyMass(b);
}

void World::ApplyMass(BodyRecord& b) {
    // Fixtures carry no density, so Box2D never derives the mass itself (its own derivation asserts
    // on round-off for small shapes far from the body's origin); it is worked out here instead.
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    double mass = 0.0, cx = 0.0, cy = 0.0, inertia = 0.0;  // inertia about the body's origin
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        mass += md.mass;
        cx += double(md.mass) * md.center.x;
        cy += double(md.mass) * md.center.y;
        inertia += md.I;
    }
    const float wanted = b.rigidbody ? b.rigidbody->mass_ : 0.0f;
    b2MassData out;
    out.center.SetZero();
    out.I = 0.0f;
    if (mass <= 0.0) {
        // Without any area the body gets the set mass, or 1, and zero inertia, which Box2D treats
        // as not turning under torque.
        out.mass = wanted > 0.0f ? wanted : 1.0f;
        b.body->SetMassData(&out);
        return;
    }
    cx /= mass;
    cy /= mass;
    const double r2 = cx * cx + cy * cy;
    // Moves the inertia from the body's origin to the centre of mass. A 1 x 1 box centred at (3,
    // 0) has mass 1 and 9.167 about the origin, so 0.167 remains. With a set mass of 4 that
    // becomes 0.667, and out.I is 0.667 + 36, as SetMassData expects it about the origin.
    double central = inertia - mass * r2;
    const double scale = wanted > 0.0f ? double(wanted) / mass : 1.0;
    mass *= scale;
    central *= scale;
    central = std::max(central, 1e-4 * mass * (1.0 + r2));  // stays positive after Box2D's own subtraction
    out.mass = float(mass);
    out.center.Set(float(cx), float(cy));
    out.I = float(central + mass * r2);
    b.body->SetMassData(&out);
}

// ---- stepping --------------------------------------------------------------------------------

void World::SyncBodies() {
    for (Watch& w : activeBodies_) {
        const uint64_t v = w.transform->Version();
        if (v == w.version) continue;
        // Taken over before the finite test, so an unusable pose leaves the body where it was and
        // is not looked at again until the next change.
        w.version = v;
        const Frame f = FrameOf(*w.transform);
        if (!f.finite) continue;
        b2Body* body = Body(w.slot).body;
        body->SetTransform(ToB2(f.position), f.angle);
        body->SetAwake(true);
        for (int slot : Body(w.slot).colliders) UpdateProxies(slot);
    }
}

void World::SyncColliders() {
    for (size_t i = 0; i < activeColliders_.size(); ++i) {
        const Watch& w = activeColliders_[i];
        if (w.transform->Version() == w.version) continue;
        const int slot = w.slot;
        // A collider that rode along with its body gets the same map again, so its fixtures stay
        // as they are; SyncBodies has already moved its boxes.
        UpdateColliderPose(slot, false);
        MarkDirty(slot);
    }
}

void World::SyncTransforms() {
    needsSync_ = false;
    SyncBodies();
    SyncColliders();
}

void World::SyncBeforeQuery() {
    // With autoSyncTransforms off and no sync pending, a query sees the poses of the last sync.
    if (needsSync_ || Physics2D::autoSyncTransforms) SyncTransforms();
}

bool World::NeedsSimulation() const {
    for (const Watch& w : activeBodies_) {
        const BodyRecord& b = bodies_[size_t(w.slot)];
        const b2Body* body = b.body;
        if (body->GetType() == b2_dynamicBody && body->IsAwake()) return true;
        // A kinematic body at rest needs no step, but one with a move target does, even at zero
        // velocity.
        if (body->GetType() == b2_kinematicBody &&
            (b.hasMoveTarget || b.hasMoveRotation || body->GetLinearVelocity().LengthSquared() > 0.0f ||
             body->GetAngularVelocity() != 0.0f))
            return true;
    }
    return false;
}

void World::Simulate(float dt) {
    // A call made from within a running step returns at once.
    if (inStep_) return;
    inStep_ = true;
    SyncTransforms();
    const bool simulate = dt > 0.0f && NeedsSimulation();
    if (simulate) {
        for (const Watch& w : activeBodies_) {
            BodyRecord& b = Body(w.slot);
            b2Body* body = b.body;
            if (body->GetType() == b2_dynamicBody) {
                // Automatic clearing is off, so this force would act again on the next step; the
                // loop after Step applies its opposite.
                if (b.force.x != 0.0f || b.force.y != 0.0f) body->ApplyForceToCenter(ToB2(b.force), true);
                if (b.torque != 0.0f) body->ApplyTorque(b.torque, true);
            }
            if (b.hasMoveTarget) {
                b.rigidbody->velocity_ = ToGlm(body->GetLinearVelocity());
                // The velocity that covers the distance in one step: from x = 1 to 1.5 in 0.02 s
                // is 25 per second. The body's own velocity waits in velocity_ and is put back
                // after WriteBack.
                body->SetLinearVelocity(ToB2((b.moveTarget - ToGlm(body->GetPosition())) / dt));
                body->SetAwake(true);
            }
            if (b.hasMoveRotation) {
                b.rigidbody->angularVelocity_ = glm::degrees(body->GetAngularVelocity());
                body->SetAngularVelocity((b.moveRotation - body->GetAngle()) / dt);
                body->SetAwake(true);
            }
        }
    }
    // A zero dt still lets Box2D find and update contacts, but nothing moves.
    world_.Step(simulate ? dt : 0.0f, 8, 3);
    if (simulate) {
        for (const Watch& w : activeBodies_) {
            BodyRecord& b = Body(w.slot);
            b2Body* body = b.body;
            if (body->GetType() == b2_dynamicBody) {
                // Does not wake the body: one that fell asleep during the step has had its forces
                // cleared by Box2D already.
                if (b.force.x != 0.0f || b.force.y != 0.0f) body->ApplyForceToCenter(ToB2(-b.force), false);
                if (b.torque != 0.0f) body->ApplyTorque(-b.torque, false);
            }
            b.force = {0.0f, 0.0f};
            b.torque = 0.0f;
        }
        // Must run before the move flags are cleared, as they tell it that a kinematic body has
        // moved.
        WriteBack(dt);
        for (const Watch& w : activeBodies_) {
            BodyRecord& b = Body(w.slot);
            if (b.hasMoveTarget) b.body->SetLinearVelocity(ToB2(b.rigidbody->velocity_));
            if (b.hasMoveRotation) b.body->SetAngularVelocity(glm::radians(b.rigidbody->angularVelocity_));
            b.hasMoveTarget = b.hasMoveRotation = false;
        }
    }
    inStep_ = false;
    // Runs on steps without simulation too, because moved transforms alone can mark colliders
    // dirty.
    TriggerPass();
}

void World::WriteBack(float) {
    for (Watch& w : activeBodies_) {
        BodyRecord& b = Body(w.slot);
        b2Body* body = b.body;
        if (body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        if (body->GetType() == b2_kinematicBody && !b.hasMoveTarget && !b.hasMoveRotation &&
            body->GetLinearVelocity().LengthSquared() == 0.0f && body->GetAngularVelocity() == 0.0f)
            continue;
        Transform& t = b.rigidbody->transform();
        const b2Vec2 p = body->GetPosition();
        // Box2D knows nothing of depth, so z is kept from the transform.
        t.SetPosition({p.x, p.y, t.Position().z});
        t.SetRotation(glm::angleAxis(body->GetAngle(), glm::vec3(0.0f, 0.0f, 1.0f)));
        // Read after both setters; otherwise the next SyncBodies would take this write for an
        // outside move and set and wake the body again.
        w.version = t.Version();
        for (int slot : b.colliders) {
            ColliderRecord& r = Collider(slot);
            activeColliders_[size_t(r.activeIndex)].version = r.transform->Version();
            UpdateProxies(slot);
            MarkDirty(slot);
        }
    }
}

bool World::Accepts(const ColliderRecord& r, const QueryFilter2D& f) const {
    if (!r.active) return false;
    if ((f.layerMask & PhysicsLayers::MaskOf(r.layer)) == 0) return false;
    if (r.trigger && !f.includeTriggers) return false;
    // Both ends of the band count, so a range of 0 to 2 accepts z = 2; a NaN depth fails either
    // way.
    return r.z >= f.minDepth && r.z <= f.maxDepth;
}

}  // namespace vorlin::physics2d_detail
