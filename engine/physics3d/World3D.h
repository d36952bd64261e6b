/*
 * Joins components and Bullet objects through a table of records indexed by slot. records_ holds
 * every slot ever made, free_ the ones open for reuse, and active_ those with a live Bullet
 * object. As an engine system, World steps in the fixed step and marks transforms for a new sync
 * at each frame start.
 */
#pragma once
// Internal to engine/physics3d: the Bullet world behind Collider3D, Rigidbody3D and Physics3D.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"

namespace vorlin {

class Collider3D;
class Rigidbody3D;
class Transform;

namespace physics3d_detail {

struct Record {
    Collider3D* collider = nullptr;
    Rigidbody3D* rigidbody = nullptr;  // null for a static collider
    const Transform* transform = nullptr;
    uint32_t generation = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // Transform version the Bullet object was last matched to; a different one means it moved
    // since.
    uint64_t version = 0;
    glm::vec3 scale{1.0f};
    // Position of this slot in active_, or -1 while disabled, so removal needs no search.
    int activeIndex = -1;
    uint64_t stamp = 0;
};

class World final : public EngineSystem {
public:
    static World& Get();

    void OnFrameStart() override { needsSync_ = true; }
    void OnFixedStep() override;

    // No range check: the slot must come from Add.
    Record& At(int slot) { return records_[size_t(slot)]; }
    btDiscreteDynamicsWorld& world() { return world_; }
    int ObjectCount() const { return int(active_.size()); }

    void Add(Collider3D& c);
    void Remove(Collider3D& c);
    void Release(Collider3D& c);
    // Shape, mass or flags changed: rebuild the Bullet object (velocities kept).
    void Rebuild(Collider3D& c);
    btRigidBody* Body(const Rigidbody3D& rb);

    void Simulate(float dt);
    void SyncTransforms();
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   std::span<Collider3D*> results, uint32_t layerMask);

private:
    World();
    void Build(int slot);
    void Place(int slot);
    void ApplyScale(int slot, const glm::vec3& scale);

    // Members are built in this order, and the dispatcher and the world take the earlier ones by
    // pointer.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    // A deque, so Record references stay valid when a new slot is appended.
    std::deque<Record> records_;
    std::vector<int> free_;
    std::vector<int> active_;
    uint64_t stamp_ = 0;
    int rigidBodies_ = 0;
    bool needsSync_ = true;
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

}  // namespace physics3d_detail
}  // namespace vorlin
