#pragma once
// A 2D body that carries the colliders on its object and below. Static and kinematic bodies follow
// their object's transform when it changes; a kinematic body with a velocity (or a MovePosition)
// moves by itself each step and writes its pose back, as a dynamic body does.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace vorlin {

namespace physics2d_detail {
class World;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : type_(type) {}
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);

    glm::vec2 velocity() const;
    void SetVelocity(const glm::vec2& velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // A dynamic body's mass; 0 means "from the colliders' area" (density 1).
    float mass() const;
    void SetMass(float mass);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    // Continuous collision detection against static geometry (fast bodies).
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool continuous);

    // The body's pose in the physics world (the object's x, y and z angle after a step).
    glm::vec2 position() const;
    float rotation() const;  // degrees
    // Moves the body there during the next step, with the velocity that takes it there.
    void MovePosition(const glm::vec2& position);
    void MoveRotation(float degrees);
    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics2d_detail::World;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    float mass_ = 0.0f;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    int slot_ = -1;
};

}  // namespace vorlin
