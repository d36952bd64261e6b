/*
 * Links box colliders to the shared World through slot_, which is given on the first enable, kept
 * while disabled and freed on destruction, which is why InWorld also checks for a Bullet object.
 */
#include "engine/physics3d/Collider3D.h"

#include "engine/physics3d/World3D.h"

namespace vorlin {

using physics3d_detail::World;

Collider3D::~Collider3D() {
    if (slot_ >= 0) World::Get().Release(*this);
}

void Collider3D::SetLayer(int layer) {
    // A layer becomes one bit of a 32-bit query mask, so other numbers are ignored and the old
    // layer stays.
    if (layer >= 0 && layer < 32) layer_ = layer;
}

bool Collider3D::InWorld() const {
    return slot_ >= 0 && World::Get().At(slot_).object != nullptr;
}

bool Collider3D::GetBounds(glm::vec3& min, glm::vec3& max) const {
    if (!InWorld()) return false;
    const auto& r = World::Get().At(slot_);
    btVector3 lo, hi;
    r.shape->getAabb(r.object->getWorldTransform(), lo, hi);
    min = physics3d_detail::ToGlm(lo);
    max = physics3d_detail::ToGlm(hi);
    return true;
}

void BoxCollider3D::SetSize(const glm::vec3& size) {
    size_ = size;
    World::Get().Rebuild(*this);
}

void BoxCollider3D::SetCenter(const glm::vec3& center) {
    center_ = center;
    World::Get().Rebuild(*this);
}

void BoxCollider3D::OnEnable() {
    World::Get().Add(*this);
}
void BoxCollider3D::OnDisable() {
    World::Get().Remove(*this);
}

}  // namespace vorlin
