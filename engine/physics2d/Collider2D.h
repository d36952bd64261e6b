#pragma once
// Base of the 2D colliders. A collider without a Rigidbody2D on its object or above is static: its
// shape follows the object's transform (position, rotation, world scale, projected onto the xy
// plane) whenever the transform changes. The physics layer is the collider's own (render layers are
// separate); tags come from the GameObject. The collider takes part in physics while it is enabled
// and its object active; a degenerate shape touches nothing.
#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics2d/PhysicsLayers.h"

namespace vorlin {

class Rigidbody2D;
namespace physics2d_detail {
class World;
}

// Receives a collider's shape in the collider's local space, around its origin (the world adds the
// collider's offset).
class ShapeSink2D {
public:
    virtual void AddCircle(const glm::vec2& center, float radius) = 0;
    // A simple outline in either winding; concave outlines are cut into convex pieces.
    virtual void AddPolygon(std::span<const glm::vec2> outline) = 0;

protected:
    ~ShapeSink2D() = default;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    int physicsLayer() const { return layer_; }
    void SetPhysicsLayer(int layer);
    // False (and no change) for a name that is not in the layer table.
    bool SetPhysicsLayer(std::string_view layerName);

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    const glm::vec2& offset() const { return offset_; }
    void SetOffset(const glm::vec2& offset);

    // The nearest enabled Rigidbody2D on this object or above it, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // False while the collider is disabled or its shape is degenerate.
    bool HasShape() const;
    // The object's world z as of the last transform sync (depth-band filters use it).
    float depth() const;
    // World-space bounds of the shape; false without a shape.
    bool GetBounds(glm::vec2& min, glm::vec2& max) const;
    bool OverlapPoint(const glm::vec2& point) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Writes the shape in local space, offset not included.
    virtual void BuildShape(ShapeSink2D& sink) const = 0;
    // Subclasses call this after a change of their shape's parameters.
    void ShapeChanged();

private:
    friend class physics2d_detail::World;
    int layer_ = PhysicsLayers::kDefault;
    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    int slot_ = -1;
};

}  // namespace vorlin
