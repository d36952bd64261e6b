/*
 * Holds the settings of a rigid body and applies them to its Bullet body while one exists. Shape,
 * mass, kinematic and gravity changes store a field and then have World build a new body from the
 * fields; drag, velocities and forces act on the live body directly. While the component is
 * disabled there is no body, so setters only store their values, forces are dropped, and velocity
 * reads return the saved copies.
 */
#include "engine/physics3d/Rigidbody3D.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics3d/World3D.h"

namespace vorlin {

using physics3d_detail::ToBt;
using physics3d_detail::ToGlm;
using physics3d_detail::World;

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Release has to run here and not in the base destructor: it writes the last velocities into this
// class's members, which are gone by then. It also sets slot_ to -1, so the base destructor does
// not release again.
Rigidbody3D::~Rigidbody3D() {
    if (slot_ >= 0) World::Get().Release(*this);
    slot_ = -1;
}

void Rigidbody3D::OnEnable() {
    World::Get().Add(*this);
}
void Rigidbody3D::OnDisable() {
    World::Get().Remove(*this);
}

// Called after a field that World::Build reads has changed. The velocities are saved first because
// the old body is destroyed and the new one starts from these fields. Without a body nothing is
// rebuilt.
void Rigidbody3D::Rebuild() {
    if (btRigidBody* b = World::Get().Body(*this)) {
        velocity_ = ToGlm(b->getLinearVelocity());
        angularVelocity_ = ToGlm(b->getAngularVelocity());
    }
    World::Get().Rebuild(*this);
}

void Rigidbody3D::SetBox(const glm::vec3& size) {
    if (!Finite(size)) return;
    shape_ = Shape::Box;
    boxSize_ = size;
    Rebuild();
}

void Rigidbody3D::SetSphere(float radius) {
    if (!std::isfinite(radius)) return;
    shape_ = Shape::Sphere;
    radius_ = radius;
    Rebuild();
}

bool Rigidbody3D::SetConvexHull(std::span<const glm::vec3> points) {
    if (points.size() < 4) return false;
    for (const glm::vec3& p : points)
        if (!Finite(p)) return false;
    // Needs some volume: a point off the plane of the first three independent points.
    const glm::vec3 a = points[0];
    // Tries neighbouring pairs of edges from the first point until their cross product is long
    // enough to be a plane normal. If all points lie on one line it stays near zero, the test
    // below finds no point off the plane, and the hull is refused.
    glm::vec3 normal(0.0f);
    size_t i = 1;
    for (; i + 1 < points.size() && glm::dot(normal, normal) < 1e-12f; ++i)
        normal = glm::cross(points[i] - a, points[i + 1] - a);
    bool solid = false;
    // For (0,0,0), (1,0,0), (0,1,0), (0,0,1) the normal is (0,0,1); the last point gives a dot
    // product of 1, far over the limit of 0.000002, so the hull is solid.
    for (const glm::vec3& p : points)
        if (std::fabs(glm::dot(p - a, normal)) > 1e-6f * (1.0f + glm::length(normal))) solid = true;
    if (!solid) return false;
    shape_ = Shape::ConvexHull;
    hull_.assign(points.begin(), points.end());
    Rebuild();
    return true;
}

void Rigidbody3D::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) return;
    mass_ = mass;
    Rebuild();
}

void Rigidbody3D::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    if (btRigidBody* b = World::Get().Body(*this)) {
        velocity_ = ToGlm(b->getLinearVelocity());
        angularVelocity_ = ToGlm(b->getAngularVelocity());
    }
    // Flipped only after the velocities are read and before the rebuild, because Build chooses
    // mass, flags and starting velocity from kinematic_.
    kinematic_ = kinematic;
    World::Get().Rebuild(*this);
}

void Rigidbody3D::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Rebuild();
}

void Rigidbody3D::SetDrag(float linear, float angular) {
    // fmax returns the other argument for NaN, so negative and NaN drag both become 0. Damping can
    // change on a live body, so no rebuild is needed.
    drag_ = std::fmax(0.0f, linear);
    angularDrag_ = std::fmax(0.0f, angular);
    if (btRigidBody* b = World::Get().Body(*this)) b->setDamping(drag_, angularDrag_);
}

glm::vec3 Rigidbody3D::velocity() const {
    if (btRigidBody* b = World::Get().Body(*this)) return ToGlm(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody3D::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) return;
    velocity_ = v;
    if (btRigidBody* b = World::Get().Body(*this); b && !kinematic_) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body is not moved by the step, so without waking it the new velocity would
        // have no effect.
        b->activate(true);
    }
}

glm::vec3 Rigidbody3D::angularVelocity() const {
    if (btRigidBody* b = World::Get().Body(*this)) return ToGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody3D::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) return;
    angularVelocity_ = w;
    if (btRigidBody* b = World::Get().Body(*this); b && !kinematic_) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

// With mass 2, a force of 10 and a step of 0.02 s, Force adds 0.1 to the speed, Acceleration 0.2,
// Impulse 5 and VelocityChange 10. The first two are summed by Bullet until the next step; the
// last two change the velocity at once.
void Rigidbody3D::AddForce(const glm::vec3& force, ForceMode3D mode) {
    btRigidBody* b = World::Get().Body(*this);
    if (!b || kinematic_ || !Finite(force)) return;
    switch (mode) {
        case ForceMode3D::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode3D::Acceleration:
            b->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode3D::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode3D::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
            break;
    }
    b->activate(true);
}

void Rigidbody3D::AddTorque(const glm::vec3& torque, ForceMode3D mode) {
    btRigidBody* b = World::Get().Body(*this);
    if (!b || kinematic_ || !Finite(torque)) return;
    switch (mode) {
        case ForceMode3D::Force:
            b->applyTorque(ToBt(torque));
            break;
        case ForceMode3D::Acceleration:
            // Bullet stores the inverse inertia, so inverting it gives the inertia that turns an
            // angular acceleration into a torque: an inertia of 2 and an acceleration of 3 need a
            // torque of 6.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode3D::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode3D::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque));
            break;
    }
    b->activate(true);
}

void Rigidbody3D::AddExplosionForce(float force, const glm::vec3& position, float radius,
                                    float upwardsModifier, ForceMode3D mode) {
    btRigidBody* b = World::Get().Body(*this);
    if (!b || kinematic_ || !std::isfinite(force) || !Finite(position)) return;
    const glm::vec3 center = ToGlm(b->getCenterOfMassPosition());
    // Both direction and distance are measured from the lowered point. A body 1 to the side at the
    // same height, with a modifier of 1, is pushed 45 degrees upwards.
    const glm::vec3 origin = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    const glm::vec3 d = center - origin;
    const float distance = glm::length(d);
    if (radius > 0.0f && distance > radius) return;
    // At distance 1 with radius 4, three quarters of the force remains.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // A body right at the origin has no direction to be pushed in, so it goes straight up instead
    // of dividing by zero.
    const glm::vec3 dir = distance > 1e-6f ? d / distance : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * force * falloff, mode);
}

bool Rigidbody3D::IsSleeping() const {
    btRigidBody* b = World::Get().Body(*this);
    return b && !kinematic_ && !b->isActive();
}

void Rigidbody3D::WakeUp() {
    if (btRigidBody* b = World::Get().Body(*this)) b->activate(true);
}

}  // namespace vorlin
