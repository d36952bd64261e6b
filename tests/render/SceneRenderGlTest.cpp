// A known scene drawn offscreen: the colours must be where the scene puts them.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/render/GlFixture.h"

using namespace vorlin;
using vorlin::test::GlTest;

namespace {

const Color kTop = Color::FromBytes(40, 80, 200);
const Color kBottom = Color::FromBytes(250, 200, 120);
const Color kFog = Color::FromBytes(90, 200, 110);

class SceneRender : public GlTest {
protected:
    Camera* MakeCamera(glm::vec3 position = {0, 0, -10}) {
        GameObject* go = scene().CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(position);
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 60.0f;
        cam->farClipPlane = 500.0f;
        return cam;
    }
    std::shared_ptr<Material> Sky() {
        auto sky = Material::Create("Sky");
        sky->SetColor("_Color1", kTop);
        sky->SetColor("_Color2", kTop);
        sky->SetColor("_Color3", Color::Gray());
        sky->SetColor("_Color4", kBottom);
        sky->SetColor("_Color5", kBottom);
        return sky;
    }
    MeshRenderer* MakeMesh(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                           glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f), int layer = 0) {
        GameObject* go = scene().CreateGameObject(name);
        go->layer = layer;
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->SetSharedMaterial(std::move(mat));
        return r;
    }
    void SunFromCamera(float intensity = 1.0f) {
        GameObject* go = scene().CreateGameObject("Sun");
        Light* light = go->AddComponent<Light>();
        light->intensity = intensity;  // shines along +z, onto the faces the camera sees
    }
};

TEST_F(SceneRender, SkyGradientFogAndLitMeshLandWhereTheyMust) {
    MakeCamera();
    RenderSettings::skybox = Sky();
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = kFog;
    RenderSettings::fogStartDistance = 5.0f;
    RenderSettings::fogEndDistance = 50.0f;
    SunFromCamera();

    const Color albedo(0.5f, 0.25f, 0.1f);
    auto lit = Material::Create("Lit");
    lit->SetColor(albedo);
    MakeMesh("Cube", Mesh::Cube(), lit, {0, 0, 0}, glm::vec3(2.0f));
    // A wall far behind, lower left: well past the fog's end, it must read as pure fog.
    MakeMesh("Far wall", Mesh::Quad(), lit, {-60, -70, 200}, glm::vec3(120.0f));

    Frame();
    const int w = Width(), h = Height();
    EXPECT_COLOR_NEAR(Pixel(w / 2, 2), kTop, 6);         // sky at the top
    EXPECT_COLOR_NEAR(Pixel(w - 3, h - 3), kBottom, 6);  // sky at the bottom right, nothing in front
    EXPECT_COLOR_NEAR(Pixel(3, h - 3), kFog, 4);         // the far wall is lost in fog

    // The cube's front face: lit head-on, then fogged by its distance (9 units, 4 into the fog).
    const float distance = 9.0f;
    const float keep = (50.0f - distance) / 45.0f;
    const glm::vec3 shaded = albedo.ToVec3() * (0.2f * 0.9f + 1.0f);
    const glm::vec3 expected = glm::mix(kFog.ToVec3(), shaded, keep);
    EXPECT_COLOR_NEAR(Pixel(w / 2, h / 2), Color(expected.x, expected.y, expected.z), 6);
}

// Under a sky the colour buffer is not cleared, so each pixel must be written again every
// frame: by the sky where nothing is, and an opaque draw that blends must still see the
// camera's background, not what the last frame left there.
TEST_F(SceneRender, UnderTheSkyNothingOfTheLastFrameShowsThrough) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color::Black();
    RenderSettings::skybox = Sky();
    ShaderDescription d;
    d.name = "Test/OpaqueQueueBlend";
    d.vertexSource = "void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }";
    d.fragmentSource = "uniform vec4 _Color;\nout vec4 fragColor;\nvoid main() { fragColor = _Color; }";
    d.blend = BlendMode::Alpha;
    d.cull = CullMode::Off;
    Shader::Register(std::move(d));
    auto green = Material::Create("Unlit");
    green->SetColor(Color::Green());
    auto halfRed = Material::Create("Test/OpaqueQueueBlend");
    halfRed->SetColor(Color(1, 0, 0, 0.5f));
    MeshRenderer* left = MakeMesh("Left", Mesh::Quad(), green, {-2, 0, 0}, glm::vec3(2.0f));
    MeshRenderer* right = MakeMesh("Right", Mesh::Quad(), green, {2, 0, 0}, glm::vec3(2.0f));
    const glm::vec3 l = cam->WorldToScreenPoint({-2, 0, 0}), r = cam->WorldToScreenPoint({2, 0, 0});
    left->gameObject().SetActive(false);
    Frame();
    const Color sky = Pixel(int(l.x), int(l.y));
    left->gameObject().SetActive(true);
    Frame();
    EXPECT_COLOR_NEAR(Pixel(int(l.x), int(l.y)), Color::Green(), 2);
    EXPECT_COLOR_NEAR(Pixel(int(r.x), int(r.y)), Color::Green(), 2);

    left->gameObject().SetActive(false);
    right->SetSharedMaterial(halfRed);
    Frame();
    EXPECT_COLOR_NEAR(Pixel(int(l.x), int(l.y)), sky, 1);
    EXPECT_COLOR_NEAR(Pixel(int(r.x), int(r.y)), Color(0.5f, 0.0f, 0.0f), 3);
}

TEST_F(SceneRender, FacesTurnedFromTheLightAreDarkerButNotBlack) {
    Camera* cam = MakeCamera({0, 6, -8});
    cam->transform().SetEulerAngles({36.87f, 0, 0});  // looking down at the cube's top and front
    cam->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = scene().CreateGameObject("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({90, 0, 0});  // straight down: lights the top face
    RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f);
    auto white = Material::Create("Lit");
    MakeMesh("Cube", Mesh::Cube(), white, {0, 0, 0}, glm::vec3(3.0f));
    Frame();
    // Project the centres of the top and front faces to find their pixels.
    const glm::vec3 top = cam->WorldToScreenPoint({0, 1.5f, 0});
    const glm::vec3 front = cam->WorldToScreenPoint({0, 0, -1.5f});
    const Color topColor = Pixel(int(top.x), int(top.y));
    const Color frontColor = Pixel(int(front.x), int(front.y));
    EXPECT_GT(topColor.r, 0.95f);
    EXPECT_LT(frontColor.r, topColor.r - 0.2f);
    EXPECT_GT(frontColor.r, 0.35f);  // wrapped light plus ambient: soft, never black
}

TEST_F(SceneRender, PropertyBlockOverridesOnlyItsRenderer) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    auto shared = Material::Create("Unlit");
    shared->SetColor(Color::Red());
    MakeMesh("Left", Mesh::Quad(), shared, {-2, 0, 0}, glm::vec3(2.0f));
    MeshRenderer* right = MakeMesh("Right", Mesh::Quad(), shared, {2, 0, 0}, glm::vec3(2.0f));
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Green());
    right->SetPropertyBlock(block);
    Frame();
    const glm::vec3 l = cam->WorldToScreenPoint({-2, 0, 0}), r = cam->WorldToScreenPoint({2, 0, 0});
    EXPECT_COLOR_NEAR(Pixel(int(l.x), int(l.y)), Color::Red(), 2);
    EXPECT_COLOR_NEAR(Pixel(int(r.x), int(r.y)), Color::Green(), 2);
    EXPECT_EQ(shared->color(), Color::Red());

    // Swapping the shared material by reference changes every renderer that holds it.
    shared->SetColor(Color::Blue());
    right->ClearPropertyBlock();
    Frame();
    EXPECT_COLOR_NEAR(Pixel(int(l.x), int(l.y)), Color::Blue(), 2);
    EXPECT_COLOR_NEAR(Pixel(int(r.x), int(r.y)), Color::Blue(), 2);
}

TEST_F(SceneRender, TransparentObjectsBlendBackToFrontWhateverTheirOrder) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    auto nearMat = Material::Create("Unlit/Transparent");
    nearMat->SetColor(Color(1, 0, 0, 0.5f));
    auto farMat = Material::Create("Unlit/Transparent");
    farMat->SetColor(Color(0, 0, 1, 0.5f));
    // Created near first: drawn in creation order, the far one would cover it.
    MakeMesh("Near", Mesh::Quad(), nearMat, {0, 0, 0}, glm::vec3(4.0f));
    MakeMesh("Far", Mesh::Quad(), farMat, {0, 0, 2}, glm::vec3(4.0f));
    Frame();
    const glm::vec3 c = cam->WorldToScreenPoint({0, 0, 0});
    // Far over black, then near over that: red 0.5, blue 0.25.
    EXPECT_COLOR_NEAR(Pixel(int(c.x), int(c.y)), Color(0.5f, 0.0f, 0.25f), 3);
}

TEST_F(SceneRender, CullingMaskAndViewportRect) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    cam->cullingMask = ~(1u << 16);
    cam->rect = Rect(0.0f, 0.5f, 1.0f, 0.5f);  // the upper half of the screen
    auto red = Material::Create("Unlit");
    red->SetColor(Color::Red());
    auto green = Material::Create("Unlit");
    green->SetColor(Color::Green());
    MakeMesh("Seen", Mesh::Quad(), red, {-2, 0, 0}, glm::vec3(2.0f));
    MakeMesh("Hidden layer", Mesh::Quad(), green, {2, 0, 0}, glm::vec3(2.0f), 16);
    Frame();
    const glm::vec3 seen = cam->WorldToScreenPoint({-2, 0, 0});
    const glm::vec3 hidden = cam->WorldToScreenPoint({2, 0, 0});
    EXPECT_LT(seen.y, Height() / 2.0f);  // the view sits in the upper half
    EXPECT_COLOR_NEAR(Pixel(int(seen.x), int(seen.y)), Color::Red(), 2);
    EXPECT_COLOR_NEAR(Pixel(int(hidden.x), int(hidden.y)), Color::Black(), 2);
    // Below the viewport nothing was drawn.
    EXPECT_COLOR_NEAR(Pixel(Width() / 2, Height() - 5), Color::Black(), 2);
}

TEST_F(SceneRender, RenderTexturesOfOneSizeEachSeeTheirOwnDepth) {
    // Two booths draw into textures of the same size: the first a quad close to its camera, the
    // second a quad far from its own. What the first left in depth must not hide the second's.
    auto booth = [&](float x, float distance, int layer, const Color& color) {
        GameObject* camObj = scene().CreateGameObject("Booth camera");
        camObj->transform().SetPosition({x, 0, -distance});
        Camera* cam = camObj->AddComponent<Camera>();
        cam->cullingMask = 1u << layer;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::Blue();
        cam->targetTexture = RenderTexture::Create(32, 32, "booth");
        auto mat = Material::Create("Unlit");
        mat->SetColor(color);
        MakeMesh("Model", Mesh::Quad(), mat, {x, 0, 0}, glm::vec3(distance), layer);
        return cam;
    };
    Camera* near = booth(100, 1.0f, 16, Color::Yellow());
    near->depth = -2;
    Camera* far = booth(200, 40.0f, 17, Color::Red());
    far->depth = -1;
    Frame();
    for (Camera* cam : {near, far}) {
        const std::vector<uint8_t> px = cam->targetTexture->ReadPixels();
        ASSERT_EQ(px.size(), 32u * 32u * 4u);
        const uint8_t* p = &px[size_t(16 * 32 + 16) * 4];
        EXPECT_COLOR_NEAR(Color::FromBytes(p[0], p[1], p[2]), cam == near ? Color::Yellow() : Color::Red(),
                          2);
    }
}

TEST_F(SceneRender, RenderTextureShowsItsCamerasView) {
    // A stage on layer 16 seen only by a camera that draws into a texture.
    GameObject* stageCamObj = scene().CreateGameObject("Booth camera");
    stageCamObj->transform().SetPosition({100, 0, -5});
    Camera* booth = stageCamObj->AddComponent<Camera>();
    booth->cullingMask = 1u << 16;
    booth->clearFlags = CameraClearFlags::SolidColor;
    booth->backgroundColor = Color::Blue();
    booth->targetTexture = RenderTexture::Create(64, 64, "booth");
    auto yellow = Material::Create("Unlit");
    yellow->SetColor(Color::Yellow());
    MakeMesh("Model", Mesh::Quad(), yellow, {100, 0, 0}, glm::vec3(1.5f), 16);

    // The main camera sees a screen showing that texture, and never the stage itself.
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    cam->cullingMask = ~(1u << 16);
    auto screenMat = Material::Create("Unlit");
    screenMat->SetMainTexture(booth->targetTexture);
    MakeMesh("Screen", Mesh::Quad(), screenMat, {0, 0, 0}, glm::vec3(4.0f));
    Frame();

    const std::vector<uint8_t> px = booth->targetTexture->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[size_t(y * 64 + x) * 4];
        return Color::FromBytes(p[0], p[1], p[2]);
    };
    EXPECT_COLOR_NEAR(at(32, 32), Color::Yellow(), 2);
    EXPECT_COLOR_NEAR(at(2, 2), Color::Blue(), 2);

    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    const glm::vec3 corner = cam->WorldToScreenPoint({-1.8f, 1.8f, 0});
    EXPECT_COLOR_NEAR(Pixel(int(centre.x), int(centre.y)), Color::Yellow(), 3);
    EXPECT_COLOR_NEAR(Pixel(int(corner.x), int(corner.y)), Color::Blue(), 3);
}

TEST_F(SceneRender, MeshRebuiltEveryFrameShowsItsLatestShape) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    auto mesh = std::make_shared<Mesh>("strip");
    auto mat = Material::Create("Unlit");
    MakeMesh("Strip", mesh, mat, {0, 0, 0});
    for (int frame = 0; frame < 3; ++frame) {
        const float x = -3.0f + 3.0f * float(frame);  // the square moves right each frame
        const glm::vec3 p[4] = {
            {x - 0.5f, -0.5f, 0}, {x - 0.5f, 0.5f, 0}, {x + 0.5f, 0.5f, 0}, {x + 0.5f, -0.5f, 0}};
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        if (frame == 0) {
            mesh->SetVertices(p);
            mesh->SetTriangles(idx);
        } else {
            std::copy(std::begin(p), std::end(p), mesh->MutableVertices().begin());
            mesh->MarkChanged(kChannelPositions);
        }
        Frame();
        const glm::vec3 now = cam->WorldToScreenPoint({x, 0, 0});
        const glm::vec3 before = cam->WorldToScreenPoint({x - 3.0f, 0, 0});
        EXPECT_COLOR_NEAR(Pixel(int(now.x), int(now.y)), Color::White(), 2) << "frame " << frame;
        if (frame > 0) {
            EXPECT_COLOR_NEAR(Pixel(int(before.x), int(before.y)), Color::Black(), 2) << "frame " << frame;
        }
        // Bounds follow the positions, so culling never drops the moved mesh.
        EXPECT_NEAR(mesh->bounds().center.x, x, 1e-5f);
    }
}

TEST_F(SceneRender, GlobalShaderValueReachesShadersThatDeclareIt) {
    ShaderDescription d;
    d.name = "Test/GlobalTint";
    d.vertexSource = "void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }";
    d.fragmentSource =
        "uniform float UnscaledTime; out vec4 o; void main() { o = vec4(fract(UnscaledTime), 0, 0, 1); }";
    Shader::Register(d);
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    MakeMesh("Quad", Mesh::Quad(), Material::Create("Test/GlobalTint"), {0, 0, 0}, glm::vec3(3.0f));
    Shader::SetGlobalFloat("UnscaledTime", 10.75f);
    Frame();
    const glm::vec3 c = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_COLOR_NEAR(Pixel(int(c.x), int(c.y)), Color(0.75f, 0, 0), 2);
}

TEST_F(SceneRender, MissingOrBrokenShaderFailsOnceAndDrawsMagenta) {
    // Names new to this process: each reports once per process.
    static int run = 0;
    const std::string brokenName = "Test/Broken" + std::to_string(run),
                      missingName = "Test/NoSuchShader" + std::to_string(run);
    ++run;
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    ShaderDescription broken;
    broken.name = brokenName;
    broken.vertexSource = "void main() { gl_Position = vec4(a_Position, 1.0); }";
    broken.fragmentSource = "out vec4 o; void main() { o = this_is_not_glsl; }";
    Shader::Register(broken);
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    MakeMesh("A", Mesh::Quad(), Material::Create(brokenName), {-2, 0, 0}, glm::vec3(2.0f));
    MakeMesh("B", Mesh::Quad(), Material::Create(missingName), {2, 0, 0}, glm::vec3(2.0f));
    Frame();
    Frame();
    Log::RemoveSink(sink);
    const glm::vec3 a = cam->WorldToScreenPoint({-2, 0, 0}), b = cam->WorldToScreenPoint({2, 0, 0});
    EXPECT_COLOR_NEAR(Pixel(int(a.x), int(a.y)), Color::Magenta(), 2);
    EXPECT_COLOR_NEAR(Pixel(int(b.x), int(b.y)), Color::Magenta(), 2);
    ASSERT_EQ(errors.size(), 2u);  // once each, though drawn twice
    const std::string all = errors[0] + "\n" + errors[1];
    EXPECT_NE(all.find(brokenName), std::string::npos);
    EXPECT_NE(all.find("this_is_not_glsl"), std::string::npos);  // the driver's message
    EXPECT_NE(all.find(missingName), std::string::npos);
}

}  // namespace
