/*
 * Keeps shaders by name and turns their sources into GL programs for the current context. Register
 * puts a shader into one process-wide registry, Find looks it up there, and Program builds or
 * reuses its GL program, which CompileRegistered does ahead of drawing for the whole registry.
 * Programs belong to a context generation: when that number changes, a shader gets a new program
 * the next time it is asked. Global property values live in a separate table.
 */
#include "engine/render/Shader.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace vorlin {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    std::set<std::string, std::less<>> missingReported;
    bool builtins = false;
    bool uncompiled = true;  // a shader was registered since the last CompileRegistered
    uint64_t compiledGeneration = 0;
    // The programs built in the current context by their sources: shaders that differ only in
    // render state (blend, queue, cull), such as "Lit" and "Transparent", share one.
    std::map<std::pair<std::string, std::string>, std::weak_ptr<ShaderProgram>> programs;
    uint64_t programsGeneration = 0;
};

Registry& Shaders() {
    static Registry r;
    if (!r.builtins) {
        // Set before the call: a Register made inside it comes back through Shaders() and would
        // otherwise recurse.
        r.builtins = true;
        RegisterBuiltinShaders();
    }
    return r;
}

// Fallback is not overridden, so a global that was never set gives the getter's own fallback
// argument.
class Globals : public PropertyAccess {
public:
    PropertySet& set() { return values_; }
    using PropertyAccess::GetColor;
    using PropertyAccess::GetFloat;
    using PropertyAccess::GetVector;
};

Globals& GlobalValues() {
    static Globals g;
    return g;
}

}  // namespace

Shader::Shader(ShaderDescription description, bool placeholder)
    : desc_(std::move(description)), placeholder_(placeholder) {
    // When a name is listed twice the later default wins, since Set overwrites by id.
    for (const auto& d : desc_.defaults) defaults_.Set(PropertyToID(d.name), d.value);
}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Register(ShaderDescription description) {
    auto shader = std::make_shared<Shader>(std::move(description));
    // Whoever already holds a shader registered earlier under this name keeps the old object; only
    // later Find calls see the new one.
    Registry& r = Shaders();
    r.shaders[shader->name()] = shader;
    r.uncompiled = true;
    return shader;
}

void Shader::CompileRegistered() {
    if (!GraphicsContext::Available()) return;
    Registry& r = Shaders();
    if (!r.uncompiled && r.compiledGeneration == GraphicsContext::Generation()) return;
    for (auto& entry : r.shaders) entry.second->Program();
    r.uncompiled = false;
    r.compiledGeneration = GraphicsContext::Generation();
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Registry& r = Shaders();
    if (auto it = r.shaders.find(name); it != r.shaders.end()) return it->second;
    // insert reports true only for a new name, so a shader asked for every frame logs once. The
    // miss itself is not cached: registering the name later makes Find succeed.
    if (r.missingReported.insert(std::string(name)).second)
        Log::Error("Shader {} not found; drawing with the magenta placeholder", name);
    return Placeholder();
}

std::shared_ptr<Shader> Shader::Placeholder() {
    // Made directly instead of through Register, so it stays out of the registry. The one object
    // serves all contexts because Program() refreshes its GL program by generation.
    static std::shared_ptr<Shader> placeholder = [] {
        ShaderDescription d;
        d.name = "placeholder";
        d.cull = CullMode::Off;
        return std::make_shared<Shader>(std::move(d), true);
    }();
    return placeholder;
}

const PropertyValue* Shader::DefaultValue(int id) const {
    return defaults_.Find(id);
}

ShaderProgram* Shader::Program() {
    if (!GraphicsContext::Available()) return nullptr;
    if (!program_ || generation_ != GraphicsContext::Generation()) {
        generation_ = GraphicsContext::Generation();
        if (placeholder_) {
            program_ = ShaderProgram::Placeholder();
        } else {
            Registry& r = Shaders();
            if (r.programsGeneration != generation_) {
                // Drops weak references only. Shaders still holding old programs release them when
                // their own generation check fails.
                r.programs.clear();
                r.programsGeneration = generation_;
            }
            auto key = std::make_pair(desc_.vertexSource, desc_.fragmentSource);
            auto it = r.programs.find(key);
            // lock() gives null once the last shader using the program is gone; the program is
            // then rebuilt and the entry overwritten.
            program_ = it != r.programs.end() ? it->second.lock() : nullptr;
            if (!program_) {
                const std::string vs = "#version 300 es\nprecision highp float;\nprecision highp int;\n" +
                                       ShaderLibrary(false) + "#line 1\n" + desc_.vertexSource;
                const std::string fs =
                    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                    "precision mediump sampler2D;\n" +
                    ShaderLibrary(true) + "#line 1\n" + desc_.fragmentSource;
                program_ = ShaderProgram::Compile(desc_.name, vs, fs);
                if (program_ && !program_->isPlaceholder()) r.programs[std::move(key)] = program_;
            }
        }
    }
    return program_.get();
}

void Shader::SetGlobalFloat(std::string_view name, float v) {
    GlobalValues().SetFloat(name, v);
}
void Shader::SetGlobalInt(std::string_view name, int v) {
    GlobalValues().SetInt(name, v);
}
void Shader::SetGlobalColor(std::string_view name, const Color& c) {
    GlobalValues().SetColor(name, c);
}
void Shader::SetGlobalVector(std::string_view name, const glm::vec4& v) {
    GlobalValues().SetVector(name, v);
}
// The table shares ownership of the texture until the value is replaced or the globals are
// cleared.
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    GlobalValues().SetTexture(name, std::move(t));
}
float Shader::GetGlobalFloat(std::string_view name, float fallback) {
    return GlobalValues().GetFloat(name, fallback);
}
glm::vec4 Shader::GetGlobalVector(std::string_view name, const glm::vec4& fallback) {
    return GlobalValues().GetVector(name, fallback);
}
Color Shader::GetGlobalColor(std::string_view name, const Color& fallback) {
    return GlobalValues().GetColor(name, fallback);
}
const PropertySet& Shader::Globals() {
    return GlobalValues().values();
}
void Shader::ClearGlobals() {
    GlobalValues().set().Clear();
}

}  // namespace vorlin
