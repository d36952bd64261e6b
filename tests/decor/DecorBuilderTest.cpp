#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/decor/DecorComponents.h"
#include "tests/decor/DecorFixture.h"
#include "tests/support/CountingAllocator.h"

namespace vorlin::testing {
namespace {

using DecorBuilderTest = DecorFixture;

std::vector<glm::vec3> Positions(const DecorBuilder& d) {
    std::vector<glm::vec3> out;
    for (const auto& p : d.instances) out.push_back(p.Get() ? p->transform().Position() : glm::vec3(NAN));
    return out;
}

TEST_F(DecorBuilderTest, PiecesStandInOrderAndLeapForwardOnePerTest) {
    MoveCamera(0.0f);
    decor->CreateDecor();
    env->SetEnvironmentForLevel(1, false);
    const std::vector<glm::vec3> start = Positions(*decor);
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0], glm::vec3(1000, 0, 0));
    EXPECT_EQ(start[1], glm::vec3(250, 0, 0));
    EXPECT_EQ(start[2], glm::vec3(-500, 0, 0));
    EXPECT_EQ(start[3], glm::vec3(0, -75, -1000));
    // The pieces are the look's.
    for (const auto& p : decor->instances) EXPECT_EQ(p->SourceTemplate(), env->Sets[1]->DecorTemplate);

    MoveCamera(1400.0f);
    decor->UpdateDecor();
    EXPECT_EQ(Positions(*decor), start) << "moves only past x + 400";
    MoveCamera(1400.5f);
    decor->UpdateDecor();
    std::vector<glm::vec3> moved = Positions(*decor);
    EXPECT_EQ(moved.back(), glm::vec3(2500, 0, 0));
    EXPECT_EQ(moved.front(), glm::vec3(0, -75, -1000));
    // The other end is tested next: one move per call, and y and z become 0.
    decor->UpdateDecor();
    moved = Positions(*decor);
    EXPECT_EQ(moved.front(), glm::vec3(2500, 0, 0));
    EXPECT_EQ(moved.back(), glm::vec3(1500, 0, 0));
    decor->UpdateDecor();
    EXPECT_EQ(Positions(*decor), moved);
}

TEST_F(DecorBuilderTest, RebuildStartsOverWithOneGroundPlane) {
    for (int i = 0; i < 3; ++i) {
        decor->CreateDecor();
        env->SetEnvironmentForLevel(i, false);
        Frame();
    }
    int grounds = 0, pieces = 0;
    for (Transform* t : decor->transform().Children()) {
        grounds += t->gameObject().name == "InfiniteGroundPlane";
        pieces += t->gameObject().SourceTemplate() == env->Sets[2]->DecorTemplate;
    }
    EXPECT_EQ(grounds, 1);
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(decor->transform().Children().size(), 6u);  // ground, four pieces, sky object
    // The ground plane took the ground of the look applied before the build.
    auto* ground = decor->transform().Children()[0]->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->sharedMaterials[0], env->Sets[1]->GroundPlane);
}

TEST_F(DecorBuilderTest, SunTurnsCloudsScatterDoubleSidedTurnsCullingOff) {
    GameObject* sunObject = scene().CreateGameObject("Sun");
    auto* sun = sunObject->AddComponent<JapaneseSun>();
    sun->RotatingSpeed = 90.0f;
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_NEAR(sun->currentRot, 90.0f * 300.0f / 60.0f, 0.05f);  // not wrapped
    EXPECT_NEAR(sunObject->transform().EulerAngles().z, std::fmod(sun->currentRot, 360.0f), 0.05f);

    GameObject* parent = scene().CreateGameObject("Anchor");
    for (int i = 0; i < 40; ++i) {
        GameObject* c = scene().CreateGameObject("Cloud", &parent->transform());
        c->AddComponent<Cloud>();
    }
    Frame();
    for (Transform* t : parent->transform().Children()) {
        const glm::vec3 p = t->LocalPosition();
        EXPECT_TRUE(p.x >= -196 && p.x <= -140 && p.y >= 25 && p.y <= 50 && p.z >= 0 && p.z <= 300)
            << p.x << " " << p.y << " " << p.z;
    }

    auto mat = Material::Create("Lit", "model");
    GameObject* model = scene().CreateGameObject("Model");
    GameObject* child = scene().CreateGameObject("Child", &model->transform());
    child->AddComponent<MeshRenderer>()->sharedMaterials = {mat};
    child->SetActive(false);
    model->SetActive(false);
    model->AddComponent<DoubleSided>();
    EXPECT_NE(mat->GetInt("_Cull", 2), 0);
    model->SetActive(true);
    EXPECT_EQ(mat->GetInt("_Cull", 2), 0) << "inactive children too";
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_EQ(mat->GetInt("_Cull", 2), 0);
}

std::shared_ptr<Mesh> SilhouettesOf(const DecorBuilder& d) {
    for (Transform* t : d.instances.front()->transform().Children())
        if (t->gameObject().name == "Silhouettes") return t->gameObject().GetComponent<MeshRenderer>()->mesh;
    return nullptr;
}

// Only the look in use holds its meshes: a level build in another mini world drops the last
// look's once its pieces are gone, a build in the same one shares them, and a look made again
// comes out the same.
TEST_F(DecorBuilderTest, OnlyTheLookInUseKeepsItsMeshes) {
    auto build = [&](int world) {
        decor->CreateDecor();
        env->SetEnvironmentForLevel(world, false);
        Frame();
        return SilhouettesOf(*decor);
    };
    std::shared_ptr<Mesh> first = build(0);
    ASSERT_NE(first, nullptr);
    const int vertices = first->vertexCount();
    std::weak_ptr<Mesh> dropped = first;
    first.reset();
    const std::shared_ptr<Mesh> other = build(1);
    EXPECT_TRUE(dropped.expired()) << "the first look's meshes outlived its pieces";
    EXPECT_EQ(build(1), other) << "the same look builds its meshes once";
    EXPECT_EQ(build(0)->vertexCount(), vertices);
}

// Steady frames of the backdrop (the move test, the turning sun, the clouds, the sky's drift)
// allocate nothing, and neither does a move of a piece.
TEST_F(DecorBuilderTest, FramesAndMovesAllocateNothing) {
    MoveCamera(0.0f);
    decor->CreateDecor();
    env->SetEnvironmentForLevel(0, false);  // a look with a turning sun, clouds and a sky object
    for (int i = 0; i < 5; ++i) Frame();
    long long before = HeapAllocations();
    for (int i = 0; i < 120; ++i) {
        MoveCamera(float(i));
        decor->UpdateDecor();
        Frame();
    }
    EXPECT_EQ(HeapAllocations() - before, 0);
    MoveCamera(1500.0f);
    before = HeapAllocations();
    decor->UpdateDecor();
    decor->UpdateDecor();
    EXPECT_EQ(HeapAllocations() - before, 0);
    EXPECT_EQ(decor->instances.front()->transform().Position().x, 2500.0f);
    EXPECT_EQ(decor->instances.back()->transform().Position().x, 1500.0f);
}

}  // namespace
}  // namespace vorlin::testing
