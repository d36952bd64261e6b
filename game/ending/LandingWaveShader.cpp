/*
 * Builds the GLSL for the landing ripple and a transparent environment material that uses it. One
 * wave function is placed ahead of both shader stages, so the vertex displacement and the pixel
 * shading follow the same formula. Its inputs are uniforms driven from outside through global
 * shader values.
 */
#include "game/ending/LandingWaveShader.h"

#include <string>

#include "engine/render/Shader.h"

namespace vorlin {

namespace {

// The front lies at _WaveRadius * 250 units with a soft edge of 6 either side: radius 0.4 gives
// full strength up to 94 and nothing from 106. Frequency 100 makes k 0.7, or rings about 9 units
// apart, and the exponential leaves about 37% of the height at 100 units.
constexpr const char* kWave = R"(
uniform vec4 _ImpactPoint;
uniform float _WaveIntensity;
uniform float _WavePhase;
uniform float _WaveRadius;
uniform float _WaveContrast;
uniform float _WaveFrequency;

float vorlin_LandingWave(vec3 p) {
    float d = length(p.xy - _ImpactPoint.xy);
    float front = _WaveRadius * 250.0;
    float inside = 1.0 - smoothstep(front - 6.0, front + 6.0, d);
    float k = _WaveFrequency * 0.007;
    return sin(d * k + _WavePhase) * inside * exp(-d * 0.01);
}
)";

// The wave is sampled before the vertex is lifted. Intensity 6 moves it by at most 2.1 units; the
// normal stays unrippled.
constexpr const char* kVertex = R"(
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out float v_Depth;
out float v_Wave;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 n = normalize(u_NormalMatrix * a_Normal);
    float w = vorlin_LandingWave(world.xyz);
    world.y += w * _WaveIntensity * 0.35;
    vec4 view = u_View * world;
    v_WorldPos = world.xyz;
    v_Normal = n;
    v_UV = a_UV;
    v_Color = a_Color;
    v_Wave = w;
    v_Depth = u_Orthographic > 0.5 ? -view.z : length(view.xyz);
    gl_Position = u_Proj * view;
}
)";

// With contrast 0 the wave changes neither colour nor alpha. Troughs reach the full blue shade
// once t is -1 or lower, and only crests add opacity.
constexpr const char* kFragment = R"(
uniform vec4 _Color;
uniform vec4 _ColorTop;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in float v_Depth;
in float v_Wave;
out vec4 fragColor;
void main() {
    vec4 base = mix(_Color, _ColorTop, smoothstep(0.0, 1.0, clamp(v_UV.y, 0.0, 1.0))) * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = vorlin_Lighting(base.rgb, n);
    float w = vorlin_LandingWave(v_WorldPos);
    // Crests glow, troughs sink into a cold blue shade.
    float t = w * _WaveContrast * 3.5;
    c = t >= 0.0 ? c * (1.0 + t * 0.4) + vec3(0.75, 0.9, 1.0) * t * 0.35
                 : mix(c, c * vec3(0.5, 0.66, 0.95), min(-t, 1.0));
    float a = clamp(base.a + max(w, 0.0) * _WaveContrast * 0.5, 0.0, 1.0);
    fragColor = vec4(vorlin_ApplyFog(c, v_Depth) + vorlin_Dither(), a);
}
)";

PropertyValue ColorValue(float r, float g, float b, float a) {
    PropertyValue v;
    v.kind = PropertyKind::Color;
    v.v = {r, g, b, a};
    return v;
}

}  // namespace

const char* LandingWaveGlsl() {
    return kWave;
}

// Built and registered on the first call; later calls return the same shader.
std::shared_ptr<Shader> EnvironmentWaveShader() {
    static std::shared_ptr<Shader> shader = [] {
        ShaderDescription d;
        d.name = "Vorlin/EnvironmentWave";
        d.vertexSource = std::string(kWave) + kVertex;
        d.fragmentSource = std::string(kWave) + kFragment;
        d.queue = RenderQueue::Transparent - 10;  // behind the glass panels and effects
        d.blend = BlendMode::Alpha;
        d.zWrite = false;
        d.cull = CullMode::Off;
        d.defaults = {{"_Color", ColorValue(0.86f, 0.93f, 1.0f, 0.9f)},
                      {"_ColorTop", ColorValue(0.80f, 0.90f, 1.0f, 0.0f)}};
        return Shader::Register(std::move(d));
    }();
    return shader;
}

}  // namespace vorlin
