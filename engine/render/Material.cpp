/*
 * Creates and copies materials and connects their property values to a shader. Lookups that find
 * no value of the material's own can fall back to the shader's default.
 */
#include "engine/render/Material.h"

namespace vorlin {

Material::Material(std::shared_ptr<Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::Placeholder()) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    return Create(Shader::Find(shaderName), std::move(name));
}

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader, std::string name) {
    auto m = std::make_shared<Material>(std::move(shader));
    m->name = name.empty() ? m->shader_->name() : std::move(name);
    return m;
}

std::shared_ptr<Material> Material::Copy(const Material& source) {
    // The copy holds the same shader object, but its localVersion_ starts again at 0.
    auto m = std::make_shared<Material>(source.shader_);
    m->name = source.name;
    m->values_ = source.values_;
    m->renderQueue_ = source.renderQueue_;
    return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = shader ? std::move(shader) : Shader::Placeholder();
    ++localVersion_;
}

bool Material::HasProperty(std::string_view name) const {
    return shader_->HasProperty(PropertyToID(name));
}

const PropertyValue* Material::Fallback(int id) const {
    return shader_->DefaultValue(id);
}

}  // namespace vorlin
