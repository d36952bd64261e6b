#pragma once
// A 3D rigid body with its own convex shape (box, sphere or convex hull, centred on the object and
// scaled with it). A dynamic body writes its pose back to the transform after every step; a
// kinematic one follows the transform and pushes dynamic bodies. Setting the transform of a dynamic
// body teleports it.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics3d/Collider3D.h"

namespace vorlin {

enum class ForceMode3D { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody3D : public Collider3D {
public:
    enum class Shape { Box, Sphere, ConvexHull };

    Rigidbody3D() = default;
    ~Rigidbody3D() override;

    Shape shape() const { return shape_; }
    void SetBox(const glm::vec3& size);
    void SetSphere(float radius);
    // At least four points that are not all on one plane; otherwise the body keeps its shape.
    bool SetConvexHull(std::span<const glm::vec3> points);

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void SetDrag(float linear, float angular);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode3D mode = ForceMode3D::Force);
    void AddTorque(const glm::vec3& torque, ForceMode3D mode = ForceMode3D::Force);
    // A push away from `position`, fading linearly to nothing at `radius` (radius 0: no fade); the
    // explosion point is lowered by upwardsModifier, which lifts what it pushes.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode3D mode = ForceMode3D::Force);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics3d_detail::World;
    void Rebuild();

    Shape shape_ = Shape::Box;
    glm::vec3 boxSize_{1.0f};
    float radius_ = 0.5f;
    std::vector<glm::vec3> hull_;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace vorlin
