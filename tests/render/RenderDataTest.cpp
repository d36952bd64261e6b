// The renderer's data without a GL context: meshes, materials, colours, gradients, particles,
// trails, and that nothing touches GL in a headless run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

using namespace vorlin;

namespace {

// Exercises the renderer's data classes with no GL context, stepping the one shared Application by
// hand. The fixture resets that Application before and after each test, so a test starts with its
// own scene, and Frames advances it by a fixed step, which lets tests state times as frame counts
// (30 frames are half a second). The particle tests build on a second fixture that hands out
// systems which emit nothing until told to. Many expected numbers follow from these steps, so
// changing the default step or adding a frame shifts them.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so expectations such as a
        // zero texture handle are not checked while a context exists.
        ASSERT_FALSE(GraphicsContext::Available());
        Application::Instance().Reset();
    }
    void TearDown() override { Application::Instance().Reset(); }
    Scene& scene() { return Application::Instance().scene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(dt);
    }
};

TEST_F(Headless, NothingTouchesGlWithoutAContext) {
    auto tex = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    EXPECT_EQ(tex->Handle(), 0u);
    auto rt = RenderTexture::Create(16, 16);
    EXPECT_EQ(rt->Framebuffer(), 0u);
    EXPECT_TRUE(rt->ReadPixels().empty());
    auto mesh = Mesh::Cube();
    EXPECT_FALSE(mesh->BindForDraw());
    EXPECT_EQ(Shader::Find("Lit")->Program(), nullptr);
    GameObject* go = scene().CreateGameObject("cube");
    go->AddComponent<MeshRenderer>()->mesh = mesh;
    scene().CreateGameObject("cam")->AddComponent<Camera>();
    RenderSystem renderer;
    Application::Instance().AddSystem(&renderer, 0);
    Frames(2);
    // The application was given a pointer to a local variable, so the system has to be taken out
    // before it goes out of scope.
    Application::Instance().RemoveSystem(&renderer);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    // The scene does hold a camera and a cube with a mesh, so zero here means the renderer did not
    // count a camera it could not draw for.
    EXPECT_EQ(renderer.stats().cameras, 0);
}

// The renderer visits only the renderers flagged active; the flags must follow every way a
// renderer comes and goes, and stay with their renderer when another one is destroyed.
TEST_F(Headless, ActiveRendererFlagsFollowEnablingActivationAndDestruction) {
    GameObject* parent = scene().CreateGameObject("parent");
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 5; ++i) {
        GameObject* go = scene().CreateGameObject("r" + std::to_string(i), &parent->transform());
        rs.push_back(go->AddComponent<MeshRenderer>());
    }
    GameObject* offParent = scene().CreateGameObject("off");
    offParent->SetActive(false);
    // Added below an inactive parent, this renderer is listed from the start with its flag off,
    // and is first enabled when the parent is switched on further down.
    MeshRenderer* late =
        scene().CreateGameObject("late", &offParent->transform())->AddComponent<MeshRenderer>();
    auto agree = [](const char* step) {
        const auto& all = Renderer::All();
        const auto& flags = Renderer::ActiveFlags();
        // The two lists are parallel, so entry i of one describes entry i of the other. A fatal
        // failure leaves only this lambda: it guards the loop against reading past the shorter
        // list, but the test itself goes on.
        ASSERT_EQ(all.size(), flags.size()) << step;
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(flags[i] != 0, all[i]->isActiveAndEnabled())
                << step << ": " << all[i]->gameObject().name;
    };
    agree("created");
    EXPECT_FALSE(late->isActiveAndEnabled());
    rs[1]->SetEnabled(false);
    agree("one disabled");
    parent->SetActive(false);
    agree("parent off");
    rs[1]->SetEnabled(true);
    parent->SetActive(true);
    agree("parent on");
    offParent->SetActive(true);
    agree("never-awoken renderer activated");
    EXPECT_TRUE(late->isActiveAndEnabled());
    // Both parents are active at this moment, so the move alone changes no state. Switching off
    // the new parent must then reach the moved renderer as well as the late one.
    rs[3]->gameObject().transform().SetParent(&offParent->transform(), false);
    offParent->SetActive(false);
    agree("moved under a parent then switched off");
    rs[2]->SetEnabled(false);
    scene().Destroy(&rs[0]->gameObject());  // an enabled one leaves: the last entry takes its place
    scene().Destroy(rs[4]);
    // The check comes a frame after the Destroy calls, so the test does not require them to take
    // effect at once.
    Frames(1);
    agree("destroyed");
    // Six renderers were made and two destroyed. The four left are 1, 2, 3 and the late one:
    // disabled or inactive renderers stay listed, and only number 1 still has its flag set.
    EXPECT_EQ(Renderer::All().size(), 4u);
}

TEST_F(Headless, MeshBoundsFollowPositionsAndNormalsFaceTheCamera) {
    Mesh m;
    const glm::vec3 p[3] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}};  // clockwise seen from -z
    const uint32_t idx[3] = {0, 1, 2};
    m.SetVertices(p);
    m.SetTriangles(idx);
    EXPECT_EQ(m.bounds().min(), glm::vec3(0, 0, 0));
    EXPECT_EQ(m.bounds().max(), glm::vec3(3, 2, 0));
    // The normal is the cross product of the edges from the first corner: (0, 2, 0) x (3, 0, 0) =
    // (0, 0, -6), which has unit length as (0, 0, -1). Swapping two indices would turn it round.
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], glm::vec3(0, 0, -1));
    m.MutableVertices()[2] = {-4, 0, 1};
    // Writing through MutableVertices bypasses the setters, so the changed range is reported by
    // hand: one vertex, starting at index 2. The bounds read next must include its new place.
    m.MarkChanged(kChannelPositions, 2, 1);
    EXPECT_EQ(m.bounds().min(), glm::vec3(-4, 0, 0));
    // Ready-made shapes agree with the winding: recomputed normals equal the stored ones.
    for (auto shape : {Mesh::Cube(), Mesh::Quad(), Mesh::Sphere(12, 8)}) {
        // A copy, not a reference, because RecalculateNormals overwrites the mesh's own normals.
        const std::vector<glm::vec3> stored = shape->normals();
        shape->RecalculateNormals();
        for (size_t i = 0; i < stored.size(); ++i) {
            if (shape->name == "Sphere" && (stored[i].y > 0.99f || stored[i].y < -0.99f)) continue;  // poles
            // A dot product above 0.7 allows about 45 degrees between the two normals, enough for
            // the sphere's flat facets, while reversed winding would give a negative value.
            EXPECT_GT(glm::dot(stored[i], shape->normals()[i]), 0.7f) << shape->name << " vertex " << i;
        }
    }
    // Sub-meshes share one index list in order.
    Mesh two;
    two.SetVertices(p);
    two.SetTriangles(idx, 1);
    // Starting at 9 makes the checks fail if SubMeshRange leaves its outputs untouched. Sub-mesh 0
    // was never filled, so sub-mesh 1 begins at index 0.
    uint32_t first = 9, count = 9;
    two.SubMeshRange(1, first, count);
    EXPECT_EQ(two.subMeshCount(), 2);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 3u);
}

TEST_F(Headless, MaterialsAreSharedAndCopiesAreIndependent) {
    auto shared = Material::Create("Lit");
    EXPECT_EQ(shared->color(), Color::White());  // the shader's default
    EXPECT_TRUE(shared->HasProperty("_AddColor"));
    EXPECT_FALSE(shared->HasProperty("_isBoost"));
    shared->SetFloat("_isBoost", 1.0f);  // kept though the shader ignores it
    EXPECT_EQ(shared->GetFloat("_isBoost"), 1.0f);

    GameObject* a = scene().CreateGameObject("a");
    GameObject* b = scene().CreateGameObject("b");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);
    // Asking for material() gives this renderer its own copy and puts it in place of the shared
    // one. Recolouring it therefore leaves both the shared material and the other renderer alone.
    Material* own = ra->material();
    EXPECT_EQ(own, ra->material());  // made once
    own->SetColor(Color::Red());
    EXPECT_EQ(shared->color(), Color::White());
    EXPECT_EQ(rb->sharedMaterial(), shared);
    EXPECT_EQ(ra->sharedMaterial().get(), own);

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Green());
    rb->SetPropertyBlock(block);
    block.SetColor("_Color", Color::Blue());  // the renderer holds its own copy
    MaterialPropertyBlock read;
    rb->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_Color"), Color::Green());
}

TEST_F(Headless, ColoursParseAndGradientsBlend) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // The short form doubles each digit, so F80 reads as FF, 88, 00, which is 255, 136, 0. A
    // missing hash, a non-hex digit or a wrong length gives no colour.
    const Case cases[] = {
        {"#FF8000", Color::FromBytes(255, 128, 0)},
        {"#ff800080", Color::FromBytes(255, 128, 0, 128)},
        {"#F80", Color::FromBytes(255, 136, 0)},
        {"FF8000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#12345", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Color::ParseHtml(c.text), c.expected) << c.text;
    EXPECT_EQ(Color::FromBytes(18, 52, 86, 120).ToHexRGBA(), "12345678");

    Gradient g;
    // Colour keys are {colour, time} and alpha keys {alpha, time}, blended separately. Halfway,
    // red and blue mix to (0.5, 0, 0.5) and alpha falls from 1 to 0.5; times past the last key
    // hold its value.
    g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}},
              {{1.0f, 0.0f}, {0.0f, 1.0f}});  // unsorted on purpose
    EXPECT_EQ(g.Evaluate(0.0f), Color::Red());
    EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(2.0f), Color(0, 0, 1, 0));
    g.mode = Gradient::Mode::Fixed;
    // Fixed mode does not blend: between the keys at 0 and 1 it already gives the later key's
    // blue.
    EXPECT_EQ(g.Evaluate(0.5f).b, 1.0f);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

class Particles : public Headless {
protected:
    ParticleSystem* Make() {
        GameObject* go = scene().CreateGameObject("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        // Ten seconds outlasts the runs of these tests, so unless a test shortens it, the live
        // count equals the number emitted.
        ps->main.startLifetime = 10.0f;
        ps->emission.rateOverTime = 0.0f;
        return ps;
    }
};

TEST_F(Particles, RateAndBurstsEmitTheRightCounts) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 30.0f;
    ps->emission.bursts.push_back({0.5f, 12});
    ps->emission.bursts.push_back({0.0f, 5, 3, 0.25f});  // three cycles: 0, 0.25, 0.5
    Frames(1);
    // One frame at 30 per second is only half a particle, so the count is just the first cycle of
    // the burst at time 0.
    EXPECT_EQ(ps->particleCount(), 5);
    Frames(59);  // one second in all
    EXPECT_NEAR(ps->particleCount(), 30 + 12 + 15, 1);
    ps->emission.enabled = false;
    const int before = ps->particleCount();
    Frames(30);
    EXPECT_EQ(ps->particleCount(), before);
}

TEST_F(Particles, LifetimeStopAndNonLoopingEnd) {
    ParticleSystem* ps = Make();
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20.0f;
    // Half a second at 20 per second emits about 10 particles. After 62 frames the one-second
    // duration is over, but particles born near its end live up to 0.5 s more; by frame 93 (1.55
    // s) they are gone too.
    Frames(30);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 5);
    Frames(32);  // past the duration
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());  // the last particles are still alive
    Frames(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, GameTimeStopsInSlowMotionUnscaledDoesNot) {
    ParticleSystem* game = Make();
    ParticleSystem* real = Make();
    game->emission.rateOverTime = real->emission.rateOverTime = 60.0f;
    real->main.useUnscaledTime = true;
    Time::SetTimeScale(0.0f);
    Frames(30);
    // The time scale is global, so it is put back before the checks. The unscaled system still saw
    // 30 frames of 1/60 s, hence about 30 particles.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(game->particleCount(), 0);
    EXPECT_NEAR(real->particleCount(), 30, 1);
}

TEST_F(Particles, MeshShapeEmitsOnTrianglesAndChildrenFollowPlay) {
    ParticleSystem* ps = Make();
    // With no speed, particles stay where they were born, so their positions after a frame are the
    // points the shape chose.
    ps->main.startSpeed = 0.0f;
    auto tri = std::make_shared<Mesh>();
    const glm::vec3 p[3] = {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}};
    const uint32_t idx[3] = {0, 1, 2};
    tri->SetVertices(p);
    tri->SetTriangles(idx);
    ps->shape.shapeType = ParticleShape::Mesh;
    ps->shape.mesh = tri;
    ps->emission.bursts.push_back({0.0f, 200});
    GameObject* child = scene().CreateGameObject("child", &ps->transform());
    auto* sub = child->AddComponent<ParticleSystem>();
    sub->emission.rateOverTime = 0.0f;
    sub->emission.bursts.push_back({0.0f, 7});
    ps->Stop();  // both were playing since they were added (play on awake)
    Frames(1);
    EXPECT_EQ(sub->particleCount(), 0);
    EXPECT_EQ(ps->particleCount(), 0);  // not playing yet
    ps->Play();
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 200);
    EXPECT_EQ(sub->particleCount(), 7);
    for (const auto& particle : ps->particles()) {
        const glm::vec3 q = particle.position;
        EXPECT_NEAR(q.z, 0.0f, 1e-5f);
        EXPECT_GE(q.x, -1e-4f);
        EXPECT_GE(q.y, -1e-4f);
        // The long edge runs from (0, 4) to (4, 0), so points inside satisfy x + y <= 4, with a
        // little room for rounding.
        EXPECT_LE(q.x + q.y, 4.0f + 1e-3f);  // inside the triangle
    }
}

TEST_F(Particles, EffectsNeverDrawFromTheGamesRandomSequence) {
    Random::InitState(1234);
    const float expected1 = Random::value();
    const float expected2 = Random::value();
    // Seeding again rewinds the sequence. If emission took even one value from it, the two draws
    // at the end would be shifted and differ from the expected ones.
    Random::InitState(1234);
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 100.0f;
    Frames(20);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_EQ(Random::value(), expected1);
    EXPECT_EQ(Random::value(), expected2);
}

// Headless runs draw nothing: systems make no particles but end, loop and play again on the frames
// a window's systems do.
TEST_F(Particles, AHeadlessRunKeepsTheClockOfEverySystemAndMakesNoParticles) {
    auto make = [this](bool loop) {
        ParticleSystem* ps = Make();
        ps->main.loop = loop;
        ps->main.duration = 0.5f;
        ps->emission.rateOverTime = 40.0f;
        ps->emission.bursts.push_back({0.1f, 6, 2, 0.2f});
        return ps;
    };
    std::vector<std::vector<bool>> playing(2);
    for (const bool headless : {false, true}) {
        // Both passes start from a fresh application, so their recorded states can be compared
        // frame by frame.
        Application::Instance().Reset();
        Application::Instance().headless = headless;
        ParticleSystem* once = make(false);
        ParticleSystem* looping = make(true);
        auto& seen = playing[headless ? 1 : 0];
        for (int frame = 0; frame < 90; ++frame) {
            if (frame == 60) once->Play();
            Frames(1);
            // Each frame adds two entries, so the one-off system at frame f is entry 2 * f and the
            // looping one 2 * f + 1.
            seen.push_back(once->isPlaying());
            seen.push_back(looping->isPlaying());
        }
        // An explicit Emit must make nothing in a headless run either, not just the timed
        // emission.
        once->Emit(5);
        if (headless) {
            EXPECT_EQ(once->particleCount(), 0);
            EXPECT_EQ(looping->particleCount(), 0);
        } else {
            EXPECT_GT(looping->particleCount(), 0);
        }
    }
    Application::Instance().headless = false;
    EXPECT_EQ(playing[1], playing[0]);
    EXPECT_FALSE(playing[0][2 * 40]);  // the one-off system had ended before it played again
    EXPECT_TRUE(playing[0][2 * 70]);
}

TEST_F(Headless, TrailRecordsMovementAndFadesOut) {
    GameObject* go = scene().CreateGameObject("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition({float(i) * 0.5f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(trail->positionCount(), 10);
    Frames(5);  // standing still adds nothing
    EXPECT_EQ(trail->positionCount(), 10);
    // Emission stops before the jump to x = 20, so the jump adds no point that would restart the
    // fade.
    trail->emitting = false;
    trail->autodestruct = true;
    go->transform().SetPosition({20, 0, 0});
    // The trail destroys its object in the end, so the loop below watches this reference, which
    // turns false then, rather than the raw pointer.
    Ref<TrailRenderer> ref(trail);
    Frames(20);
    ASSERT_TRUE(ref);
    EXPECT_GT(trail->positionCount(), 0);  // fading, not cut
    // The newest point was made 25 frames (about 0.42 s) before; it fades at 0.5 s, and then
    // the object goes.
    int frames = 0;
    // About 5 frames of the half second remain, hence the range of 4 to 7. The limit of 60 makes a
    // trail that never goes fail the test instead of hanging it.
    while (ref && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(ref);
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 7);
    EXPECT_EQ(scene().Find("trail"), nullptr);
}

TEST_F(Headless, LineBoundsCoverItsWidth) {
    GameObject* go = scene().CreateGameObject("line");
    auto* line = go->AddComponent<LineRenderer>();
    const glm::vec3 pts[2] = {{0, 0, 0}, {10, 0, 0}};
    line->SetPositions(pts);
    line->startWidth = 2.0f;
    line->endWidth = 1.0f;
    const Bounds b = line->worldBounds();
    EXPECT_FLOAT_EQ(b.min().y, -1.0f);
    // The bounds grow on every side by half the wider end: 2 / 2 = 1, so x reaches 10 + 1 = 11
    // although the line is only 1 wide there.
    EXPECT_FLOAT_EQ(b.max().x, 11.0f);
    line->useWorldSpace = false;
    go->transform().SetPosition({0, 5, 0});
    // With world space off, the points are relative to the object, so moving it up by 5 moves the
    // centre from 0 to 5.
    EXPECT_FLOAT_EQ(line->worldBounds().center.y, 5.0f);
}

}  // namespace
