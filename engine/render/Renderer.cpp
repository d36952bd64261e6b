#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace vorlin {

namespace {
std::vector<Renderer*>& Registry() {
    // Never destroyed: components may be destroyed during static teardown.
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}
}  // namespace

Renderer::Renderer() {
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
}

Renderer::~Renderer() {
    auto& r = Registry();
    Renderer* last = r.back();
    r[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    r.pop_back();
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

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
    if (tv != boundsTransformVersion_ || mesh->version() != boundsMeshVersion_ || mesh != boundsMesh_) {
        cachedBounds_ = mesh->bounds().Transformed(DrawMatrix());
        boundsTransformVersion_ = tv;
        boundsMeshVersion_ = mesh->version();
        boundsMesh_ = mesh;
    }
    return cachedBounds_;
}

const std::shared_ptr<Material>& Renderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> none;
    return none;
}

}  // namespace vorlin
