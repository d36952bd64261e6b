#pragma once
// 3D colliders: a static box that follows its object's transform, and the rigid body (which carries
// its own shape). Both sit on a numbered layer for Physics3D's queries.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace vorlin {

namespace physics3d_detail {
class World;
}

class Collider3D : public Component {
public:
    ~Collider3D() override;

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // True while the collider is in the physics world (enabled, object active).
    bool InWorld() const;
    // World-space axis-aligned bounds of the shape; false while not in the world.
    bool GetBounds(glm::vec3& min, glm::vec3& max) const;

protected:
    friend class physics3d_detail::World;
    int layer_ = 0;
    int slot_ = -1;
};

// A box of `size` centred at `center` in the object's local space; static, it moves with its
// transform (scale included).
class BoxCollider3D : public Collider3D {
public:
    BoxCollider3D() = default;
    explicit BoxCollider3D(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f))
        : size_(size), center_(center) {}

    const glm::vec3& size() const { return size_; }
    const glm::vec3& center() const { return center_; }
    void SetSize(const glm::vec3& size);
    void SetCenter(const glm::vec3& center);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics3d_detail::World;
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
};

}  // namespace vorlin
