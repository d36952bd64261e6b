#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "tests/decor/DecorFixture.h"

namespace vorlin::testing {
namespace {

using EnvironmentsManagerTest = DecorFixture;

// The level generation passes level / MiniWorldSize; the look wraps around after the last set.
TEST_F(EnvironmentsManagerTest, MiniWorldPicksItsSetAndWrapsAround) {
    const int count = int(env->Sets.size());
    const int miniWorldSize = 10;
    for (int level :
         {0, 9, 10, 19, 20, count * miniWorldSize - 1, count * miniWorldSize, count * miniWorldSize + 15}) {
        env->SetEnvironmentForLevel(level / miniWorldSize, false);
        const int expected = (level / miniWorldSize) % count;
        EXPECT_EQ(env->CurrentIndex, expected) << "level " << level;
        EXPECT_EQ(env->Applied(), env->Sets[size_t(expected)]) << "level " << level;
        EXPECT_EQ(RenderSettings::skybox, env->Sets[size_t(expected)]->Skybox);
        EXPECT_EQ(RenderSettings::fogColor, env->Sets[size_t(expected)]->FogColor);
        Frame();
        EXPECT_EQ(Settings::GetInt(EnvironmentsManager::kEnvironmentIdKey, -7), level / miniWorldSize);
    }
}

TEST_F(EnvironmentsManagerTest, BonusAndOverrideLeaveTheIndexAndTheStoreAlone) {
    env->SetEnvironmentForLevel(3, false);
    ASSERT_EQ(env->CurrentIndex, 3);
    Frame();
    env->SetEnvironmentForLevel(5, true);
    EXPECT_FALSE(env->EnvironmentIdPending());
    EXPECT_EQ(env->Applied(), env->BonusSet);
    EXPECT_TRUE(env->AppliedBonus());
    EXPECT_EQ(env->CurrentIndex, 3);
    EXPECT_EQ(Settings::GetInt(EnvironmentsManager::kEnvironmentIdKey), 3);

    // The debug override wins over the bonus set, for one generation only.
    env->OverrideENV = env->Sets[1];
    env->SetEnvironmentForLevel(5, true);
    EXPECT_EQ(env->Applied(), env->Sets[1]);
    EXPECT_EQ(env->CurrentIndex, 3);
    env->SetEnvironmentForLevel(5, false);
    EXPECT_EQ(env->Applied(), env->Sets[5]);

    // Out of range: refused, nothing changes.
    env->SetEnvironment(-5, nullptr);
    EXPECT_EQ(env->CurrentIndex, 5);
    env->SetEnvironementTest(int(env->Sets.size()));
    EXPECT_EQ(env->OverrideENV, nullptr);
}

// The store writes its file and waits for the disk on every change: a level build that changes
// the mini world leaves "EnvironmentID" to the next frame, and a scene or app that goes before
// that frame still writes it.
TEST_F(EnvironmentsManagerTest, EnvironmentIdIsWrittenAfterTheBuildNotDuringIt) {
    auto stored = [] {
        Settings::Reload();  // what the file holds
        return Settings::GetInt(EnvironmentsManager::kEnvironmentIdKey, -7);
    };
    env->SetEnvironmentForLevel(2, false);
    EXPECT_EQ(stored(), -7);
    Frame();
    EXPECT_EQ(stored(), 2);

    const auto written = std::filesystem::last_write_time(Settings::FilePath());
    env->SetEnvironmentForLevel(2, false);
    Frame();
    EXPECT_EQ(std::filesystem::last_write_time(Settings::FilePath()), written)
        << "an unchanged id is not written";

    env->SetEnvironmentForLevel(4, false);
    env->OnApplicationPause(true);
    EXPECT_EQ(stored(), 4);

    env->SetEnvironmentForLevel(6, false);
    env->OnApplicationQuit();
    EXPECT_EQ(stored(), 6);

    env->SetEnvironmentForLevel(7, false);
    Application::Instance().Reset();  // the scene goes before another frame
    EXPECT_EQ(stored(), 7);
}

// Everything carrying the reference look takes the applied look's materials; other materials,
// inactive objects and renderers without materials are left alone.
TEST_F(EnvironmentsManagerTest, SwapsReferenceMaterialsOfActiveRenderers) {
    const Environment& ref = *env->ReferenceSet;
    ASSERT_TRUE(ref.CubeTop && ref.CubeSide);
    ASSERT_FALSE(env->MoreCubeSides.empty());
    auto other = Material::Create("Lit", "other");
    auto block = [&](const char* name, std::vector<std::shared_ptr<Material>> mats, bool active) {
        GameObject* go = scene().CreateGameObject(name);
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterials = std::move(mats);
        go->SetActive(active);
        return r;
    };
    MeshRenderer* platform = block("platform", {ref.CubeTop, ref.CubeSide}, true);
    MeshRenderer* ground = block("ground", {env->MoreCubeTops[0], env->MoreCubeSides[0]}, true);
    MeshRenderer* mixed = block("mixed", {other, nullptr, ref.CubeSide}, true);
    MeshRenderer* hidden = block("hidden", {ref.CubeTop}, false);
    block("empty", {}, true);

    env->SetEnvironmentForLevel(2, false);
    const Environment& set = *env->Sets[2];
    EXPECT_EQ(platform->sharedMaterials[0], set.CubeTop);
    EXPECT_EQ(platform->sharedMaterials[1], set.CubeSide);
    EXPECT_EQ(ground->sharedMaterials[0], set.CubeTop);
    EXPECT_EQ(ground->sharedMaterials[1], set.CubeSide);
    EXPECT_EQ(mixed->sharedMaterials[0], other);
    EXPECT_EQ(mixed->sharedMaterials[1], nullptr);
    EXPECT_EQ(mixed->sharedMaterials[2], set.CubeSide);
    EXPECT_EQ(hidden->sharedMaterials[0], ref.CubeTop);
    // Shared references, not copies: editing the look's material shows on the platform.
    set.CubeTop->SetColor(Color::Red());
    EXPECT_EQ(platform->sharedMaterials[0]->color(), Color::Red());
}

TEST_F(EnvironmentsManagerTest, SkyObjectOnlyForLooksThatHaveOne) {
    Environment& withSky = *env->Sets[0];
    ASSERT_NE(withSky.SkyTemplate, nullptr);
    Environment plain;
    plain.Name = "plain";
    plain.DecorTemplate = withSky.DecorTemplate;
    auto skyObjects = [&] {
        int n = 0;
        for (Transform* t : decor->transform().Children())
            if (!t->gameObject().IsDestroying() && t->gameObject().name.rfind("Sky ", 0) == 0) ++n;
        return n;
    };
    decor->CreateDecor();
    env->SetEnvironment(withSky);
    EXPECT_EQ(skyObjects(), 1);
    decor->CreateDecor();
    env->SetEnvironment(plain);
    EXPECT_EQ(skyObjects(), 0);
    EXPECT_EQ(decor->instances.size(), 4u);
}

}  // namespace
}  // namespace vorlin::testing
