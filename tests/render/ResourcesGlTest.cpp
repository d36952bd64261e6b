// Textures, sprites and meshes on the GPU.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "tests/render/GlFixture.h"

using namespace vorlin;
using vorlin::test::GlTest;

namespace {

class Resources : public GlTest {
protected:
    Camera* cam_ = nullptr;
    void SetUp() override {
        GlTest::SetUp();
        GameObject* camObj = scene().CreateGameObject("Camera");
        camObj->transform().SetPosition({0, 0, -10});
        cam_ = camObj->AddComponent<Camera>();
        cam_->clearFlags = CameraClearFlags::SolidColor;
        cam_->backgroundColor = Color::Black();
    }
    // A quad of the given size facing the camera, showing the texture unlit.
    void TexturedQuad(const std::shared_ptr<Texture>& tex, float size = 4.0f) {
        GameObject* go = scene().CreateGameObject("Quad");
        go->transform().SetLocalScale(glm::vec3(size));
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Quad();
        auto mat = Material::Create("Unlit");
        mat->SetMainTexture(tex);
        r->SetSharedMaterial(mat);
    }
    Color At(const glm::vec3& world) {
        const glm::vec3 s = cam_->WorldToScreenPoint(world);
        return Pixel(int(s.x), int(s.y));
    }
};

TEST_F(Resources, PngTextureIsSampledRightWayUp) {
    // 2 x 2: red, green on the top row; blue, white below.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vorlin_tex_test-" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(WritePng(path, 2, 2, px));
    auto tex = Texture::Load(path);
    std::filesystem::remove(path);
    ASSERT_FALSE(tex->isPlaceholder());
    tex->filterMode = FilterMode::Point;
    TexturedQuad(tex);
    Frame();
    EXPECT_COLOR_NEAR(At({-1, 1, 0}), Color::Red(), 2);
    EXPECT_COLOR_NEAR(At({1, 1, 0}), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At({-1, -1, 0}), Color::Blue(), 2);
    EXPECT_COLOR_NEAR(At({1, -1, 0}), Color::White(), 2);
}

TEST_F(Resources, ABlockWrittenAfterUploadShowsWhereItWasWrittenAndNothingElseChanges) {
    // 4 x 4 black, drawn once; then the top-right 2 x 2 block becomes red, the bottom-left
    // pixel green.
    std::vector<uint8_t> black(4 * 4 * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    auto tex = Texture::FromPixels(4, 4, black);
    tex->filterMode = FilterMode::Point;
    TexturedQuad(tex);
    Frame();
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    tex->WriteRegion(2, 0, 2, 2, red);
    tex->WriteRegion(0, 3, 1, 1, green);
    tex->WriteRegion(3, 3, 2, 2, red);  // reaches outside: refused
    Frame();
    EXPECT_COLOR_NEAR(At({1.5f, 1.5f, 0}), Color::Red(), 2);
    EXPECT_COLOR_NEAR(At({0.5f, 0.5f, 0}), Color::Red(), 2);
    EXPECT_COLOR_NEAR(At({-0.5f, 0.5f, 0}), Color::Black(), 2);
    EXPECT_COLOR_NEAR(At({-1.5f, -1.5f, 0}), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At({1.5f, -1.5f, 0}), Color::Black(), 2);
}

TEST_F(Resources, APaintedTextureIsPaintedWhenFirstDrawnKeepsNoCopyAndRepaintsInANewContext) {
    int paints = 0;
    auto paint = [&paints] {
        ++paints;
        std::vector<uint8_t> px(4 * 4 * 4, 255);  // top half red, bottom half blue
        for (size_t i = 0; i < px.size(); i += 4) {
            const bool top = i < px.size() / 2;
            px[i] = top ? 255 : 0;
            px[i + 1] = 0;
            px[i + 2] = top ? 0 : 255;
        }
        return px;
    };
    auto tex = Texture::Painted(4, 4, paint, "painted");
    tex->filterMode = FilterMode::Point;
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(tex->width(), 4);
    TexturedQuad(tex);
    for (int context = 0; context < 2; ++context) {
        SCOPED_TRACE(context);
        Frame();
        Frame();
        EXPECT_EQ(paints, context + 1);
        EXPECT_TRUE(tex->pixels().empty());
        EXPECT_COLOR_NEAR(At({1, 1, 0}), Color::Red(), 2);
        EXPECT_COLOR_NEAR(At({-1, -1, 0}), Color::Blue(), 2);
        GraphicsContext::SetAvailable(true);  // as after a lost context: GPU objects are gone
    }

    // A block written into a painted texture stays through a new context.
    const uint8_t green[4] = {0, 255, 0, 255};
    tex->WriteRegion(0, 3, 1, 1, green);
    Frame();
    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(paints, 3);
    EXPECT_COLOR_NEAR(At({-1.5f, -1.5f, 0}), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At({1, 1, 0}), Color::Red(), 2);

    // A painter giving the wrong number of bytes shows the placeholder.
    auto bad = Texture::Painted(
        4, 4, [] { return std::vector<uint8_t>(3); }, "bad");
    bad->Handle();
    EXPECT_TRUE(bad->isPlaceholder());
}

// A shader is built by the first frame after it is registered or after a new context, even
// when nothing draws it yet, so a shader first shown late in a session builds nothing then.
TEST_F(Resources, ShadersAreBuiltAheadOfTheirFirstDraw) {
    Frame();  // the shaders registered before this test
    ShaderDescription d;
    d.name = "Test/BuiltAhead";
    d.vertexSource = "void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }\n";
    d.fragmentSource = "out vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 1.0, 1.0, 1.0); }\n";
    d.cull = CullMode::Off;
    auto shader = Shader::Register(std::move(d));
    const int64_t before = ShaderProgram::BuildCount();
    Frame();
    EXPECT_EQ(ShaderProgram::BuildCount(), before + 1);

    GameObject* go = scene().CreateGameObject("Quad");
    go->transform().SetLocalScale(glm::vec3(4.0f));
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad();
    r->SetSharedMaterial(Material::Create(shader));
    for (int context = 0; context < 2; ++context) {
        SCOPED_TRACE(context);
        const int64_t built = ShaderProgram::BuildCount();
        Frame();
        EXPECT_EQ(ShaderProgram::BuildCount(), built);  // drawn for the first time: nothing to build
        EXPECT_COLOR_NEAR(At({0, 0, 0}), Color(0, 1, 1, 1), 2);
        // A new context: the next frame builds every registered shader again, this one included.
        GraphicsContext::SetAvailable(true);
        go->SetActive(false);
        Frame();
        EXPECT_GT(ShaderProgram::BuildCount(), built);
        go->SetActive(true);
    }
}

// Shaders that differ only in render state share one program, and each still draws with its own
// default values.
TEST_F(Resources, ShadersOfOneSourceShareAProgramAndKeepTheirOwnDefaults) {
    Frame();
    auto make = [](const char* name, CullMode cull, Color color) {
        ShaderDescription d;
        d.name = name;
        d.vertexSource = "void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }\n";
        d.fragmentSource = "uniform vec4 _Tint;\nout vec4 fragColor;\nvoid main() { fragColor = _Tint; }\n";
        d.cull = cull;
        PropertyValue v;
        v.kind = PropertyKind::Color;
        v.v = color.ToVec4();
        d.defaults = {{"_Tint", v}};
        return Shader::Register(std::move(d));
    };
    const int64_t before = ShaderProgram::BuildCount();
    auto red = make("Test/SharedRed", CullMode::Off, Color::Red());
    auto green = make("Test/SharedGreen", CullMode::Back, Color::Green());
    Frame();
    EXPECT_EQ(ShaderProgram::BuildCount(), before + 1);
    EXPECT_EQ(red->Program(), green->Program());

    for (int i = 0; i < 4; ++i) {  // interleaved left to right: red, green, red, green
        GameObject* go = scene().CreateGameObject("Quad");
        go->transform().SetPosition({-3.0f + 2.0f * float(i), 0, 0});
        go->transform().SetLocalScale(glm::vec3(1.5f));
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Quad();
        r->SetSharedMaterial(Material::Create(i % 2 ? green : red));
    }
    Frame();
    for (int i = 0; i < 4; ++i)
        EXPECT_COLOR_NEAR(At({-3.0f + 2.0f * float(i), 0, 0}), i % 2 ? Color::Green() : Color::Red(), 2) << i;
}

TEST_F(Resources, ABlockTextureSendsEachBlockOnceKeepsNoCopyAndRepaintsItsBlocksInANewContext) {
    // The texture's owner keeps what it placed, as the icon atlas does, to paint it again.
    struct Placed {
        int x, y;
        uint8_t r, g, b;
    };
    std::vector<Placed> placed;
    int repaints = 0;
    auto repaint = [&] {
        ++repaints;
        std::vector<uint8_t> px(4 * 4 * 4, 0);
        for (const Placed& p : placed)
            for (int y = p.y; y < p.y + 2; ++y)
                for (int x = p.x; x < p.x + 2; ++x) {
                    uint8_t* q = &px[size_t(y * 4 + x) * 4];
                    q[0] = p.r, q[1] = p.g, q[2] = p.b, q[3] = 255;
                }
        return px;
    };
    auto place = [&](const std::shared_ptr<Texture>& tex, Placed p) {
        placed.push_back(p);
        std::vector<uint8_t> block;
        for (int i = 0; i < 4; ++i) block.insert(block.end(), {p.r, p.g, p.b, 255});
        tex->WriteRegion(p.x, p.y, 2, 2, block);
    };
    auto tex = Texture::Blocks(4, 4, repaint, "blocks");
    tex->filterMode = FilterMode::Point;
    TexturedQuad(tex);

    const glm::vec3 topLeft{-1, 1, 0}, bottomRight{1, -1, 0}, bottomLeft{-1, -1, 0};
    place(tex, {0, 0, 0, 255, 0});
    EXPECT_GT(tex->HeldBytes(), 0u);  // waiting for the first draw
    Frame();
    EXPECT_EQ(tex->HeldBytes(), 0u);
    EXPECT_COLOR_NEAR(At(topLeft), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At(bottomLeft), Color::Black(), 2);
    place(tex, {2, 2, 255, 0, 0});
    Frame();
    EXPECT_EQ(tex->HeldBytes(), 0u);
    EXPECT_COLOR_NEAR(At(bottomRight), Color::Red(), 2);
    EXPECT_COLOR_NEAR(At(topLeft), Color::Green(), 2);  // the first block was not lost
    EXPECT_EQ(repaints, 0);

    GraphicsContext::SetAvailable(true);  // a lost context: the GPU copy is gone
    Frame();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(tex->HeldBytes(), 0u);
    EXPECT_COLOR_NEAR(At(topLeft), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At(bottomRight), Color::Red(), 2);
    place(tex, {0, 2, 0, 0, 255});
    Frame();
    EXPECT_EQ(repaints, 1);
    EXPECT_COLOR_NEAR(At(bottomLeft), Color::Blue(), 2);

    // Written with no context at all (headless), nothing is kept; a context made later repaints.
    GraphicsContext::SetAvailable(false);
    place(tex, {2, 0, 255, 255, 255});
    EXPECT_EQ(tex->HeldBytes(), 0u);
    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(repaints, 2);
    EXPECT_COLOR_NEAR(At({1, 1, 0}), Color::White(), 2);
    EXPECT_COLOR_NEAR(At(bottomLeft), Color::Blue(), 2);
}

TEST_F(Resources, ARenderTextureAsksItsOwnerToRepaintOnceInEachContextItWasNotDrawnIn) {
    // The owner fills the picture with one colour, as a booth camera would draw it.
    auto fill = [](RenderTexture& t, const Color& c) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.Framebuffer());
        glViewport(0, 0, t.width(), t.height());
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    auto picture = RenderTexture::Create(8, 8, "picture");
    int repaints = 0;
    picture->SetRepaint([&, weak = std::weak_ptr<RenderTexture>(picture)] {
        ++repaints;
        if (auto t = weak.lock()) fill(*t, Color::Green());
    });
    TexturedQuad(picture);
    Frame();
    EXPECT_EQ(repaints, 1) << "never drawn in this context";
    EXPECT_COLOR_NEAR(At({0, 0, 0}), Color::Green(), 2);
    Frame();
    EXPECT_EQ(repaints, 1);

    GraphicsContext::SetAvailable(true);  // as after a lost context: GPU objects are gone
    Frame();
    EXPECT_EQ(repaints, 2);
    EXPECT_COLOR_NEAR(At({0, 0, 0}), Color::Green(), 2);

    // Drawn by its owner in the new context before the frame: not asked.
    GraphicsContext::SetAvailable(true);
    fill(*picture, Color::Blue());
    Frame();
    EXPECT_EQ(repaints, 2);
    EXPECT_COLOR_NEAR(At({0, 0, 0}), Color::Blue(), 2);

    // A resize leaves blank storage: asked again.
    picture->Resize(16, 16);
    Frame();
    EXPECT_EQ(repaints, 3);
    EXPECT_COLOR_NEAR(At({0, 0, 0}), Color::Green(), 2);

    // Repaints removed, and textures gone, are never asked.
    picture->SetRepaint({});
    int goneRepaints = 0;
    RenderTexture::Create(4, 4)->SetRepaint([&goneRepaints] { ++goneRepaints; });
    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(goneRepaints, 0);
}

TEST_F(Resources, MissingTextureLogsOnceAndShowsThePlaceholder) {
    static int run = 0;
    const std::string path = "/nowhere/no-such-texture-" + std::to_string(run++) + ".png";
    int errors = 0;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && line.find(path) != std::string_view::npos) ++errors;
    });
    auto a = Texture::Load(path);
    auto b = Texture::Load(path);
    Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a, b);
    TexturedQuad(a, 8.0f);
    Frame();
    // Magenta and black checks: both colours appear across the quad.
    int magenta = 0, black = 0;
    for (int i = 0; i < 8; ++i) {
        const Color c = At({-3.5f + float(i), 0.2f, 0});
        magenta += vorlin::test::ColorDistance(c, Color::Magenta()) < 4;
        black += vorlin::test::ColorDistance(c, Color::Black()) < 4;
    }
    EXPECT_GT(magenta, 0);
    EXPECT_GT(black, 0);
}

TEST_F(Resources, SpriteLineTrailAndParticlesDrawWhereTheyAre) {
    auto yellow = Texture::Solid(Color::Yellow(), 4, 4);
    GameObject* s = scene().CreateGameObject("Sprite");
    s->transform().SetPosition({-2, 2, 0});
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(yellow, {}, {0.5f, 0.5f}, 4.0f);  // 1 x 1 unit

    GameObject* l = scene().CreateGameObject("Line");
    auto* line = l->AddComponent<LineRenderer>();
    const glm::vec3 pts[2] = {{-3, -2, 0}, {3, -2, 0}};
    line->SetPositions(pts);
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color::Green();

    GameObject* t = scene().CreateGameObject("Trail");
    t->transform().SetPosition({-2, 0, 0});
    auto* trail = t->AddComponent<TrailRenderer>();
    trail->time = 10.0f;
    trail->startWidth = trail->endWidth = 0.5f;
    trail->startColor = trail->endColor = Color::Red();

    GameObject* p = scene().CreateGameObject("Burst");
    p->transform().SetPosition({2, 2, 0});
    auto* ps = p->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 1.0f;
    ps->main.startColor = Color::Blue();
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts.push_back({0.0f, 5});
    ps->shape.shapeType = ParticleShape::Point;
    ps->sharedMaterials.push_back(Material::Create("Unlit/Transparent"));

    Frame();
    for (int i = 0; i < 10; ++i) {
        t->transform().SetPosition({-2.0f + 0.4f * float(i + 1), 0, 0});
        Frame();
    }
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_COLOR_NEAR(At({-2, 2, 0}), Color::Yellow(), 2);
    EXPECT_COLOR_NEAR(At({0, -2, 0}), Color::Green(), 2);
    EXPECT_COLOR_NEAR(At({0, 0, 0}), Color::Red(), 2);        // the trail's path
    EXPECT_COLOR_NEAR(At({-2.6f, 0, 0}), Color::Black(), 2);  // behind where it started
    EXPECT_COLOR_NEAR(At({2, 2, 0}), Color::Blue(), 2);
}

TEST_F(Resources, MeshWithBadIndicesIsSkippedNotDrawn) {
    auto mesh = std::make_shared<Mesh>("broken");
    const glm::vec3 p[3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    const uint32_t idx[3] = {0, 1, 7};
    mesh->SetVertices(p);
    mesh->SetTriangles(idx);
    GameObject* go = scene().CreateGameObject("Broken");
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(Material::Create("Unlit"));
    Frame();
    EXPECT_EQ(renderer_.stats().drawCalls, 0);
    const uint32_t good[3] = {0, 1, 2};
    mesh->SetTriangles(good);
    Frame();
    EXPECT_EQ(renderer_.stats().drawCalls, 1);
}

}  // namespace
