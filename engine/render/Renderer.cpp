/*
 * Keeps the registry of living renderers and gives each its materials, property block and cached
 * world bounds. The constructor adds an entry, the destructor removes it and
 * ActiveAndEnabledChanged flips its flag, so registryIndex_ must match the renderer's place in
 * both vectors.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace vorlin {

namespace {
struct Registry {
    std::vector<Renderer*> renderers;
    std::vector<uint8_t> active;  // one per renderer: its OnEnable ran and its OnDisable has not
};
Registry& Renderers() {
    // Never destroyed: components may be destroyed during static teardown.
    static auto* registry = new Registry();
    return *registry;
}
}  // namespace

Renderer::Renderer() {
    Registry& r = Renderers();
    registryIndex_ = r.renderers.size();
    r.renderers.push_back(this);
    r.active.push_back(0);
}

// Moves the last entry into the gap, so removal takes constant time but changes the order of
// All().
Renderer::~Renderer() {
    Registry& r = Renderers();
    Renderer* last = r.renderers.back();
    r.renderers[registryIndex_] = last;
    r.active[registryIndex_] = r.active.back();
    last->registryIndex_ = registryIndex_;
    r.renderers.pop_back();
    r.active.pop_back();
}

const std::vector<Renderer*>& Renderer::All() {
    return Renderers().renderers;
}

const std::vector<uint8_t>& Renderer::ActiveFlags() {
    return Renderers().active;
}

void Renderer::ActiveAndEnabledChanged(bool now) {
    Renderers().active[registryIndex_] = now ? 1 : 0;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

// Puts the copy in slot 0. If another material is set there later, the next call copies that one
// afresh.
Material* Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    if (ownMaterial_ && sharedMaterials[0] == ownMaterial_) return ownMaterial_.get();
    ownMaterial_ = Material::Copy(*sharedMaterials[0]);
    sharedMaterials[0] = ownMaterial_;
    return ownMaterial_.get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = block_;
}

glm::mat4 Renderer::DrawMatrix() const {
    return transform().LocalToWorld();
}

Bounds Renderer::worldBounds() {
    Mesh* mesh = DrawMesh();
    if (!mesh) return Bounds{transform().Position(), glm::vec3(0.0f)};
    const uint64_t tv = transform().Version();
    // The matrix comes from DrawMatrix, but only the transform's version is watched, so an
    // override that depends on anything else would keep old bounds.
    if (tv != boundsTransformVersion_ || mesh->version() != boundsMeshVersion_ || mesh != boundsMesh_) {
        cachedBounds_ = mesh->bounds().Transformed(DrawMatrix());
        boundsTransformVersion_ = tv;
        boundsMeshVersion_ = mesh->version();
        boundsMesh_ = mesh;
    }
    return cachedBounds_;
}

const std::shared_ptr<Material>& Renderer::DefaultMaterial() const {
    // The function returns a reference, so the null pointer has to outlive the call.
    static const std::shared_ptr<Material> none;
    return none;
}

}  // namespace vorlin
