/*
 * Mirrors enabled components into a Bullet world and carries poses both ways. Add gives a
 * component a slot in records_ and Build makes its shape and object; Remove drops those but keeps
 * the slot, and Release frees it. Simulate first pushes changed transforms into Bullet, then
 * steps, then writes the poses of awake dynamic bodies back. The transform version kept in the
 * record tells outside moves from the world's own writes. OverlapBox finds its way back to
 * components through the slot stored as each object's user index.
 */
#include "engine/physics3d/World3D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace vorlin::physics3d_detail {

namespace {

constexpr int kSystemOrder = -190;

// Bullet keeps pools of contact manifolds and collision algorithms for 4096 pairs each by
// default (about 4 MB held for the whole run). The ragdoll and the capped ice pieces touch far
// fewer pairs; past the pool Bullet takes from the heap, so this only sizes the fast path.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// btQuaternion takes w last while the glm constructor takes it first, so the two conversions
// reorder the components.
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Shapes get positive sizes, so a mirrored scale of -2 counts as 2; Place uses the signed scale
// for a box's centre.
glm::vec3 AbsScale(const Transform& t) {
    return glm::abs(t.LossyScale());
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

World& World::Get() {
    // Never destroyed: colliders may still be released while static objects are torn down.
    static World* world = new World();
    return *world;
}

World::World()
    : config_(PoolSizes()), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    Application::Instance().AddSystem(this, kSystemOrder);
}

// Joins the application loop at start-up: registering later, from inside one of the loop's own
// hooks (a debug command building a level at the end of a frame), would change the list it walks.
[[maybe_unused]] const bool kRegistered = (World::Get(), true);

void World::OnFixedStep() {
    Simulate(Time::fixedDeltaTime());
}

// Null before the first enable and while disabled. The cast holds because Build makes a
// btRigidBody for every Rigidbody3D.
btRigidBody* World::Body(const Rigidbody3D& rb) {
    if (rb.slot_ < 0) return nullptr;
    Record& r = At(rb.slot_);
    return r.object ? static_cast<btRigidBody*>(r.object.get()) : nullptr;
}

void World::Add(Collider3D& c) {
    if (c.slot_ < 0) {
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = int(records_.size());
            records_.emplace_back();
        }
        c.slot_ = slot;
        At(slot).collider = &c;
        At(slot).rigidbody = dynamic_cast<Rigidbody3D*>(&c);
    }
    Record& r = At(c.slot_);
    // Already in the world: a second Add must not list the slot in active_ twice.
    if (r.object) return;
    r.transform = &c.transform();
    r.activeIndex = int(active_.size());
    active_.push_back(c.slot_);
    Build(c.slot_);
}

void World::Remove(Collider3D& c) {
    if (c.slot_ < 0) return;
    Record& r = At(c.slot_);
    if (!r.object) return;
    if (r.rigidbody) {
        auto* body = static_cast<btRigidBody*>(r.object.get());
        // Saved before the body is destroyed, so that Build can give them to the next one after a
        // rebuild or a new enable.
        r.rigidbody->velocity_ = ToGlm(body->getLinearVelocity());
        r.rigidbody->angularVelocity_ = ToGlm(body->getAngularVelocity());
        world_.removeRigidBody(body);
        --rigidBodies_;
    } else {
        world_.removeCollisionObject(r.object.get());
    }
    // The object points at the shape, so it leaves the world and is destroyed before the shape.
    r.object.reset();
    r.shape.reset();
    const size_t i = size_t(r.activeIndex);
    // Fills the gap with the last entry instead of shifting the list. Removing slot 7 from {4, 7,
    // 9} moves 9 to index 1 and gives {4, 9}. The removed record's index is cleared last, because
    // it may itself be the last entry.
    active_[i] = active_.back();
    At(active_[i]).activeIndex = int(i);
    active_.pop_back();
    r.activeIndex = -1;
}

void World::Release(Collider3D& c) {
    if (c.slot_ < 0) return;
    // Must come before the pointers are cleared: Remove uses rigidbody to save velocities and to
    // choose the matching Bullet call.
    Remove(c);
    Record& r = At(c.slot_);
    r.collider = nullptr;
    r.rigidbody = nullptr;
    r.transform = nullptr;
    ++r.generation;
    free_.push_back(c.slot_);
    c.slot_ = -1;
}

void World::Rebuild(Collider3D& c) {
    if (c.slot_ < 0 || !At(c.slot_).object) return;
    // The slot survives this pair of calls, but the Bullet object is new, so a body that was
    // asleep starts awake.
    Remove(c);
    Add(c);
}

void World::Build(int slot) {
    Record& r = At(slot);
    const glm::vec3 scale = AbsScale(*r.transform);
    r.scale = scale;
    if (Rigidbody3D* rb = r.rigidbody) {
        switch (rb->shape_) {
            case Rigidbody3D::Shape::Box:
                r.shape = std::make_unique<btBoxShape>(ToBt(glm::abs(rb->boxSize_) * 0.5f));
                break;
            case Rigidbody3D::Shape::Sphere:
                r.shape = std::make_unique<btSphereShape>(std::fabs(rb->radius_));
                break;
            case Rigidbody3D::Shape::ConvexHull: {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which then runs once for the whole
                // hull instead of for each point.
                for (const glm::vec3& p : rb->hull_) hull->addPoint(ToBt(p), false);
                hull->recalcLocalAabb();
                r.shape = std::move(hull);
                break;
            }
        }
        // Bullet treats mass 0 as immovable, which suits a kinematic body; the lower limit keeps a
        // dynamic one from becoming that.
        const float mass = rb->kinematic_ ? 0.0f : std::max(rb->mass_, 1e-4f);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // Scaled before the inertia is computed, so that the inertia fits the final size.
        ApplyScale(slot, scale);
        if (mass > 0.0f) r.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
        info.m_linearDamping = rb->drag_;
        info.m_angularDamping = rb->angularDrag_;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(slot);
        if (rb->kinematic_) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        // The flag keeps addRigidBody and later world gravity changes from giving this body
        // gravity.
        if (!rb->useGravity_) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.object = std::move(body);
        // Needs r.object, and must run before the body is added, since Bullet takes its first
        // broadphase bounds from this pose.
        Place(slot);
        auto* raw = static_cast<btRigidBody*>(r.object.get());
        world_.addRigidBody(raw);
        if (!rb->useGravity_) raw->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        if (!rb->kinematic_) {
            raw->setLinearVelocity(ToBt(rb->velocity_));
            raw->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
        ++rigidBodies_;
    } else {
        // A record without a rigid body is taken to be a box here and in Place; another kind of
        // static collider would need its own branch in both.
        const auto& box = static_cast<const BoxCollider3D&>(*r.collider);
        r.shape = std::make_unique<btBoxShape>(ToBt(glm::abs(box.size_) * 0.5f));
        ApplyScale(slot, scale);
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setUserIndex(slot);
        Place(slot);
        // Leaving static objects out of the mask means boxes make no pairs with each other, only
        // with dynamic bodies.
        world_.addCollisionObject(r.object.get(), int(btBroadphaseProxy::StaticFilter),
                                  int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    }
}

void World::ApplyScale(int slot, const glm::vec3& scale) {
    Record& r = At(slot);
    r.scale = scale;
    if (auto* sphere = dynamic_cast<btSphereShape*>(r.shape.get())) {
        // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        sphere->setUnscaledRadius(std::fabs(r.rigidbody->radius_) * std::max({scale.x, scale.y, scale.z}));
        return;
    }
    r.shape->setLocalScaling(ToBt(scale));
}

void World::Place(int slot) {
    Record& r = At(slot);
    const glm::vec3 p = r.transform->Position();
    const glm::quat q = r.transform->Rotation();
    // The object keeps its last pose and the version is not updated.
    if (!Finite(p)) return;
    glm::vec3 origin = p;
    if (!r.rigidbody) {
        const auto& box = static_cast<const BoxCollider3D&>(*r.collider);
        // The centre is scaled, then rotated: (0, 1, 0) at scale 2, turned 90 degrees about z,
        // shifts the box by (-2, 0, 0).
        origin += q * (box.center_ * r.transform->LossyScale());
    }
    const btTransform xf(ToBt(q), ToBt(origin));
    r.object->setWorldTransform(xf);
    r.object->setInterpolationWorldTransform(xf);
    r.version = r.transform->Version();
}

void World::SyncTransforms() {
    needsSync_ = false;
    for (int slot : active_) {
        Record& r = At(slot);
        if (r.transform->Version() == r.version) continue;
        const glm::vec3 scale = AbsScale(*r.transform);
        if (glm::any(glm::greaterThan(glm::abs(scale - r.scale), glm::vec3(1e-6f)))) {
            ApplyScale(slot, scale);
            if (r.rigidbody && !r.rigidbody->kinematic_) {
                auto* body = static_cast<btRigidBody*>(r.object.get());
                btVector3 inertia;
                // Inertia depends on size, so a dynamic body needs it again after a scale change.
                r.shape->calculateLocalInertia(std::max(r.rigidbody->mass_, 1e-4f), inertia);
                body->setMassProps(std::max(r.rigidbody->mass_, 1e-4f), inertia);
                body->updateInertiaTensor();
            }
        }
        Place(slot);
        if (r.rigidbody) r.object->activate(true);
        // Refreshes the broadphase bounds after scale and pose are both set, so a query before the
        // next step finds the object in its new place.
        world_.updateSingleAabb(r.object.get());
    }
}

void World::Simulate(float dt) {
    SyncTransforms();
    // Static boxes are synced even when there is nothing to step. Written this way, the test also
    // rejects a NaN dt.
    if (rigidBodies_ == 0 || !(dt > 0.0f)) return;
    // Zero substeps makes Bullet advance once by exactly dt, without saving up time.
    world_.stepSimulation(dt, 0, dt);
    for (int slot : active_) {
        Record& r = At(slot);
        if (!r.rigidbody || r.rigidbody->kinematic_ || !r.object->isActive()) continue;
        const btTransform& xf = r.object->getWorldTransform();
        Transform& t = r.rigidbody->transform();
        t.SetPosition(ToGlm(xf.getOrigin()));
        t.SetRotation(ToGlm(xf.getRotation()));
        // Read after both writes, so the next sync does not take them for an outside move and
        // place and wake the body again.
        r.version = t.Version();
    }
}

int World::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                      std::span<Collider3D*> results, uint32_t layerMask) {
    if (results.empty() || !Finite(center) || !Finite(halfExtents)) return 0;
    // The flag is raised at frame start and cleared by any sync, so many queries in one frame
    // share a single pass over the transforms.
    if (needsSync_) SyncTransforms();
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-5f))));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBt(glm::normalize(rotation)), ToBt(center)));
    probe.setUserIndex(-1);

    struct Callback final : btCollisionWorld::ContactResultCallback {
        World& w;
        const btCollisionObject* probe;
        uint32_t mask;
        uint64_t stamp;
        std::span<Collider3D*> out;
        int count = 0;
        Callback(World& world, const btCollisionObject* p, uint32_t m, uint64_t s, std::span<Collider3D*> o)
            : w(world), probe(p), mask(m), stamp(s), out(o) {}
        // Replaces Bullet's own group filter, so static boxes are found too. Layer 3 is bit 8: a
        // mask of 9 accepts layers 0 and 3.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int slot = obj->getUserIndex();
            if (slot < 0) return false;
            const int layer = w.At(slot).collider->layer();
            return layer >= 0 && layer < 32 && (mask & (1u << unsigned(layer))) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            // Bullet also reports points that are close but still apart; only touching or
            // overlapping ones count.
            if (cp.getDistance() > 0.0f) return 0.0f;
            const btCollisionObject* other =
                a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
            const int slot = other->getUserIndex();
            if (slot < 0) return 0.0f;
            Record& r = w.At(slot);
            // One pair can give several contact points. Each query has a new stamp, so a record
            // already marked with it is skipped and no marks need clearing.
            if (r.stamp == stamp) return 0.0f;
            r.stamp = stamp;
            // Once the span is full, further colliders are dropped, and the count never exceeds
            // its size.
            if (count < int(out.size())) out[size_t(count++)] = r.collider;
            return 0.0f;
        }
    } callback(*this, &probe, layerMask, ++stamp_, results);
    world_.contactTest(&probe, callback);
    return callback.count;
}

}  // namespace vorlin::physics3d_detail
