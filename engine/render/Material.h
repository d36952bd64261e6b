#pragma once
// Materials are shared objects: every renderer that holds the same std::shared_ptr<Material>
// draws with the same values, and swapping a renderer's material swaps the reference. Values
// are named properties; a name the shader does not declare is kept but has no effect.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"

namespace vorlin {

class Material final : public PropertyAccess {
public:
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = {});
    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader, std::string name = {});
    // A new material with the same shader and values (what a renderer's own material starts as).
    static std::shared_ptr<Material> Copy(const Material& source);

    explicit Material(std::shared_ptr<Shader> shader);

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);
    // Whether the shader declares the property.
    bool HasProperty(std::string_view name) const;

    // The queue it draws in: the shader's unless set (>= 0).
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->queue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color", Color::White()); }
    void SetColor(const Color& c) { PropertyAccess::SetColor("_Color", c); }
    using PropertyAccess::SetColor;
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Grows on every change (values, shader, queue); renderers skip unchanged state by it.
    uint64_t version() const { return values_.version() + localVersion_; }

protected:
    const PropertyValue* Fallback(int id) const override;

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    uint64_t localVersion_ = 0;
};

// Per-renderer values that override the material's without touching the shared material.
class MaterialPropertyBlock : public PropertyAccess {
public:
    void Clear() { values_.Clear(); }
    bool isEmpty() const { return values_.empty(); }
};

}  // namespace vorlin
