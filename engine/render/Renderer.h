#pragma once
// Base of everything drawn in the world: mesh, sprite, line and trail renderers and particle
// systems. A renderer draws when it is enabled, its object is active in the hierarchy and the
// camera's culling mask holds the object's layer (GameObject::layer).
//
// Materials: sub-mesh i draws with sharedMaterials[i] (sub-meshes without a material are not
// drawn). Materials are shared: setting one on several renderers shares it. material() gives
// the renderer its own copy the first time it is called (later calls return the same copy).
// A property block overrides material values for this renderer only.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace vorlin {

class Mesh;
class Camera;

// What a renderer needs to know about the camera it is drawn for.
struct RenderView {
    const Camera* camera = nullptr;
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec3 forward{0, 0, 1};
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    bool orthographic = false;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material (copied from the shared one on first call); null when the
    // renderer has no material.
    Material* material();

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void ClearPropertyBlock() { block_.Clear(); }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }
    // The block itself, to change a value in place instead of handing over a whole copy.
    MaterialPropertyBlock& mutablePropertyBlock() { return block_; }

    // Tie-breaker between transparent renderers at the same distance (higher draws later).
    int sortingOrder = 0;

    // The world-space box used for culling.
    virtual Bounds worldBounds();

    // --- used by the render system ---
    static const std::vector<Renderer*>& All();
    // Beside All(), one entry per renderer: 1 while it is active and enabled (between its
    // OnEnable and OnDisable), so a frame need not visit the idle ones.
    static const std::vector<uint8_t>& ActiveFlags();
    // Build view-dependent geometry; called once per camera before drawing.
    virtual void PrepareForView(const RenderView& /*view*/) {}
    // The mesh to draw, or null to draw nothing.
    virtual Mesh* DrawMesh() = 0;
    // Model matrix of the mesh (the transform, or identity for world-space geometry).
    virtual glm::mat4 DrawMatrix() const;
    // Values the renderer sets itself (a sprite's texture), below the property block.
    virtual const PropertySet* OwnProperties() const { return nullptr; }
    // The material used when sharedMaterials is empty (lines, particles, sprites), or null.
    virtual const std::shared_ptr<Material>& DefaultMaterial() const;

protected:
    void ActiveAndEnabledChanged(bool now) final;

private:
    MaterialPropertyBlock block_;
    std::shared_ptr<Material> ownMaterial_;
    size_t registryIndex_ = 0;
    Bounds cachedBounds_;
    uint64_t boundsTransformVersion_ = 0;
    uint64_t boundsMeshVersion_ = 0;
    const Mesh* boundsMesh_ = nullptr;
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    Mesh* DrawMesh() override { return mesh.get(); }
};

}  // namespace vorlin
