/*
 * Front end of a 2D body whose simulated state lives in the physics world. Setters store the value
 * in a member and pass it on to the Box2D body if one exists; getters such as velocity() prefer
 * the live body and fall back on the member. Forces and move targets go into the world's record
 * for this slot and wait there for the next simulated step, so they are dropped while the body is
 * disabled.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/physics2d/World2D.h"

namespace vorlin {

using physics2d_detail::ToB2;
using physics2d_detail::ToGlm;
using physics2d_detail::World;

Rigidbody2D::~Rigidbody2D() {
    if (slot_ >= 0) World::Get().ReleaseBody(*this);
}

void Rigidbody2D::OnEnable() {
    World::Get().EnableBody(*this);
}
void Rigidbody2D::OnDisable() {
    World::Get().DisableBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    // The live velocities are fetched first because BodySettingsChanged, called with true, writes
    // the stored ones back to the body; stale members would otherwise replace the current motion.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    type_ = type;
    if (type_ == RigidbodyType2D::Static) velocity_ = {0.0f, 0.0f}, angularVelocity_ = 0.0f;
    World::Get().BodySettingsChanged(*this, true);
}

glm::vec2 Rigidbody2D::velocity() const {
    if (b2Body* b = World::Get().ActiveBody(*this)) return ToGlm(b->GetLinearVelocity());
    return velocity_;
}

void Rigidbody2D::SetVelocity(const glm::vec2& v) {
    velocity_ = v;
    if (b2Body* b = World::Get().ActiveBody(*this); b && b->GetType() != b2_staticBody) {
        b->SetLinearVelocity(ToB2(v));
        b->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* b = World::Get().ActiveBody(*this)) return glm::degrees(b->GetAngularVelocity());
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = World::Get().ActiveBody(*this); b && b->GetType() != b2_staticBody) {
        b->SetAngularVelocity(glm::radians(degreesPerSecond));
        b->SetAwake(true);
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = World::Get().ActiveBody(*this)) b->SetGravityScale(scale);
}

float Rigidbody2D::mass() const {
    if (b2Body* b = World::Get().ActiveBody(*this); b && b->GetType() == b2_dynamicBody) return b->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float mass) {
    // Zero, negative, NaN and infinite values all become 0, which makes ApplyMass use the
    // colliders' area.
    mass_ = mass > 0.0f && std::isfinite(mass) ? mass : 0.0f;
    World::Get().BodySettingsChanged(*this, false);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    World::Get().BodySettingsChanged(*this, false);  // Box2D resets the mass with the flag
}

void Rigidbody2D::SetContinuousCollision(bool continuous) {
    continuous_ = continuous;
    if (b2Body* b = World::Get().ActiveBody(*this)) b->SetBullet(continuous);
}

glm::vec2 Rigidbody2D::position() const {
    if (b2Body* b = World::Get().ActiveBody(*this)) return ToGlm(b->GetPosition());
    const glm::vec3 p = transform().Position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (b2Body* b = World::Get().ActiveBody(*this)) return glm::degrees(b->GetAngle());
    // This fallback lies between -180 and 180 degrees, while a live body's angle keeps counting
    // past a full turn.
    return glm::degrees(physics2d_detail::FrameOf(transform()).angle);
}

void Rigidbody2D::MovePosition(const glm::vec2& p) {
    if (slot_ < 0 || !World::Get().ActiveBody(*this) || type_ == RigidbodyType2D::Static) return;
    auto& b = World::Get().Body(slot_);
    b.hasMoveTarget = true;
    b.moveTarget = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (slot_ < 0 || !World::Get().ActiveBody(*this) || type_ == RigidbodyType2D::Static) return;
    auto& b = World::Get().Body(slot_);
    b.hasMoveRotation = true;
    // The angle is not wrapped: a body at 350 degrees sent to 10 turns back by 340.
    b.moveRotation = glm::radians(degrees);
}

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
    b2Body* body = World::Get().ActiveBody(*this);
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) {
        body->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        // Summed here, not in Box2D, so that Simulate can take the same amount back after the
        // step. Waking the body matters too, since NeedsSimulation ignores sleeping dynamic
        // bodies.
        World::Get().Body(slot_).force += force;
        body->SetAwake(true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* body = World::Get().ActiveBody(*this);
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) {
        body->ApplyAngularImpulse(torque, true);
    } else {
        World::Get().Body(slot_).torque += torque;
        body->SetAwake(true);
    }
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = World::Get().ActiveBody(*this);
    return b && b->IsAwake();
}

}  // namespace vorlin
