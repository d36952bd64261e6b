// Trigger enter and exit: the pass over changed colliders and the delivery of messages.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/World2D.h"

namespace vorlin::physics2d_detail {

namespace {

// Adapts a callable to Box2D's fixture query callback; the callable's return value decides whether
// the query goes on.
template <typename F>
class FixtureQuery final : public b2QueryCallback {
public:
    explicit FixtureQuery(F f) : f_(f) {}
    bool ReportFixture(b2Fixture* fixture) override { return f_(fixture); }

private:
    F f_;
};

// Counterpart for a bare b2DynamicTree. User data holds slot + 1, so one is subtracted: stored 5
// means slot 4.
template <typename F>
struct ProxyQuery {
    const b2DynamicTree& tree;
    F f;
    bool QueryCallback(int32 proxy) {
        return f(int(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy))) - 1);
    }
};

// Needs at least one fixture; TestPairsOf returns early for a record without any.
b2AABB BoundsOf(const ColliderRecord& r) {
    b2AABB box = r.fixtures[0]->GetAABB(0);
    for (size_t i = 1; i < r.fixtures.size(); ++i) box.Combine(r.fixtures[i]->GetAABB(0));
    return box;
}

void SendToObject(GameObject& go, Collider2D& other, bool enter) {
    const auto& components = go.Components();
    // Callbacks may add components; walk by index.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsAlive()) continue;
        if (enter)
            c->OnTriggerEnter2D(other);
        else
            c->OnTriggerExit2D(other);
    }
}

}  // namespace

// Turns the dirty list into touch changes and queued events first, and calls components only
// afterwards, so no callback runs while pairs are being tested.
void World::TriggerPass() {
    // A changed layer matrix can start or end pairs although nothing moved, so every active
    // collider is tested again.
    if (PhysicsLayers::MatrixVersion() != matrixVersion_) {
        matrixVersion_ = PhysicsLayers::MatrixVersion();
        for (const Watch& w : activeColliders_) MarkDirty(w.slot);
        // Solid contacts only exist on bodies; let Box2D ask the filter again for theirs.
        for (const Watch& w : activeBodies_)
            for (b2Fixture* f = Body(w.slot).body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    for (size_t i = 0; i < dirty_.size(); ++i) {
        const int slot = dirty_[i];
        Collider(slot).dirty = false;
        TestPairsOf(slot);
    }
    // Emptied before Dispatch, so a collider that a callback adds to the list stays there for a
    // later pass.
    dirty_.clear();
    Dispatch();
}

// Compares the colliders overlapping now with the slot's recorded touches, marking records with a
// fresh stamp instead of clearing flags. With touches {7, 9} and overlaps {4, 7}, 7 is kept, 9 is
// removed with an exit, and 4 is added with an enter.
void World::TestPairsOf(int slot) {
    ColliderRecord& r = Collider(slot);
    if (!r.active || r.fixtures.empty()) {
        QueueExitsOf(slot);
        return;
    }
    const uint64_t stamp = NextStamp();
    candidates_.clear();
    auto collect = [&](int other) {
        if (other == slot) return true;
        ColliderRecord& o = Collider(other);
        // A fixture query reports a collider once per piece; the stamp lets it become a candidate
        // once only.
        if (o.queryStamp != stamp) {
            o.queryStamp = stamp;
            candidates_.push_back(other);
        }
        return true;
    };
    const b2AABB box = BoundsOf(r);
    if (r.trigger) {
        FixtureQuery query([&](b2Fixture* f) { return collect(SlotOf(f)); });
        world_.QueryAABB(&query, box);
    } else {
        ProxyQuery<decltype(collect)> query{triggerTree_, collect};
        triggerTree_.Query(&query, box);
    }
    for (int other : candidates_) {
        ColliderRecord& o = Collider(other);
        if (Eligible(r, o) && Overlap(r, o)) o.touchStamp = stamp;
    }
    // Walks backwards because RemoveTouch moves the last entry into the freed place. Removing
    // index 0 of {5, 7, 9} puts 9 there, which has already been checked.
    for (int i = int(r.touches.size()) - 1; i >= 0; --i) {
        ColliderRecord& o = Collider(r.touches[size_t(i)].other);
        if (o.touchStamp == stamp)
            o.knownStamp = stamp;
        else
            RemoveTouch(slot, i, true);
    }
    for (int other : candidates_) {
        const ColliderRecord& o = Collider(other);
        if (o.touchStamp == stamp && o.knownStamp != stamp) AddTouch(slot, other);
    }
}

// Checks only b for activity and fixtures; the caller has already done so for a.
bool World::Eligible(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!b.active || b.fixtures.empty()) return false;
    if (!a.trigger && !b.trigger) return false;
    if (!PhysicsLayers::LayersCollide(a.layer, b.layer)) return false;
    // Colliders without a rigidbody all have bodySlot -1, so the sign test keeps them from
    // counting as parts of one body.
    if (a.bodySlot >= 0 && a.bodySlot == b.bodySlot) return false;
    return &a.collider->gameObject() != &b.collider->gameObject();
}

// One overlapping pair of pieces is enough; the bounds test skips the exact shape test for distant
// pieces.
bool World::Overlap(const ColliderRecord& a, const ColliderRecord& b) const {
    const b2Transform& xfA = a.body->GetTransform();
    const b2Transform& xfB = b.body->GetTransform();
    for (const b2Fixture* fa : a.fixtures)
        for (const b2Fixture* fb : b.fixtures) {
            if (!b2TestOverlap(fa->GetAABB(0), fb->GetAABB(0))) continue;
            if (ShapesOverlap(*fa->GetShape(), xfA, *fb->GetShape(), xfB)) return true;
        }
    return false;
}

// Records generations along with slots, so that delivery can tell whether a slot still belongs to
// the same collider or body.
World::Event World::MakeEvent(bool enter, int a, int b) const {
    Event e;
    e.enter = enter;
    e.a = a;
    e.b = b;
    const ColliderRecord& ra = colliders_[size_t(a)];
    const ColliderRecord& rb = colliders_[size_t(b)];
    e.genA = ra.generation;
    e.genB = rb.generation;
    e.bodyA = ra.bodySlot;
    e.bodyB = rb.bodySlot;
    if (e.bodyA >= 0) e.bodyGenA = bodies_[size_t(e.bodyA)].generation;
    if (e.bodyB >= 0) e.bodyGenB = bodies_[size_t(e.bodyB)].generation;
    return e;
}

// Writes the touch on both sides with one serial. If b is tested later in the same pass it finds a
// already known, so no second enter is queued.
void World::AddTouch(int a, int b) {
    const uint32_t serial = ++touchSerial_;
    Collider(a).touches.push_back({b, serial, false});
    Collider(b).touches.push_back({a, serial, false});
    Event e = MakeEvent(true, a, b);
    e.serial = serial;
    events_.push_back(e);
}

void World::RemoveTouch(int a, int index, bool queueExit) {
    ColliderRecord& ra = Collider(a);
    const Touch t = ra.touches[size_t(index)];
    ra.touches[size_t(index)] = ra.touches.back();
    ra.touches.pop_back();
    bool otherEntered = false;
    auto& mirror = Collider(t.other).touches;
    for (size_t i = 0; i < mirror.size(); ++i)
        if (mirror[i].other == a && mirror[i].serial == t.serial) {
            otherEntered = mirror[i].entered;
            mirror[i] = mirror.back();
            mirror.pop_back();
            break;
        }
    // If neither side has heard the enter, no exit is due. The enter still queued finds no touch
    // with its serial and is dropped by DeliverEnter.
    if (!queueExit || (!t.entered && !otherEntered)) return;
    Event e = MakeEvent(false, a, t.other);
    e.enteredA = t.entered;
    e.enteredB = otherEntered;
    events_.push_back(e);
}

void World::QueueExitsOf(int slot) {
    while (!Collider(slot).touches.empty()) RemoveTouch(slot, int(Collider(slot).touches.size()) - 1, true);
}

// Delivers events in queue order, including those that callbacks add during the loop.
void World::Dispatch() {
    if (dispatching_) return;  // the outer delivery loop picks the new events up
    dispatching_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        // Copied, because a callback may append to events_ and move its storage.
        const Event e = events_[i];
        const bool aliveA = Collider(e.a).generation == e.genA && Collider(e.a).collider;
        const bool aliveB = Collider(e.b).generation == e.genB && Collider(e.b).collider;
        if (!aliveA || !aliveB) continue;
        if (e.enter) {
            DeliverEnter(e, true);
            DeliverEnter(e, false);
        } else {
            if (e.enteredA) Send(e.a, e.bodyA, e.bodyGenA, e.b, false);
            // The first Send runs callbacks that may release either collider, so both generations
            // are checked again.
            if (e.enteredB && Collider(e.a).generation == e.genA && Collider(e.b).generation == e.genB)
                Send(e.b, e.bodyB, e.bodyGenB, e.a, false);
        }
    }
    events_.clear();
    dispatching_ = false;
}

// Sends the enter only while the touch with the event's serial still exists. If side A's callback
// ends the touch, side B gets no enter, and the queued exit goes to A alone.
void World::DeliverEnter(const Event& e, bool sideA) {
    const int self = sideA ? e.a : e.b, other = sideA ? e.b : e.a;
    if (Collider(e.a).generation != e.genA || Collider(e.b).generation != e.genB) return;
    for (Touch& t : Collider(self).touches) {
        if (t.other != other || t.serial != e.serial) continue;
        if (t.entered) return;
        // Set before Send, since callbacks may change the touch list and leave t dangling; for the
        // same reason the loop returns right after.
        t.entered = true;
        Send(self, sideA ? e.bodyA : e.bodyB, sideA ? e.bodyGenA : e.bodyGenB, other, true);
        return;
    }
}

// Tells the collider's own object first, then the object of the rigidbody noted in the event,
// provided that body's generation still matches.
void World::Send(int receiver, int body, uint32_t bodyGeneration, int other, bool enter) {
    Collider2D* self = Collider(receiver).collider;
    Collider2D* otherCollider = Collider(other).collider;
    GameObject& go = self->gameObject();
    SendToObject(go, *otherCollider, enter);
    if (body < 0) return;
    const BodyRecord& b = Body(body);
    if (b.generation != bodyGeneration || !b.rigidbody) return;
    GameObject& bodyObject = b.rigidbody->gameObject();
    // Skips a rigidbody on the same object, which would hear the message twice, and stops if the
    // first delivery changed the other slot's collider.
    if (&bodyObject != &go && Collider(other).collider == otherCollider)
        SendToObject(bodyObject, *otherCollider, enter);
}

}  // namespace vorlin::physics2d_detail
