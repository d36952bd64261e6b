/*
 * Keeps the engine's GLSL as strings and turns it into registered shaders with blend, depth, cull
 * and default property settings. ShaderLibrary joins the shared uniforms and helpers into one text
 * per stage; the shader bodies call those helpers without declaring them, so a body compiles only
 * with that text in front. RegisterBuiltinShaders pairs each fragment body with a vertex stage,
 * mostly through Surface. A varying or property renamed in one string must be renamed wherever
 * else it is used.
 */
#include "engine/render/BuiltinShaders.h"

namespace vorlin {

namespace {

// Goes in front of both stages, so it must not use built-ins of one stage. vorlin_FogFactor
// returns the share of surface colour that is kept, 1 meaning no fog. Mode 1 is linear between z
// and w of u_FogParams: with 10 and 50, a depth of 20 keeps (50 - 20) / 40 = 0.75. Modes 2 and 3
// take y as density; 1.442695 is 1 / ln 2, which makes exp2 a natural exponential. In
// vorlin_Lighting a face side-on to the light gets 0.5 squared, 0.25, of u_LightColor.
constexpr const char* kCommon = R"(
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Proj;
uniform mat4 u_ViewProj;
uniform mat4 u_InvViewProj;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPos;
uniform float u_Orthographic;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;

float vorlin_FogFactor(float viewDepth) {
    int mode = int(u_FogParams.x + 0.5);
    float d = max(viewDepth, 0.0);
    if (mode == 1) return clamp((u_FogParams.w - d) / max(u_FogParams.w - u_FogParams.z, 1e-4), 0.0, 1.0);
    if (mode == 2) return clamp(exp2(-u_FogParams.y * d * 1.442695), 0.0, 1.0);
    if (mode == 3) { float f = u_FogParams.y * d; return clamp(exp2(-f * f * 1.442695), 0.0, 1.0); }
    return 1.0;
}

vec3 vorlin_ApplyFog(vec3 color, float viewDepth) {
    return mix(u_FogColor.rgb, color, vorlin_FogFactor(viewDepth));
}

// Soft light for a bright, toy-like look: wrapped diffuse (faces turned away keep some light)
// and an ambient term that is a little stronger from above.
vec3 vorlin_Lighting(vec3 albedo, vec3 n) {
    float ndl = dot(n, u_LightDir);
    float diffuse = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
    diffuse = diffuse * diffuse;
    vec3 ambient = u_Ambient * (0.9 + 0.1 * n.y);
    return albedo * (ambient + u_LightColor * diffuse);
}
)";

constexpr const char* kVertexInputs = R"(
in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;
in vec4 a_Color;
)";

// The vertex stage shared by the surface shaders.
constexpr const char* kSurfaceVs = R"(
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out float v_Depth;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec4 view = u_View * world;
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    v_Depth = u_Orthographic > 0.5 ? -view.z : length(view.xyz);
    gl_Position = u_Proj * view;
}
)";

// The normal is normalised again because interpolation shortens it, and turned round on back faces
// so that the side being seen is the one lit. _AddColor comes after the lighting, so it shows in
// the dark too, but before the fog, so distance still fades it.
constexpr const char* kLitFs = R"(
uniform vec4 _Color;
uniform vec4 _AddColor;
uniform sampler2D _MainTex;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = vorlin_Lighting(albedo.rgb, n) + _AddColor.rgb;
    fragColor = vec4(vorlin_ApplyFog(c, v_Depth), albedo.a);
}
)";

constexpr const char* kUnlitFs = R"(
uniform vec4 _Color;
uniform vec4 _AddColor;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    fragColor = vec4(vorlin_ApplyFog(c.rgb + _AddColor.rgb, v_Depth), c.a);
}
)";

// Sprites and effects: no fog on additive colour, texture times tint times vertex colour.
constexpr const char* kSpriteFs = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    fragColor = vec4(vorlin_ApplyFog(c.rgb, v_Depth), c.a);
}
)";

// Fog scales the colour towards black instead of mixing in u_FogColor, which would add fog light
// to the picture. The colour leaves already multiplied by alpha, hence the premultiplied blending
// at registration: 0.8 at alpha 0.5 with 0.25 kept gives 0.1.
constexpr const char* kAdditiveFs = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    float keep = vorlin_FogFactor(v_Depth);
    fragColor = vec4(c.rgb * c.a * keep, c.a);
}
)";

// A full-screen grid at the far plane, shaded per vertex: the colour comes from the view
// direction's height, _Color1 at the top to _Color5 at the bottom. With a perspective camera the
// stops sit at heights of the view direction 2 * _Spread, _Spread, 0, -_Spread, -2 * _Spread;
// with an orthographic one they spread over the screen instead. The grid's rows are close enough
// that the gradient between them reads the same as one worked out for every pixel, at a fraction
// of the cost on a software rasteriser.
constexpr const char* kSkyVs = R"(
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec4 _Color3;
uniform vec4 _Color4;
uniform vec4 _Color5;
uniform float _Spread;
out vec3 v_Color;
void main() {
    vec4 far = u_InvViewProj * vec4(a_Position.xy, 1.0, 1.0);
    vec4 near = u_InvViewProj * vec4(a_Position.xy, -1.0, 1.0);
    vec3 dir = far.xyz / far.w - near.xyz / near.w;
    float h = u_Orthographic > 0.5 ? a_Position.y : normalize(dir).y / max(2.0 * _Spread, 1e-4);
    float t = clamp(h * 0.5 + 0.5, 0.0, 1.0) * 4.0;   // 0 bottom .. 4 top
    vec4 c = mix(_Color5, _Color4, smoothstep(0.0, 1.0, t));
    c = mix(c, _Color3, smoothstep(1.0, 2.0, t));
    c = mix(c, _Color2, smoothstep(2.0, 3.0, t));
    c = mix(c, _Color1, smoothstep(3.0, 4.0, t));
    v_Color = c.rgb;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
)";

// The dither has to be added here, per pixel; worked out in kSkyVs it would be smeared between the
// grid's vertices and break no bands.
constexpr const char* kSkyFs = R"(
in vec3 v_Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_Color + vorlin_Dither(), 1.0);
}
)";

// Backdrop pieces: a vertical gradient over the mesh's v coordinate, from _ColorDark at the
// bottom to _ColorLight at the top, with _LayeredFogCol pooling towards the bottom (its alpha is
// the strength), then the scene's fog.
constexpr const char* kBackgroundFs = R"(
uniform vec4 _ColorLight;
uniform vec4 _ColorDark;
uniform vec4 _LayeredFogCol;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
out vec4 fragColor;
void main() {
    float v = clamp(v_UV.y, 0.0, 1.0);
    vec3 c = mix(_ColorDark.rgb, _ColorLight.rgb, smoothstep(0.0, 1.0, v));
    float pool = (1.0 - v);
    c = mix(c, _LayeredFogCol.rgb, clamp(_LayeredFogCol.a * pool * pool, 0.0, 1.0));
    c *= _Color.rgb * v_Color.rgb;
    fragColor = vec4(vorlin_ApplyFog(c, v_Depth) + vorlin_Dither(), 1.0);
}
)";

PropertyValue ColorValue(const Color& c) {
    PropertyValue v;
    v.kind = PropertyKind::Color;
    v.v = c.ToVec4();
    return v;
}
PropertyValue VectorValue(const glm::vec4& x) {
    PropertyValue v;
    v.kind = PropertyKind::Vector;
    v.v = x;
    return v;
}
PropertyValue FloatValue(float f) {
    PropertyValue v;
    v.kind = PropertyKind::Float;
    v.v.x = f;
    return v;
}
// Stores the number both as an integer and in v.x, so either member gives it.
PropertyValue IntValue(int i) {
    PropertyValue v;
    v.kind = PropertyKind::Int;
    v.i = i;
    v.v.x = float(i);
    return v;
}
PropertyValue TextureValue() {
    PropertyValue v;
    v.kind = PropertyKind::Texture;
    return v;  // no texture: white
}

// Describes a shader on the vertex stage kSurfaceVs, so fs must match that stage's varyings. Depth
// is written only for opaque blending: a see-through surface that wrote it would hide things
// behind it that are drawn later.
ShaderDescription Surface(std::string name, const char* fs, BlendMode blend, int queue, CullMode cull) {
    ShaderDescription d;
    d.name = std::move(name);
    d.vertexSource = kSurfaceVs;
    d.fragmentSource = fs;
    d.blend = blend;
    d.queue = queue;
    d.zWrite = blend == BlendMode::Opaque;
    d.cull = cull;
    // A _MainTex_ST of 1, 1, 0, 0 scales by one and shifts by zero, so the mesh's UVs pass through
    // unchanged.
    d.defaults = {{"_Color", ColorValue(Color::White())},
                  {"_AddColor", ColorValue(Color::Clear())},
                  {"_MainTex", TextureValue()},
                  {"_MainTex_ST", VectorValue({1, 1, 0, 0})},
                  {"_Cull", IntValue(int(cull))}};
    return d;
}

}  // namespace

// Half a step of 8-bit noise that breaks the bands of wide, soft gradients.
constexpr const char* kFragmentHelpers = R"(
float vorlin_Dither() {
    return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
)";

// Both texts are built on the first call and kept until the program ends, so the returned
// reference stays valid. The dither helper joins only the fragment text because gl_FragCoord does
// not exist in a vertex stage.
const std::string& ShaderLibrary(bool fragment) {
    static const std::string vertex = std::string(kCommon) + kVertexInputs;
    static const std::string frag = std::string(kCommon) + kFragmentHelpers;
    return fragment ? frag : vertex;
}

void RegisterBuiltinShaders() {
    using Q = int;
    const Q geometry = RenderQueue::Geometry, transparent = RenderQueue::Transparent;
    Shader::Register(Surface("Lit", kLitFs, BlendMode::Opaque, geometry, CullMode::Back));
    Shader::Register(Surface("Unlit", kUnlitFs, BlendMode::Opaque, geometry, CullMode::Back));
    Shader::Register(Surface("Transparent", kLitFs, BlendMode::Alpha, transparent, CullMode::Back));
    Shader::Register(Surface("Unlit/Transparent", kUnlitFs, BlendMode::Alpha, transparent, CullMode::Off));
    Shader::Register(Surface("Sprite", kSpriteFs, BlendMode::Alpha, transparent, CullMode::Off));
    Shader::Register(Surface("Particles", kSpriteFs, BlendMode::Alpha, transparent, CullMode::Off));
    Shader::Register(
        Surface("Particles/Additive", kAdditiveFs, BlendMode::Premultiplied, transparent, CullMode::Off));

    ShaderDescription sky;
    sky.name = "Sky";
    sky.vertexSource = kSkyVs;
    sky.fragmentSource = kSkyFs;
    sky.queue = RenderQueue::Background;
    sky.zWrite = false;
    sky.cull = CullMode::Off;
    // With _Spread at 0.12 a perspective view divides the direction's height by 0.24: a height of
    // 0.12 gives h = 0.5 and t = 3, exactly _Color2, and 0.24 or more gives t = 4, _Color1.
    sky.defaults = {{"_Color1", ColorValue(Color::FromBytes(92, 156, 230))},
                    {"_Color2", ColorValue(Color::FromBytes(140, 196, 245))},
                    {"_Color3", ColorValue(Color::FromBytes(206, 232, 250))},
                    {"_Color4", ColorValue(Color::FromBytes(246, 220, 236))},
                    {"_Color5", ColorValue(Color::FromBytes(250, 196, 206))},
                    {"_Spread", FloatValue(0.12f)}};
    Shader::Register(std::move(sky));

    // Surface's defaults still matter here: _Color tints the result, and _MainTex_ST acts on v_UV,
    // so changing it shifts or stretches the gradient.
    ShaderDescription bg =
        Surface("BackgroundGradient", kBackgroundFs, BlendMode::Opaque, geometry, CullMode::Back);
    bg.defaults.push_back({"_ColorLight", ColorValue(Color::FromBytes(200, 225, 250))});
    bg.defaults.push_back({"_ColorDark", ColorValue(Color::FromBytes(120, 150, 205))});
    // Alpha 128 is a strength of about 0.5: this colour covers half at the bottom, an eighth at v
    // = 0.5 and nothing at the top.
    bg.defaults.push_back({"_LayeredFogCol", ColorValue(Color::FromBytes(235, 240, 255, 128))});
    Shader::Register(std::move(bg));
}

}  // namespace vorlin
