/*
 * Holds the shader source for the ramps' surface and registers it once. The vertex stage takes
 * positions and normals to world space and hands on the texture coordinates, the distance along
 * the view and two cap flags. The fragment stage first discards caps that sit inside a chain, then
 * draws lips, frost and side shading from the texture coordinates, and last mixes in the boost
 * tint, the added colour and the fog. Its v limits 0.42 and 0.58 must stay equal to kSideLow and
 * kTopLow in RampGeometry.cpp, or the lips leave the mesh's edges.
 */
#include "game/ramps/RampShader.h"

#include "engine/render/Shader.h"

namespace vorlin {

namespace {

// The red and green of the vertex colour are flags, not a tint: they mark the two caps and pair
// with _Links.x and _Links.y. A cap vanishes only when its flag and its link are both above 0.5,
// so red 1 with _Links.x 1 is discarded and red 1 with _Links.x 0 is drawn. View space looks down
// negative z, hence the minus in v_ViewDepth: an eye.z of -20 gives a depth of 20.
const char* kVertex = R"(
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_ViewDepth;
out vec2 v_Cap;

void main() {
    v_Cap = a_Color.rg;
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec4 eye = u_View * world;
    v_WorldPos = world.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_UV = a_UV;
    v_ViewDepth = -eye.z;
    gl_Position = u_Proj * eye;
}
)";

// Texture bands along v: 0.58..1 top surface, 0.42..0.58 the sides, 0..0.42 the bottom.
const char* kFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_ViewDepth;
in vec2 v_Cap;

uniform vec4 _Color;
uniform vec4 _AddColor;
uniform float _isBoost;
uniform vec4 _EdgeColor;
uniform vec4 _BoostColor;
uniform float UnscaledTime;
uniform vec4 _Links;

out vec4 o_Color;

float hash21(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash21(i);
    float b = hash21(i + vec2(1.0, 0.0));
    float c = hash21(i + vec2(0.0, 1.0));
    float d = hash21(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

void main() {
    // Caps inside a chain are hidden: seen through the ice they would show as seams.
    if ((v_Cap.x > 0.5 && _Links.x > 0.5) || (v_Cap.y > 0.5 && _Links.y > 0.5)) discard;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(u_CameraPos - v_WorldPos);
    float facing = clamp(abs(dot(n, toEye)), 0.0, 1.0);
    float rim = pow(1.0 - facing, 2.5);

    float u = v_UV.x;
    float v = v_UV.y;
    // The front lip (top surface meets the side) is the brightest line; the bottom lip is softer.
    float topLip = 1.0 - smoothstep(0.0, 0.03, abs(v - 0.58));
    float bottomLip = 1.0 - smoothstep(0.0, 0.018, abs(v - 0.42));
    float backLip = 1.0 - smoothstep(0.0, 0.04, abs(v - 1.0));
    // Height inside the side band: 0 at the bottom, 1 at the top.
    float depth = clamp((v - 0.42) / 0.16, 0.0, 1.0);

    // Frost: slanted streaks along the stroke and small twinkling glints.
    float streaks = valueNoise(vec2(u * 2.2 + v * 9.0, v * 30.0));
    streaks = smoothstep(0.55, 0.95, streaks);
    vec2 grid = vec2(u * 12.0, v * 40.0);
    vec2 cell = floor(grid);
    float glintSeed = hash21(cell);
    vec2 centre = vec2(hash21(cell + 17.0), hash21(cell + 31.0)) * 0.6 + 0.2;
    float spot = 1.0 - smoothstep(0.05, 0.2, length(fract(grid) - centre));
    float twinkle = 0.5 + 0.5 * sin(UnscaledTime * 3.0 + glintSeed * 40.0);
    float glint = step(0.95, glintSeed) * spot * twinkle;

    vec3 body = _Color.rgb;
    vec3 lit = vorlin_Lighting(body, n);
    vec3 color = mix(body * mix(0.72, 1.05, depth), lit, 0.35);
    color += _EdgeColor.rgb * (topLip * 0.85 + bottomLip * 0.35 + backLip * 0.3 + rim * 0.45);
    color += _EdgeColor.rgb * (streaks * 0.16 + glint * 0.8);

    float boost = step(0.5, _isBoost);
    float pulse = 0.5 + 0.5 * sin(UnscaledTime * 7.0 - u * 1.7);
    vec3 boosted = mix(_BoostColor.rgb, vec3(1.0), 0.12 * pulse + topLip * 0.55 + glint * 0.5);
    color = mix(color, boosted * (0.9 + 0.25 * pulse), boost * 0.75);

    color += _AddColor.rgb;
    color = vorlin_ApplyFog(color, v_ViewDepth);

    float alpha = _Color.a * mix(0.7, 1.0, depth) + topLip * 0.35 + rim * 0.25 + glint * 0.3;
    alpha = clamp(alpha + boost * 0.1, 0.0, 1.0);
    o_Color = vec4(color, alpha);
}
)";

}  // namespace

std::shared_ptr<Shader> RampShader::Get() {
    static std::shared_ptr<Shader> shader = [] {
        ShaderDescription d;
        d.name = kName;
        d.vertexSource = kVertex;
        d.fragmentSource = kFragment;
        d.queue = RenderQueue::Transparent;
        d.blend = BlendMode::Alpha;
        // Blended, yet written to depth: with the depth test on, surfaces drawn later behind a
        // ramp are rejected instead of shining through, so the picture depends on the draw order.
        d.zWrite = true;
        d.cull = CullMode::Back;
        auto color = [](const Color& c) {
            PropertyValue p;
            p.kind = PropertyKind::Color;
            p.v = c.ToVec4();
            return p;
        };
        PropertyValue zero;
        zero.kind = PropertyKind::Float;
        // A material that sets nothing gets a plain ramp: _isBoost at 0 stays under the 0.5 step
        // and _AddColor adds no light. _Links is four plain numbers that use the colour helper,
        // and at zero it leaves both caps visible.
        d.defaults = {
            {"_Color", color(Color(0.62f, 0.88f, 1.0f, 0.7f))},
            {"_AddColor", color(Color::Clear())},
            {"_isBoost", zero},
            {"_EdgeColor", color(Color::White())},
            {"_BoostColor", color(Color(1.0f, 0.55f, 0.12f, 1.0f))},
            {"UnscaledTime", zero},
            {"_Links", color(Color::Clear())},
        };
        return Shader::Register(std::move(d));
    }();
    return shader;
}

}  // namespace vorlin
