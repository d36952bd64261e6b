#include "game/decor/EnvironmentAssets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/content/BlockParts.h"
#include "game/content/WorldContent.h"
#include "game/content/WorldContentData.h"
#include "game/decor/DecorBuilder.h"
#include "game/decor/DecorComponents.h"
#include "game/decor/DecorMeshes.h"
#include "game/decor/Environment.h"
#include "game/decor/WorldPicture.h"

namespace vorlin {
namespace {

constexpr float kHalfWidth = 420.0f;  // wider than the pieces' pitch: no gap between them
constexpr float kBase = -260.0f;
// How far a simplified top line may stray: a fifth of a pixel on the near layer at 540 x 960.
constexpr float kOutlineTolerance = 0.02f;
constexpr float kLayerZ[3] = {300.0f, 200.0f, 110.0f};
constexpr int kPropsQueue = RenderQueue::Geometry + 10;
constexpr int kBackdropQueue = RenderQueue::Geometry + 20;
constexpr int kGroundQueue = RenderQueue::Geometry + 30;

uint32_t Seed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::shared_ptr<Material> ColourMaterial(const char* shader, const Color& c, const std::string& name) {
    auto m = Material::Create(shader, name);
    m->SetColor(c);
    return m;
}

void AddRenderer(GameObject& go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* r = go.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = {std::move(material)};
}

// The meshes of one look, shared by every piece made from its template.
struct PieceArt {
    std::shared_ptr<Mesh> silhouettes, caps, props, glow, cloud;
    std::shared_ptr<Material> background, caps_, props_, glow_, cloud_;
    std::vector<float> cloudX;
};

PieceArt MakePieceArt(const EnvironmentSpec& s, const std::array<std::vector<glm::vec2>, 3>& profiles,
                      std::shared_ptr<Material> background) {
    Rng rng(Seed(s.Name) ^ 0x5eedu);
    const DecorSpec& d = s.Decor;
    FlatMesh sil, caps, props, glow, cloud;
    // Near layer first: with the depth test, what it hides of the farther ones is never shaded.
    for (int layer = 2; layer >= 0; --layer) {
        const auto& prof = profiles[size_t(layer)];
        float top = kBase + 1.0f, low = prof.front().y;
        for (const glm::vec2& p : prof) {
            top = std::max(top, p.y);
            low = std::min(low, p.y);
        }
        // Neighbouring pieces overlap by 2 kHalfWidth - kDecorPiecePitch; each point is drawn once.
        // Straight flanks as single strips: the rasteriser shades the blocks along every edge of
        // every triangle, so thin strips cost far more than the area they cover.
        AddSilhouette(sil, SimplifiedProfile(TiledProfile(prof, kDecorPiecePitch), kOutlineTolerance), kBase,
                      top, low, kLayerZ[layer], d.Layers[size_t(layer)]);
        if (d.Caps && layer < 2) AddCaps(caps, prof, kLayerZ[layer] - 0.5f, d.CapColor, rng);
        if (d.Props == DecorProps::Windows && layer > 0)
            AddWindows(glow, prof, kBase, kLayerZ[layer] - 0.5f, d.PropColors[layer - 1], rng);
    }
    if (d.Props != DecorProps::None && d.Props != DecorProps::Windows) {
        const auto& near = profiles[2];
        const auto& mid = profiles[1];
        const float step = d.Props == DecorProps::Lava ? 70.0f : 34.0f;
        for (float x = -kHalfWidth + rng.Range(5.0f, 25.0f); x < kHalfWidth;
             x += step * rng.Range(0.6f, 1.4f)) {
            // Lava runs down the far cones; everything else stands on the near line, a few on the middle one.
            if (d.Props == DecorProps::Lava) {
                const auto& far = profiles[0];
                AddProp(props, glow, d.Props, {x, ProfileHeight(far, x) - 2.0f}, rng.Range(12.0f, 20.0f),
                        kLayerZ[0] - 1.0f, d.PropColors, rng);
                continue;
            }
            const bool back = rng.Value() < 0.35f;
            const auto& line = back ? mid : near;
            const float z = back ? kLayerZ[1] - 1.0f : kLayerZ[2] - 1.0f;
            const float scale = d.Props == DecorProps::Lollipops ? 0.6f : 1.0f;
            const float size = (back ? 0.75f : 1.0f) * scale * rng.Range(16.0f, 27.0f);
            AddProp(props, glow, d.Props, {x, ProfileHeight(line, x) - 1.5f}, size, z, d.PropColors, rng);
        }
    }
    if (d.Clouds > 0) AddCloudPuffs(cloud, d.CloudColor, 1.25f, rng);
    PieceArt art;
    art.silhouettes = sil.Build("DecorSilhouettes");
    if (!caps.empty()) art.caps = caps.Build("DecorCaps");
    if (!props.empty()) art.props = props.Build("DecorProps");
    if (!glow.empty()) art.glow = glow.Build("DecorGlow");
    if (!cloud.empty()) art.cloud = cloud.Build("Cloud");
    for (int i = 0; i < d.Clouds; ++i)
        art.cloudX.push_back(-kHalfWidth + (float(i) + 0.5f) * (2.0f * kHalfWidth / float(d.Clouds)));
    art.background = std::move(background);
    // The backdrop draws after the level's geometry, its props before its silhouettes, so the
    // depth test skips the pixels the tower and the props hide.
    art.caps_ = ColourMaterial("Decor/Flat", Color::White(), s.Name + " caps");
    art.props_ = ColourMaterial("Decor/Flat", Color::White(), s.Name + " props");
    art.glow_ = ColourMaterial("Decor/Glow", Color::White(), s.Name + " glow");
    art.cloud_ = ColourMaterial("Decor/Glow", Color::White(), s.Name + " clouds");
    return art;
}

void BuildPiece(GameObject& root, const PieceArt& art) {
    Scene& scene = root.scene();
    auto part = [&](const char* name, const std::shared_ptr<Mesh>& mesh,
                    const std::shared_ptr<Material>& mat) {
        if (!mesh) return;
        AddRenderer(*scene.CreateGameObject(name, &root.transform()), mesh, mat);
    };
    part("Silhouettes", art.silhouettes, art.background);
    part("Caps", art.caps, art.caps_);
    part("Props", art.props, art.props_);
    part("Glow", art.glow, art.glow_);
    for (size_t i = 0; i < art.cloudX.size(); ++i) {
        // The cloud places itself inside its anchor: x -196..-140, y 25..50, z 0..300.
        GameObject* anchor = scene.CreateGameObject("CloudAnchor", &root.transform());
        anchor->transform().SetLocalPosition(
            glm::vec3(art.cloudX[i] + 168.0f, 20.0f + 15.0f * float(i % 3), 150.0f));
        GameObject* cloud = scene.CreateGameObject("Cloud", &anchor->transform());
        AddRenderer(*cloud, art.cloud, art.cloud_);
        cloud->AddComponent<Cloud>();
    }
    root.AddComponent<DoubleSided>();
}

// The sky object: drawn far behind the backdrop, drifting with the camera.
void BuildSky(GameObject& root, const SkyObjectSpec& sky, std::shared_ptr<Mesh> body,
              std::shared_ptr<Mesh> rays, std::shared_ptr<Mesh> stars, std::shared_ptr<Material> glow) {
    Scene& scene = root.scene();
    root.AddComponent<SkyDrift>();
    GameObject* object = scene.CreateGameObject("SkyObject", &root.transform());
    object->transform().SetLocalPosition(glm::vec3(110.0f, 110.0f, 640.0f));
    AddRenderer(*object, body, glow);
    if (rays) {
        GameObject* r = scene.CreateGameObject("Rays", &object->transform());
        r->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 1.0f));
        AddRenderer(*r, rays, glow);
        r->AddComponent<JapaneseSun>()->RotatingSpeed = sky.RotatingSpeed;
    }
    if (stars) {
        GameObject* s = scene.CreateGameObject("Stars", &root.transform());
        s->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 700.0f));
        AddRenderer(*s, stars, glow);
    }
}

struct SkyArt {
    std::shared_ptr<Mesh> body, rays, stars;
};

SkyArt MakeSkyArt(const EnvironmentSpec& s) {
    const SkyObjectSpec& k = s.SkyObject;
    Rng rng(Seed(s.Name) ^ 0x51cu);
    FlatMesh body, rays, stars;
    const float r = k.Size * 0.5f;
    switch (k.Kind) {
        case SkyObjectKind::Sun:
            body.Disc({0, 0}, r * 2.6f, 2.0f, k.Glow.WithAlpha(k.Glow.a * 0.55f), k.Glow.WithAlpha(0.0f), 40);
            body.Disc({0, 0}, r, 0.0f, k.Main, k.Main, 48);
            body.Disc({-r * 0.15f, r * 0.15f}, r * 0.7f, -0.2f, Color::Lerp(k.Main, Color::White(), 0.35f),
                      k.Main, 40);
            for (int i = 0; i < 12; ++i) {
                const float a = 6.2831853f * float(i) / 12.0f, w = 0.11f;
                const glm::vec2 d0(std::cos(a - w), std::sin(a - w)), d1(std::cos(a + w), std::sin(a + w));
                rays.Triangle(d0 * r * 1.15f, d1 * r * 1.15f, glm::vec2(std::cos(a), std::sin(a)) * r * 2.3f,
                              0.0f, k.Glow.WithAlpha(0.55f), k.Glow.WithAlpha(0.55f), k.Glow.WithAlpha(0.0f));
            }
            break;
        case SkyObjectKind::Moon:
            body.Disc({0, 0}, r * 3.0f, 2.0f, k.Glow.WithAlpha(k.Glow.a * 0.4f), k.Glow.WithAlpha(0.0f), 40);
            body.Disc({0, 0}, r, 0.0f, k.Main, k.Main, 48);
            for (int i = 0; i < 4; ++i)
                body.Disc({rng.Range(-0.5f, 0.5f) * r, rng.Range(-0.5f, 0.5f) * r},
                          r * rng.Range(0.12f, 0.22f), -0.2f, Color::Lerp(k.Main, k.Glow, 0.5f),
                          Color::Lerp(k.Main, k.Glow, 0.3f), 16);
            break;
        case SkyObjectKind::Aurora:
            for (int band = 0; band < 3; ++band) {
                const float y0 = -40.0f + 40.0f * float(band), ph = rng.Range(0.0f, 6.28f);
                const Color c = band == 1 ? k.Glow : k.Main;
                for (int i = 0; i < 40; ++i) {
                    const float x0 = -700.0f + 35.0f * float(i), x1 = x0 + 35.0f;
                    const float w0 = y0 + 30.0f * std::sin(x0 * 0.01f + ph),
                                w1 = y0 + 30.0f * std::sin(x1 * 0.01f + ph);
                    const float h = 70.0f + 25.0f * std::sin(x0 * 0.023f + ph);
                    const Color lo = c.WithAlpha(0.5f), hi = c.WithAlpha(0.0f);
                    body.Triangle({x0, w0}, {x0, w0 + h}, {x1, w1 + h}, float(band), lo, hi, hi);
                    body.Triangle({x0, w0}, {x1, w1 + h}, {x1, w1}, float(band), lo, hi, lo);
                }
            }
            break;
        case SkyObjectKind::Bubbles:
            for (int i = 0; i < 26; ++i) {
                const glm::vec2 p(rng.Range(-500.0f, 500.0f), rng.Range(-150.0f, 180.0f));
                const float br = rng.Range(3.0f, 11.0f);
                body.Ring(p, br * 0.8f, br, float(i) * 0.1f, k.Main.WithAlpha(0.7f), 12);
                body.Disc(p + glm::vec2(-br * 0.3f, br * 0.3f), br * 0.25f, float(i) * 0.1f - 0.05f, k.Glow,
                          k.Glow, 8);
            }
            // Light falling from the surface.
            for (int i = 0; i < 5; ++i) {
                const float x = rng.Range(-400.0f, 400.0f), w = rng.Range(15.0f, 40.0f);
                body.Triangle({x - w, 260.0f}, {x + w, 260.0f}, {x + w * 3.0f, -250.0f}, 5.0f,
                              k.Glow.WithAlpha(0.22f), k.Glow.WithAlpha(0.22f), k.Glow.WithAlpha(0.0f));
            }
            break;
        case SkyObjectKind::Rainbow: {
            const Color bands[] = {Color(1.0f, 0.3f, 0.35f),  Color(1.0f, 0.6f, 0.25f),
                                   Color(1.0f, 0.9f, 0.3f),   Color(0.4f, 0.9f, 0.45f),
                                   Color(0.35f, 0.65f, 1.0f), Color(0.65f, 0.45f, 0.95f)};
            for (int i = 0; i < 6; ++i) {
                const float r0 = r * 4.0f - float(i) * r * 0.3f;
                body.Ring({0.0f, -r * 2.0f}, r0 - r * 0.3f, r0, float(i) * 0.1f, bands[i].WithAlpha(0.65f),
                          48, 0.0f, 3.14159f);
            }
            body.Disc({r * 2.2f, r * 0.8f}, r * 0.5f, -1.0f, k.Main, k.Main, 32);
            body.Disc({r * 2.2f, r * 0.8f}, r * 1.3f, 1.0f, k.Glow.WithAlpha(0.5f), k.Glow.WithAlpha(0.0f),
                      32);
            break;
        }
        case SkyObjectKind::None:
        case SkyObjectKind::Count:
            break;
    }
    if (k.Kind == SkyObjectKind::Moon || k.Kind == SkyObjectKind::Aurora)
        for (int i = 0; i < 90; ++i) {
            const glm::vec2 p(rng.Range(-700.0f, 700.0f), rng.Range(60.0f, 420.0f));
            const float sr = rng.Range(0.6f, 1.8f);
            stars.Disc(p, sr * 2.5f, 0.1f, Color(1, 1, 1, 0.25f), Color(1, 1, 1, 0.0f), 8);
            stars.Disc(p, sr, 0.0f, Color(1, 1, 1, 0.95f), Color(1, 1, 1, 0.6f), 6);
        }
    SkyArt art;
    if (!body.empty()) art.body = body.Build("SkyBody");
    if (!rays.empty()) art.rays = rays.Build("SkyRays");
    if (!stars.empty()) art.stars = stars.Build("Stars");
    return art;
}

// The meshes and materials of one look's pieces and sky object.
struct LookArt {
    PieceArt piece;
    SkyArt sky;
};

struct Library {
    std::vector<std::unique_ptr<Environment>> owned;
    std::vector<std::unique_ptr<Template>> templates;
    BuiltEnvironments built;
    const EnvironmentsContent* source = nullptr;
    // Only the look in use has its art. Making another's drops it; the pieces already built from
    // it keep their meshes until they are destroyed.
    const Environment* artOwner = nullptr;
    std::shared_ptr<const LookArt> art;
};

Library& Lib() {
    static Library lib;
    return lib;
}

// The three top lines of a look, far to near: the same for its pieces and its picture.
std::array<std::vector<glm::vec2>, 3> Profiles(const EnvironmentSpec& s) {
    Rng rng(Seed(s.Name));
    std::array<std::vector<glm::vec2>, 3> profiles;
    for (int layer = 0; layer < 3; ++layer)
        profiles[size_t(layer)] = SilhouetteProfile(s.Decor.Shape, layer, kHalfWidth, rng);
    return profiles;
}

const LookArt& ArtOf(const Environment& look, const EnvironmentSpec& s) {
    Library& lib = Lib();
    if (lib.artOwner != &look || !lib.art) {
        lib.art.reset();  // first, so the arrays of two looks are never built side by side
        lib.art = std::make_shared<const LookArt>(
            LookArt{MakePieceArt(s, Profiles(s), look.Background), MakeSkyArt(s)});
        lib.artOwner = &look;
    }
    return *lib.art;
}

std::unique_ptr<Environment> MakeReference(Library& lib) {
    auto ref = std::make_unique<Environment>();
    ref->Name = "Reference";
    const WorldContent* wc = CurrentWorldContent();
    if (wc) {
        for (const BlockLook& look : wc->looks) {
            if (look.name == "platform") {
                ref->CubeTop = SharedBlockMaterial(look.top);
                ref->CubeSide = SharedBlockMaterial(look.side);
            } else if (look.name == "ground") {
                lib.built.MoreCubeTops.push_back(SharedBlockMaterial(look.top));
                lib.built.MoreCubeSides.push_back(SharedBlockMaterial(look.side));
            }
        }
    }
    ref->Background = Material::Create("Decor/Backdrop", "Reference background");
    ref->GroundPlane = ColourMaterial("Decor/Flat", Color(0.85f, 0.92f, 1.0f), "Reference ground");
    ref->GroundPlane->SetInt("_Cull", 0);
    ref->GroundPlane->SetRenderQueue(kGroundQueue);
    ref->Skybox = Material::Create("Sky", "Reference sky");
    ref->FogColor = Color(0.78f, 0.88f, 0.98f);
    return ref;
}

}  // namespace

namespace {

ShaderDescription::Default ColourDefault(const char* name, const Color& c) {
    ShaderDescription::Default d;
    d.name = name;
    d.value.kind = PropertyKind::Color;
    d.value.v = c.ToVec4();
    return d;
}

void MakeGlowShader() {
    ShaderDescription d;
    d.name = "Decor/Glow";
    d.vertexSource = R"(
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";
    d.fragmentSource = R"(
uniform vec4 _Color;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    fragColor = v_Color * _Color;
}
)";
    d.blend = BlendMode::Alpha;
    d.queue = RenderQueue::Transparent;
    d.zWrite = false;
    d.cull = CullMode::Off;
    d.defaults.push_back(ColourDefault("_Color", Color::White()));
    Shader::Register(std::move(d));
}

// The backdrop's silhouettes, shaded at their corners (a software rasteriser then only
// interpolates): a vertical gradient over v from _ColorDark at the bottom to _ColorLight at the
// top, _LayeredFogCol pooling towards the bottom (its alpha is the strength), the layer's tint,
// then the scene's fog. Above the band line (v = u) the gradient runs straight to the top, so the
// strips of the top line, whatever their height, agree wherever they meet.
// No dither: half a step of noise moves no pixel by more than one step of 8 bits, and its few
// instructions per pixel were a fifth of the backdrop's cost on the software renderer.
void MakeBackdropShader() {
    ShaderDescription d;
    d.name = "Decor/Backdrop";
    d.vertexSource = R"(
uniform vec4 _ColorLight;
uniform vec4 _ColorDark;
uniform vec4 _LayeredFogCol;
uniform vec4 _Color;
out vec3 v_Color;
vec3 Gradient(float v) {
    vec3 c = mix(_ColorDark.rgb, _ColorLight.rgb, smoothstep(0.0, 1.0, v));
    float pool = 1.0 - v;
    return mix(c, _LayeredFogCol.rgb, clamp(_LayeredFogCol.a * pool * pool, 0.0, 1.0));
}
void main() {
    vec4 view = u_View * (u_Model * vec4(a_Position, 1.0));
    float v = clamp(a_UV.y, 0.0, 1.0), band = clamp(a_UV.x, 0.0, 0.999);
    vec3 c = v > band ? mix(Gradient(band), Gradient(1.0), (v - band) / (1.0 - band)) : Gradient(v);
    c *= _Color.rgb * a_Color.rgb;
    v_Color = vorlin_ApplyFog(c, u_Orthographic > 0.5 ? -view.z : length(view.xyz));
    gl_Position = u_Proj * view;
}
)";
    d.fragmentSource = R"(
in vec3 v_Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_Color, 1.0);
}
)";
    d.queue = kBackdropQueue;
    d.cull = CullMode::Off;
    d.defaults = {ColourDefault("_ColorLight", Color::FromBytes(200, 225, 250)),
                  ColourDefault("_ColorDark", Color::FromBytes(120, 150, 205)),
                  ColourDefault("_LayeredFogCol", Color::FromBytes(235, 240, 255, 128)),
                  ColourDefault("_Color", Color::White())};
    Shader::Register(std::move(d));
}

// Props and caps: vertex colour times _Color with the scene's fog, worked out at the corners
// (the pieces are small next to the fog's distances).
void MakeFlatShader() {
    ShaderDescription d;
    d.name = "Decor/Flat";
    d.vertexSource = R"(
uniform vec4 _Color;
out vec3 v_Color;
void main() {
    vec4 view = u_View * (u_Model * vec4(a_Position, 1.0));
    v_Color = vorlin_ApplyFog(a_Color.rgb * _Color.rgb, u_Orthographic > 0.5 ? -view.z : length(view.xyz));
    gl_Position = u_Proj * view;
}
)";
    d.fragmentSource = R"(
in vec3 v_Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_Color, 1.0);
}
)";
    d.queue = kPropsQueue;
    d.cull = CullMode::Off;
    d.defaults.push_back(ColourDefault("_Color", Color::White()));
    Shader::Register(std::move(d));
}

}  // namespace

void RegisterDecorShaders() {
    static const bool registered = [] {
        MakeGlowShader();
        MakeBackdropShader();
        MakeFlatShader();
        return true;
    }();
    (void)registered;
}

std::unique_ptr<Environment> BuildEnvironment(const EnvironmentSpec& s) {
    RegisterDecorShaders();
    auto env = std::make_unique<Environment>();
    env->Name = s.Name;
    env->Background = Material::Create("Decor/Backdrop", s.Name + " background");
    env->Background->SetColor("_ColorLight", s.BackgroundLight);
    env->Background->SetColor("_ColorDark", s.BackgroundDark);
    env->Background->SetColor("_LayeredFogCol", s.LayeredFog);
    // Fogged at its corners: the plane lies 500 below the floors, beyond the fog's end.
    env->GroundPlane = ColourMaterial("Decor/Flat", s.Ground, s.Name + " ground");
    env->GroundPlane->SetInt("_Cull", 0);
    env->GroundPlane->SetRenderQueue(kGroundQueue);  // far below: shaded only where nothing else is
    env->CubeTop = ColourMaterial("Lit", s.CubeTop, s.Name + " platform top");
    env->CubeSide = ColourMaterial("Lit", s.CubeSide, s.Name + " platform side");
    env->Skybox = Material::Create("Sky", s.Name + " sky");
    for (int i = 0; i < 5; ++i) env->Skybox->SetColor("_Color" + std::to_string(i + 1), s.Sky[size_t(i)]);
    env->FogColor = s.Fog;
    env->CameraClearColor = s.Sky[2];

    // The templates make the look's art when they are first built (see ArtOf).
    const Environment* look = env.get();
    auto spec = std::make_shared<const EnvironmentSpec>(s);
    env->OwnedTemplates.push_back(std::make_unique<Template>(
        "Decor " + s.Name, [look, spec](GameObject& root) { BuildPiece(root, ArtOf(*look, *spec).piece); }));
    env->DecorTemplate = env->OwnedTemplates.back().get();
    if (s.SkyObject.Kind != SkyObjectKind::None) {
        env->OwnedTemplates.push_back(
            std::make_unique<Template>("Sky " + s.Name, [look, spec](GameObject& root) {
                const LookArt& art = ArtOf(*look, *spec);
                BuildSky(root, spec->SkyObject, art.sky.body, art.sky.rays, art.sky.stars, art.piece.glow_);
            }));
        env->SkyTemplate = env->OwnedTemplates.back().get();
    }
    env->UISprite = PaintWorldPicture(s, Profiles(s), kHalfWidth);
    return env;
}

const BuiltEnvironments* CurrentBuiltEnvironments() {
    Library& lib = Lib();
    const EnvironmentsContent* content = CurrentEnvironments();
    if (!content) return nullptr;
    if (lib.source == content) return &lib.built;
    // Environments made from older data stay alive: scene objects may still use them.
    lib.source = content;
    lib.built = {};
    for (const EnvironmentSpec& s : content->Sets) {
        lib.owned.push_back(BuildEnvironment(s));
        lib.built.Sets.push_back(lib.owned.back().get());
    }
    lib.owned.push_back(BuildEnvironment(content->Bonus));
    lib.built.Bonus = lib.owned.back().get();
    lib.owned.push_back(MakeReference(lib));
    lib.built.Reference = lib.owned.back().get();

    auto groundMesh = std::make_shared<Mesh>("InfiniteGroundPlane");
    {
        // Behind the near layer the silhouettes' bodies, down to kBase, hide the ground from every
        // view the camera has (its lowest line of sight meets the far layer well above kBase), so
        // the plane ends there: the rasteriser no longer depth-tests it over half the screen.
        const float e = 6000.0f, back = kLayerZ[2];
        const glm::vec3 p[4] = {{-e, 0, -e}, {-e, 0, back}, {e, 0, back}, {e, 0, -e}};
        const glm::vec3 n[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        groundMesh->SetVertices(p);
        groundMesh->SetNormals(n);
        groundMesh->SetTriangles(idx);
    }
    auto refGround = lib.built.Reference->GroundPlane;
    lib.templates.push_back(std::make_unique<Template>(
        "InfiniteGroundPlane",
        [groundMesh, refGround](GameObject& root) { AddRenderer(root, groundMesh, refGround); }));
    lib.built.GroundPlane = lib.templates.back().get();
    // Until a look is applied the builder makes the first look's piece.
    lib.built.DefaultDecor = lib.built.Sets.front()->DecorTemplate;
    return &lib.built;
}

}  // namespace vorlin
