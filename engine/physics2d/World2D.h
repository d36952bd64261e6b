#pragma once
// Internal to engine/physics2d: the Box2D world behind the components and the static queries.
//
// Every enabled collider has a record. A static collider owns a static b2Body placed at its
// object's position and z angle; the rest of the object's 2D map (scale, mirror, tilt out of the
// xy plane) is baked into the fixture shapes. A collider under a Rigidbody2D puts its fixtures on
// that body instead. Fixtures exist only while the collider is active and its shape is usable.
//
// Queries do not walk Box2D's broad phase: each layer has a bounds tree of its own, with one proxy
// per collider (its pieces' bounds joined), so a query visits only the layers its mask names.
// Box2D's broad phase is left to find the solid contacts of bodies.
//
// Triggers do not use Box2D contacts (Box2D makes none between two non-dynamic bodies): after each
// step, every collider that moved or changed is tested against the others (a trigger against all
// colliders, a solid collider against a separate tree of trigger bounds), and the differences from
// the known touching pairs become enter and exit messages.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/physics2d/ConvexDecomposition.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/QueryFilter2D.h"

namespace vorlin {

class Collider2D;
class Rigidbody2D;
class Transform;

namespace physics2d_detail {

// Maps local points into a body's frame.
struct Affine2 {
    glm::mat2 m{1.0f};
    glm::vec2 t{0.0f};
    glm::vec2 operator()(const glm::vec2& p) const { return m * p + t; }
};

// An object's pose as seen by the 2D world.
struct Frame {
    glm::vec2 position{0.0f};
    float angle = 0.0f;  // radians, of the local x axis
    glm::mat2 linear{1.0f};
    float z = 0.0f;
    bool finite = true;
};

// An active record and the transform version it was last synced at, packed for the sync scan.
struct Watch {
    const Transform* transform = nullptr;
    uint64_t version = 0;
    int slot = -1;
};

struct Touch {
    int other = -1;
    uint32_t serial = 0;
    bool entered = false;  // this side's components got the enter message
};

struct ColliderRecord {
    Collider2D* collider = nullptr;
    Transform* transform = nullptr;
    uint32_t generation = 0;
    bool active = false;
    bool dirty = false;
    bool ownsBody = false;
    bool poseFinite = true;
    int layer = 0;
    bool trigger = false;
    b2Body* body = nullptr;
    int bodySlot = -1;
    int activeIndex = -1;
    int triggerProxy = -1;
    int queryProxy = -1;
    int queryLayer = -1;  // the layer tree queryProxy is in
    float z = 0.0f;
    Affine2 toBody;
    std::vector<b2Fixture*> fixtures;
    std::vector<Touch> touches;
    uint64_t queryStamp = 0;
    uint64_t touchStamp = 0;
    uint64_t knownStamp = 0;
};

struct BodyRecord {
    Rigidbody2D* rigidbody = nullptr;
    uint32_t generation = 0;
    b2Body* body = nullptr;
    int activeIndex = -1;
    std::vector<int> colliders;
    glm::vec2 force{0.0f};
    float torque = 0.0f;
    bool hasMoveTarget = false;
    glm::vec2 moveTarget{0.0f};
    bool hasMoveRotation = false;
    float moveRotation = 0.0f;
};

class World final : public EngineSystem {
public:
    static World& Get();

    // EngineSystem
    void OnFrameStart() override { needsSync_ = true; }
    void OnFixedStep() override;

    b2World& world() { return world_; }
    ColliderRecord& Collider(int slot) { return colliders_[size_t(slot)]; }
    BodyRecord& Body(int slot) { return bodies_[size_t(slot)]; }
    int ActiveColliderCount() const { return int(activeColliders_.size()); }

    // From the collider components.
    void EnableCollider(Collider2D& c);
    void DisableCollider(Collider2D& c);
    void ReleaseCollider(Collider2D& c);
    void RebuildShape(Collider2D& c);
    void FilterChanged(Collider2D& c);

    // From Rigidbody2D.
    void EnableBody(Rigidbody2D& rb);
    void DisableBody(Rigidbody2D& rb);
    void ReleaseBody(Rigidbody2D& rb);
    // applyVelocity: also set the body's velocities from the component's (after a type change).
    void BodySettingsChanged(Rigidbody2D& rb, bool applyVelocity);
    b2Body* ActiveBody(const Rigidbody2D& rb);

    void Simulate(float dt);
    void SyncTransforms();
    void SyncBeforeQuery();

    // Query helpers.
    bool Accepts(const ColliderRecord& r, const QueryFilter2D& f) const;
    uint64_t NextStamp() { return ++stamp_; }
    static int SlotOf(const b2Fixture* f) {
        return int(const_cast<b2Fixture*>(f)->GetUserData().pointer) - 1;
    }
    // Calls visit(slot) for each collider on a layer of `layerMask` whose bounds meet `box`, until
    // it returns false; each collider once.
    template <typename F>
    void QueryColliders(const b2AABB& box, uint32_t layerMask, F&& visit) const {
        struct Walk {
            const b2DynamicTree& tree;
            F& visit;
            bool stopped = false;
            bool QueryCallback(int32 proxy) {
                stopped = !visit(int(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy))) - 1);
                return !stopped;
            }
        };
        for (uint32_t mask = layerMask; mask != 0; mask &= mask - 1) {
            Walk walk{layerTrees_[std::countr_zero(mask)], visit};
            walk.tree.Query(&walk, box);
            if (walk.stopped) return;
        }
    }

private:
    World();
    void SyncBodies();
    void SyncColliders();
    // Re-reads the transform; rebuilds the shape when its map into the body changed (or always).
    void UpdateColliderPose(int slot, bool forceBuild);
    void AddWatch(std::vector<Watch>& list, int& activeIndex, const Transform* t, int slot);
    void RemoveWatch(std::vector<Watch>& list, int activeIndex, bool bodies);
    void AttachAndBuild(int slot, const Rigidbody2D* excluded);
    void DetachShape(int slot);
    void BuildShape(int slot);
    // Brings the collider's query and trigger proxies to its pieces' bounds.
    void UpdateProxies(int slot);
    void RemoveProxies(int slot);
    void MarkDirty(int slot);
    int FindBody(const Collider2D& c, const Rigidbody2D* excluded) const;
    void ApplyBodySettings(BodyRecord& b, bool applyVelocity);
    void ApplyMass(BodyRecord& b);
    bool NeedsSimulation() const;
    void WriteBack(float dt);

    void TriggerPass();
    void TestPairsOf(int slot);
    bool Eligible(const ColliderRecord& a, const ColliderRecord& b) const;
    bool Overlap(const ColliderRecord& a, const ColliderRecord& b) const;
    void AddTouch(int a, int b);
    void RemoveTouch(int a, int index, bool queueExit);
    void QueueExitsOf(int slot);
    void Dispatch();
    void Send(int receiver, int body, uint32_t bodyGeneration, int other, bool enter);

    struct Event {
        bool enter = false;
        int a = -1, b = -1;
        uint32_t genA = 0, genB = 0;
        uint32_t serial = 0;
        bool enteredA = false, enteredB = false;
        // The Rigidbody2D each side belonged to when the event was made (its object hears it too).
        int bodyA = -1, bodyB = -1;
        uint32_t bodyGenA = 0, bodyGenB = 0;
    };
    Event MakeEvent(bool enter, int a, int b) const;
    void DeliverEnter(const Event& e, bool sideA);

    b2World world_;
    b2DynamicTree triggerTree_;
    b2DynamicTree layerTrees_[PhysicsLayers::kMaxLayers];
    std::deque<ColliderRecord> colliders_;
    std::vector<int> freeColliders_;
    std::vector<Watch> activeColliders_;
    std::deque<BodyRecord> bodies_;
    std::vector<int> freeBodies_;
    std::vector<Watch> activeBodies_;
    std::vector<int> dirty_;
    std::vector<int> candidates_;
    std::vector<Event> events_;
    std::vector<Collider2D*> scratchColliders_;
    std::vector<int> scratchSlots_;
    ConvexDecomposition decomposition_;
    struct Piece {
        bool circle = false;
        glm::vec2 center{0.0f};
        float radius = 0.0f;
        int start = 0, count = 0;
    };
    std::vector<Piece> pieces_;
    std::vector<glm::vec2> pieceVertices_;
    std::vector<glm::vec2> mapped_;
    void ApplyPieces(int slot);
    uint64_t stamp_ = 0;
    uint32_t touchSerial_ = 0;
    uint64_t matrixVersion_ = 0;
    bool needsSync_ = true;
    bool dispatching_ = false;
    bool inStep_ = false;

    friend class ShapeWriter;
};

// Frame of a transform in the 2D world.
Frame FrameOf(const Transform& t);

// True radius of a shape (Box2D adds a skin of b2_polygonRadius to polygons; this does not).
inline float TrueRadius(const b2Shape& s) {
    return s.GetType() == b2Shape::e_circle ? s.m_radius : 0.0f;
}

// Exact overlap of two shapes (touching counts).
bool ShapesOverlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB);

inline b2Vec2 ToB2(const glm::vec2& v) {
    return {v.x, v.y};
}
inline glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

}  // namespace physics2d_detail
}  // namespace vorlin
