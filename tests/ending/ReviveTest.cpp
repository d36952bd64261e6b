// Continuing a failed run: where the rider comes back, what the revive keeps and clears, and the
// real-time length of the invincibility that follows.
#include <algorithm>

#include "engine/core/Transform.h"
#include "game/core/ItemSpawning.h"
#include "game/core/Revive.h"
#include "game/world/Chunk.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

class SafeSpotTest : public EndingFixture {
protected:
    void SetUp() override {
        EndingFixture::SetUp();
        StartGame();
        PlayLevel(3);
        ASSERT_GE(grid().size(), 2u);
        ASSERT_GE(grid()[1].size(), 10u);
        // Every chunk of the first floors unsafe and solid; each case makes its own safe spots.
        for (int f = 0; f < 2; ++f)
            for (const Ref<Chunk>& c : grid()[size_t(f)]) Set(c.Get(), false, false);
    }
    const ChunkGrid& grid() const { return WorldBuilder::Instance->_curChunks; }
    Chunk* At(int floor, int entry) const { return WorldBuilder::SafeGetChunk(grid(), floor, entry); }
    static void Set(Chunk* c, bool safe, bool empty) {
        c->SafeSpot = safe;
        c->IsEmpty = empty;
    }
    // The rider entered these chunks, oldest first (given as floor and column number).
    void Entered(std::initializer_list<std::pair<int, int>> chunks) {
        rider().LastChunks.clear();
        for (auto [floor, column] : chunks) {
            Chunk* c = At(floor, column + 1);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(c->ColumnNumber, column);
            rider().LastChunks.emplace_back(c);
        }
    }
    Chunk* Found() { return ReviveController::Instance->GetClosestSafeChunk(); }
};

TEST_F(SafeSpotTest, ColumnZeroIsNotSearched) {
    Entered({{1, 0}});
    Set(At(1, 0), true, false);
    Set(At(1, 1), false, false);
    EXPECT_EQ(Found(), At(1, 1));  // the newest entry itself
}

TEST_F(SafeSpotTest, SearchLooksAtTwoColumnsAndOneFloorDownForGaps) {
    Entered({{1, 4}});  // column 4 has ColumnNumber 4: columns j = 4 and 3 of the grid
    Set(At(1, 4), true, false);
    EXPECT_EQ(Found(), At(1, 4));
    Set(At(1, 4), false, false);
    Set(At(1, 3), true, false);
    EXPECT_EQ(Found(), At(1, 3));
    // A gap counts through the chunk one floor lower.
    Set(At(1, 4), false, true);
    Set(At(0, 4), true, false);
    EXPECT_EQ(Found(), At(0, 4));
    // Only two columns: the one before them is never taken.
    Set(At(0, 4), false, false);
    Set(At(1, 3), false, false);
    Set(At(1, 2), true, false);
    EXPECT_EQ(Found(), rider().LastChunks.back().Get());
    const glm::vec3 spot = ReviveController::Instance->ComputeRespawnSafeSpot();
    EXPECT_EQ(spot, rider().LastChunks.back()->Position() - glm::vec3(4.0f, 0.0f, 0.0f));
}

TEST_F(SafeSpotTest, OlderChunksAreSearchedWhenTheNewestHaveNone) {
    Entered({{1, 7}, {1, 1}});  // column 1: only j = 1
    Set(At(1, 0), true, false);
    Set(At(1, 7), true, false);
    EXPECT_EQ(Found(), At(1, 7));
    Set(At(1, 1), true, false);
    EXPECT_EQ(Found(), At(1, 1));
}

TEST_F(SafeSpotTest, ARiderThatEnteredNoChunkComesBackAtTheStart) {
    rider().LastChunks.clear();
    EXPECT_EQ(Found(), WorldBuilder::Instance->StartChunk());
}

using ReviveTest = EndingFixture;

TEST_F(ReviveTest, ReviveKeepsTheLevelAndClearsTheRamps) {
    StartGame();
    std::vector<PlayedSound> reviveSounds;
    ReviveController::Instance->hooks.PlaySound = [&](const std::string& n, float v, float p) {
        reviveSounds.push_back({n, v, p});
    };
    PlayLevel(3);
    Seconds(1.2f);
    Exec("CloseTutoVideo");  // a level that brings a new element shows its clip first
    Frame();
    // A stroke ahead of the rider.
    const glm::vec3 a = RiderPos() + glm::vec3(3.0f, -0.5f, 0.0f);
    Pointer(RawInputEvent::Kind::PointerDown, a);
    Frame();
    for (int i = 1; i <= 6; ++i) {
        Pointer(RawInputEvent::Kind::PointerMove, a + glm::vec3(0.8f * float(i), 0.0f, 0.0f));
        Frame();
    }
    Pointer(RawInputEvent::Kind::PointerUp, a + glm::vec3(4.8f, 0.0f, 0.0f));
    Frame();
    ASSERT_FALSE(gc()._ramps.empty());

    std::vector<Chunk*> chunks;
    for (const auto& row : WorldBuilder::Instance->_curChunks)
        for (const Ref<Chunk>& c : row) chunks.push_back(c.Get());
    std::vector<GameObject*> items;
    for (const auto& item : ItemSpawning::Instance->LiveItems()) items.push_back(item.object.Get());
    const int keyCooldown = gc()._keyRemainingCooldown;
    GameObject* oldRider = &rider().gameObject();
    const glm::vec3 expected = ReviveController::Instance->ComputeRespawnSafeSpot();

    rider().Die();
    gc().LevelFailed();
    Frame();
    ASSERT_TRUE(gc().CreateSameLevel);
    ASSERT_TRUE(Exec("ReviveNow"));
    ASSERT_NE(&rider().gameObject(), oldRider);
    EXPECT_FALSE(oldRider->activeSelf());
    EXPECT_EQ(oldRider->transform().Parent(), &gc().CleanRoot->transform());
    EXPECT_NEAR(glm::length(RiderPos() - expected), 0.0f, 1e-3f);
    EXPECT_TRUE(gc()._ramps.empty());
    EXPECT_FALSE(gc().CreateSameLevel);  // a win after the revive leads to the next level
    ASSERT_EQ(reviveSounds.size(), 1u);
    EXPECT_EQ(reviveSounds[0].name, "RestartTimer");
    EXPECT_GE(Bucket().PlateformCapacity(), int(gc().PlateformStartCapacity));

    // The end screen counts three seconds, then the run goes on.
    ASSERT_TRUE(RunUntil([&] { return gc().IsLevelPlaying; }, 5.0f));
    EXPECT_TRUE(rider().IsInvicible);
    std::vector<Chunk*> after;
    for (const auto& row : WorldBuilder::Instance->_curChunks)
        for (const Ref<Chunk>& c : row) after.push_back(c.Get());
    EXPECT_EQ(after, chunks);
    std::vector<GameObject*> itemsAfter;
    for (const auto& item : ItemSpawning::Instance->LiveItems()) itemsAfter.push_back(item.object.Get());
    EXPECT_EQ(itemsAfter, items);
    EXPECT_EQ(gc()._keyRemainingCooldown, keyCooldown);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
}

TEST_F(ReviveTest, InvincibilityLastsItsRealTimeInSlowMotion) {
    StartGame();
    PlayLevel(3);
    gc().CurrentTimeScale = 0.1f;
    Frame();
    ASSERT_NEAR(Time::timeScale(), 0.1f, 1e-6f);
    ReviveController::Instance->StartInvincibilityCounter(-1.0f);
    EXPECT_TRUE(rider().IsInvicible);
    Seconds(ReviveController::Instance->ReviveInvincibleTime - 0.1f);
    EXPECT_TRUE(rider().IsInvicible);
    Seconds(0.2f);
    EXPECT_FALSE(rider().IsInvicible);
    EXPECT_FALSE(rider().isOnBoost);
}

}  // namespace
}  // namespace vorlin::testing
