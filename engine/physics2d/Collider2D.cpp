/*
 * Connects a collider to its record in the physics world, found through slot_. With a negative
 * slot there is no record, and queries answer null, false or the transform's own value. Setters
 * ignore an unchanged value and otherwise store the new one before notifying the world, which
 * receives the collider itself.
 */
#include "engine/physics2d/Collider2D.h"

#include <limits>

#include "engine/physics2d/World2D.h"

namespace vorlin {

using physics2d_detail::World;

Collider2D::~Collider2D() {
    if (slot_ >= 0) World::Get().ReleaseCollider(*this);
}

void Collider2D::SetPhysicsLayer(int layer) {
    // A layer out of range is ignored without a message and the old one stays.
    if (layer < 0 || layer >= PhysicsLayers::kMaxLayers || layer == layer_) return;
    layer_ = layer;
    World::Get().FilterChanged(*this);
}

bool Collider2D::SetPhysicsLayer(std::string_view layerName) {
    const int layer = PhysicsLayers::NameToLayer(layerName);
    // A negative number means the name was not found. True is also returned when the collider was
    // already on that layer.
    if (layer < 0) return false;
    SetPhysicsLayer(layer);
    return true;
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    World::Get().FilterChanged(*this);
}

void Collider2D::SetOffset(const glm::vec2& offset) {
    if (offset == offset_) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (slot_ >= 0) World::Get().RebuildShape(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (slot_ < 0) return nullptr;
    World& w = World::Get();
    const auto& r = w.Collider(slot_);
    return r.active && r.bodySlot >= 0 ? w.Body(r.bodySlot).rigidbody : nullptr;
}

bool Collider2D::HasShape() const {
    if (slot_ < 0) return false;
    const auto& r = World::Get().Collider(slot_);
    return r.active && !r.fixtures.empty();
}

float Collider2D::depth() const {
    // An active record supplies its own stored z; otherwise the transform is asked.
    if (slot_ >= 0 && World::Get().Collider(slot_).active) return World::Get().Collider(slot_).z;
    return transform().Position().z;
}

bool Collider2D::GetBounds(glm::vec2& min, glm::vec2& max) const {
    if (!HasShape()) return false;
    const auto& r = World::Get().Collider(slot_);
    const b2Transform& xf = r.body->GetTransform();
    // The bounds start inverted so the first point sets both; HasShape has ensured there is at
    // least one fixture.
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(-std::numeric_limits<float>::max());
    for (const b2Fixture* f : r.fixtures) {
        if (f->GetType() == b2Shape::e_circle) {
            const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
            const glm::vec2 p = physics2d_detail::ToGlm(b2Mul(xf, c->m_p));
            // Turning a circle does not change its extent: centre (3, 1) with radius 0.5 spans
            // (2.5, 0.5) to (3.5, 1.5).
            min = glm::min(min, p - c->m_radius);
            max = glm::max(max, p + c->m_radius);
        } else {
            // Whatever is not a circle is cast to a polygon, so a further shape type needs its own
            // branch.
            const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < poly->m_count; ++i) {
                const glm::vec2 p = physics2d_detail::ToGlm(b2Mul(xf, poly->m_vertices[i]));
                min = glm::min(min, p);
                max = glm::max(max, p);
            }
        }
    }
    return true;
}

bool Collider2D::OverlapPoint(const glm::vec2& point) const {
    if (!HasShape()) return false;
    const auto& r = World::Get().Collider(slot_);
    // A collider may own several fixtures; a hit on one is enough.
    for (const b2Fixture* f : r.fixtures)
        if (f->TestPoint(physics2d_detail::ToB2(point))) return true;
    return false;
}

void Collider2D::OnEnable() {
    World::Get().EnableCollider(*this);
}
void Collider2D::OnDisable() {
    World::Get().DisableCollider(*this);
}

}  // namespace vorlin
