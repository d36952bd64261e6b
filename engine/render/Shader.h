#pragma once
// A named shader: GLSL ES sources, render state, its properties with default values, and the
// compiled program (made ahead by CompileRegistered or on first use with a GL context; headless
// runs never compile).
//
// Built-in shaders: "Lit" (directional light, ambient, fog, vertex colour, _Color, _AddColor,
// _MainTex), "Unlit", "Transparent" (lit, alpha blended), "Unlit/Transparent", "Particles"
// (alpha), "Particles/Additive", "Sprite", "Sky" (five-colour gradient _Color1.._Color5, top to
// bottom), "BackgroundGradient" (_ColorLight, _ColorDark, _LayeredFogCol).
//
// Game shaders are registered with Register(). Their sources see the engine's uniforms and
// helpers, put in front of the source (after the version line):
//   vertex:   in vec3 a_Position; in vec3 a_Normal; in vec2 a_UV; in vec4 a_Color;
//   both:     uniform mat4 u_Model, u_View, u_Proj, u_ViewProj; uniform mat3 u_NormalMatrix;
//             uniform vec3 u_CameraPos; uniform vec3 u_LightDir (towards the light);
//             uniform vec3 u_LightColor; uniform vec3 u_Ambient; uniform vec4 u_FogColor;
//             uniform vec4 u_FogParams (mode 0 off, 1 linear, 2 exp, 3 exp2; density; start; end);
//             float vorlin_FogFactor(float viewDepth)  (1 = no fog)
//             vec3 vorlin_ApplyFog(vec3 color, float viewDepth)
//             vec3 vorlin_Lighting(vec3 albedo, vec3 worldNormal)   (soft wrapped diffuse + ambient)
//   fragment: float vorlin_Dither()  (half an 8-bit step of noise against gradient bands)
// Any other uniform is a material property of the same name ("_Color", "_isBoost",
// "UnscaledTime"), looked up in the renderer's property block, then the material, then the
// global values, then the shader's defaults.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ShaderProperty.h"

namespace vorlin {

class ShaderProgram;

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Off = 0, Front = 1, Back = 2 };  // the values of the "_Cull" property

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderDescription {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    int queue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;  // a material's "_Cull" int overrides it
    struct Default {
        std::string name;
        PropertyValue value;
    };
    std::vector<Default> defaults;
};

class Shader {
public:
    // Nothing found logs one error with the name and returns the placeholder shader.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static std::shared_ptr<Shader> Register(ShaderDescription description);
    static std::shared_ptr<Shader> Placeholder();
    // With a GL context, builds the program of every registered shader not yet built in it, so
    // a shader first drawn late in a session costs nothing then. Returns at once when no shader
    // was registered and no context came since the last call.
    static void CompileRegistered();

    // Global values, seen by every shader that declares a uniform of the name.
    static void SetGlobalFloat(std::string_view name, float v);
    static void SetGlobalInt(std::string_view name, int v);
    static void SetGlobalColor(std::string_view name, const Color& c);
    static void SetGlobalVector(std::string_view name, const glm::vec4& v);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
    static glm::vec4 GetGlobalVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f));
    static Color GetGlobalColor(std::string_view name, const Color& fallback = Color::Black());
    static const PropertySet& Globals();
    static void ClearGlobals();

    const std::string& name() const { return desc_.name; }
    const ShaderDescription& description() const { return desc_; }
    int queue() const { return desc_.queue; }
    bool isPlaceholder() const { return placeholder_; }
    bool HasProperty(int id) const { return DefaultValue(id) != nullptr; }
    const PropertyValue* DefaultValue(int id) const;

    // The GL program, compiled on first call; null without a GL context.
    ShaderProgram* Program();

    explicit Shader(ShaderDescription description, bool placeholder = false);
    ~Shader();

private:
    ShaderDescription desc_;
    PropertySet defaults_;
    bool placeholder_ = false;
    std::shared_ptr<ShaderProgram> program_;
    uint64_t generation_ = 0;
};

}  // namespace vorlin
