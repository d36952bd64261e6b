// The collectible pool as a queue, and the generic pool.
#include "ItemsFixture.h"
#include "engine/render/Renderer.h"
#include "game/items/Collectible.h"
#include "game/items/Pool.h"
#include "game/items/RingList.h"

using namespace vorlin;
using vorlin::testing::ItemsFixture;

namespace {

// The pool's list works as a queue. The first LastInactiveColIndex objects are in use, in the
// order they were shown, and the idle ones follow. Showing a column moves the cursor on; recycling
// takes objects off the front, puts them at the back and moves the cursor down.
class CollectiblePoolTest : public ItemsFixture {
protected:
    // Three records per column c at x = 10c + 1, 3, 5.
    void RecordColumns(int columns) {
        for (int c = 0; c < columns; ++c)
            for (float dx : {1.0f, 3.0f, 5.0f}) Record({10.0f * float(c) + dx, 2.0f, 0.0f});
    }
    // A rider stand-in the pool recycles against.
    void RiderAt(float x) {
        GameObject* go = Application::Instance().scene().CreateGameObject("RiderAt");
        go->transform().SetPosition({x, 2.0f, 0.0f});
        gc().playerReference = go;
    }
    // The positions of the first n objects in queue order. The index is not checked, so n must not
    // exceed the pool's size.
    std::vector<float> QueueXs(size_t n) {
        std::vector<float> xs;
        for (size_t i = 0; i < n; ++i) xs.push_back(pool().Collectibles[i]->transform().Position().x);
        return xs;
    }
};

TEST_F(CollectiblePoolTest, ColumnsAreShownInRecordOrderFromTheCursor) {
    BuildScene(8, 8);
    RecordColumns(2);
    pool().ActiveCollectibleForColumn(0, true);
    pool().ActiveCollectibleForColumn(1, true);
    // Two columns of three records put six objects in use. The cursor is both that count and the
    // index of the first idle object.
    EXPECT_EQ(pool().LastInactiveColIndex, 6);
    EXPECT_EQ(QueueXs(6), (std::vector<float>{1, 3, 5, 11, 13, 15}));
    for (size_t i = 0; i < pool().Collectibles.size(); ++i)
        EXPECT_EQ(pool().Collectibles[i]->activeSelf(), i < 6) << i;
    // A column without records, or out of range, changes nothing.
    pool().ActiveCollectibleForColumn(7, true);
    pool().ActiveCollectibleForColumn(-1, true);
    EXPECT_EQ(pool().LastInactiveColIndex, 6);
}

TEST_F(CollectiblePoolTest, ColumnsBehindTheRiderAreRecycledFromTheFront) {
    BuildScene(9, 9);
    RecordColumns(3);
    for (int c = 0; c < 3; ++c) pool().ActiveCollectibleForColumn(c, true);
    ASSERT_EQ(pool().LastInactiveColIndex, 9);

    RiderAt(2.0f);  // only the first object is behind the rider
    // The column gives the most that may be recycled, here its three records, and the rider's
    // position decides how many really go. Objects at 3 and 5 are still ahead of x = 2, so the
    // cursor drops by one only.
    pool().ActiveCollectibleForColumn(0, false);
    EXPECT_EQ(pool().LastInactiveColIndex, 8);
    EXPECT_EQ(QueueXs(3), (std::vector<float>{3, 5, 11}));
    EXPECT_FALSE(pool().Collectibles.back()->activeSelf());
    // A recycled object is hidden but keeps its old position until it is shown for another record,
    // which is how the test recognises it at the back.
    EXPECT_FLOAT_EQ(pool().Collectibles.back()->transform().Position().x, 1.0f);

    RiderAt(12.0f);
    pool().ActiveCollectibleForColumn(0, false);  // three records: 3, 5 and 11 go
    // Eight in use less three leaves 13, 15, 21, 23 and 25.
    EXPECT_EQ(pool().LastInactiveColIndex, 5);
    EXPECT_EQ(QueueXs(2), (std::vector<float>{13, 15}));
    EXPECT_EQ(ActivePooled(), 5);

    // The recycled objects are used again for the next column, after those in use.
    Record({35.0f, 2.0f, 0.0f});
    pool().ActiveCollectibleForColumn(3, true);
    // Index 5 was the first idle place, so the record at 35 went there and the cursor moved past
    // it.
    EXPECT_EQ(pool().LastInactiveColIndex, 6);
    EXPECT_FLOAT_EQ(pool().Collectibles[5]->transform().Position().x, 35.0f);
}

TEST_F(CollectiblePoolTest, RecyclingNeverRunsPastTheObjectsInUse) {
    BuildScene(4, 4);
    RecordColumns(1);
    RiderAt(100.0f);
    pool().ActiveCollectibleForColumn(0, true);
    // Hiding all also puts the cursor back to 0. The column still has three records and the rider
    // is far past them, so only the empty front part can stop the next recycling from taking the
    // cursor below zero.
    pool().SetCollectiblesActive(false);
    ASSERT_EQ(pool().LastInactiveColIndex, 0);
    pool().ActiveCollectibleForColumn(0, false);
    EXPECT_EQ(pool().LastInactiveColIndex, 0);
    // The cursor still shows the next column from the start of the queue.
    pool().ActiveCollectibleForColumn(0, true);
    EXPECT_EQ(pool().LastInactiveColIndex, 3);
    EXPECT_EQ(ActivePooled(), 3);
}

TEST_F(CollectiblePoolTest, GrowsAtTheEndWhenTheQueueRunsOut) {
    BuildScene(4, 3);  // the limit is already reached: recording adds nothing
    RecordColumns(3);
    EXPECT_EQ(pool().Collectibles.size(), 4u);
    for (int c = 0; c < 3; ++c) pool().ActiveCollectibleForColumn(c, true);
    // Showing is not bound by the limit that stops recording. Column 0 takes three of the four
    // objects, column 1 the last one and two new ones, column 2 three new ones: 4 + 2 + 3 = 9.
    EXPECT_EQ(pool().Collectibles.size(), 9u);
    EXPECT_EQ(pool().LastInactiveColIndex, 9);
    EXPECT_EQ(ActivePooled(), 9);
    EXPECT_EQ(QueueXs(9), (std::vector<float>{1, 3, 5, 11, 13, 15, 21, 23, 25}));
}

TEST_F(CollectiblePoolTest, RecordingGrowsThePoolUpToItsLimit) {
    BuildScene(4, 6);
    RecordColumns(3);  // nine records: one object each while the pool holds at most six
    // The limit is compared before an object is added, so a pool holding exactly six still grows
    // once more: 4, 5, 6, then 7, and the other six records add nothing.
    EXPECT_EQ(pool().Collectibles.size(), 7u);
    EXPECT_EQ(pool().RecordCount(), 9u);
    EXPECT_EQ(ActivePooled(), 0);
}

TEST_F(CollectiblePoolTest, CompleteFromNinetyFivePercentOfTheLimit) {
    BuildScene(949, 1000);
    EXPECT_FALSE(pool().IsComplete());
    // One object takes the pool from 949 to 950 of 1000, which is exactly 95 percent, so the bound
    // itself counts as complete.
    pool().CreatePooledObject(glm::vec3(0.0f));
    EXPECT_TRUE(pool().IsComplete());
}

TEST_F(CollectiblePoolTest, SettingActiveShowsOnlyTheObjectsInUse) {
    BuildScene(6, 6);
    RecordColumns(1);
    pool().ActiveCollectibleForColumn(0, true);
    pool().Collectibles[1]->SetActive(false);  // collected
    pool().SetCollectiblesActive(true);
    // Showing goes by the cursor and not by what was visible before, so the collected object comes
    // back as well.
    EXPECT_EQ(ActivePooled(), 3);
    pool().SetCollectiblesActive(false);
    EXPECT_EQ(ActivePooled(), 0);
    EXPECT_EQ(pool().LastInactiveColIndex, 0);
}

TEST_F(CollectiblePoolTest, ActivatingAndRecyclingAColumnCreatesNoObject) {
    BuildScene(64, 64);
    for (int c = 0; c < 40; ++c)
        for (float dx : {1.0f, 3.0f, 5.0f, 7.0f}) Record({10.0f * float(c) + dx, 2.0f, 0.0f});
    // Both counts are taken after recording, since recording may add an object to the pool itself.
    const size_t objects = Application::Instance().scene().ObjectCount();
    const size_t pooled = pool().Collectibles.size();
    // A window of four columns sliding along the level, as the frame loop moves it.
    for (int c = 0; c < 40; ++c) {
        RiderAt(10.0f * float(c) + 0.5f);
        pool().ActiveCollectibleForColumn(c, true);
        // The new column is shown before the old one is released, so up to five columns, 20
        // objects, are in use at once. The old column ends at 10(c - 4) + 7, well behind the
        // rider, so all four of its objects go.
        if (c >= 4) pool().ActiveCollectibleForColumn(c - 4, false);
        Frame(1);
    }
    EXPECT_EQ(pool().Collectibles.size(), pooled);
    EXPECT_EQ(Application::Instance().scene().ObjectCount(), objects + 40);  // the stand-ins only
    // Columns 36 to 39 remain, with four objects each.
    EXPECT_EQ(pool().LastInactiveColIndex, 16);
}

TEST_F(CollectiblePoolTest, ConvertTurnsAPooledObjectIntoItsRecordedKind) {
    BuildScene(4, 4);
    Record({1, 2, 0}, false, false);
    Record({3, 2, 0}, false, true);
    Record({5, 2, 0}, true, false);
    pool().ActiveCollectibleForColumn(0, true);
    Frame(1);
    struct Expect {
        bool coin, bonus;
        float scale;
    };
    // The rows follow the order of the records: a plain cube, a bonus cube drawn 1.7 times as
    // large, and a coin. The bonus flag changes the scale but not the radius, which depends only
    // on coin or cube.
    const Expect expected[] = {{false, false, 1.0f}, {false, true, 1.7f}, {true, false, 1.0f}};
    for (size_t i = 0; i < 3; ++i) {
        Collectible* c = CollectibleAt(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->IsCoin, expected[i].coin);
        EXPECT_EQ(c->IsBonus, expected[i].bonus);
        EXPECT_FLOAT_EQ(c->Root->LocalScale().x, expected[i].scale) << i;
        EXPECT_EQ(c->CoinRoot->activeSelf(), expected[i].coin);
        EXPECT_EQ(c->CubeRoot->activeSelf(), !expected[i].coin);
        EXPECT_FLOAT_EQ(c->CurrentRadius(), expected[i].coin ? 1.0f : 5.0f);
    }
    // Every cube draws with the one shared material; the colour is its own.
    auto* r0 = CollectibleAt(0)->CubeRenderer;
    auto* r1 = CollectibleAt(1)->CubeRenderer;
    EXPECT_EQ(r0->sharedMaterial(), r1->sharedMaterial());
    // The colour is set through the renderer's property block. Writing it to the shared material
    // would recolour the other cubes too.
    EXPECT_TRUE(r0->HasPropertyBlock());
    EXPECT_EQ(r0->propertyBlock().GetColor("_Color"), CollectibleAt(0)->_cubeColor);
}

TEST(RingList, RotatingAndAppendingKeepListOrder) {
    RingList<int> list;
    for (int i = 0; i < 5; ++i) list.push_back(i);
    list.RotateFrontToBack();
    list.RotateFrontToBack();
    // Appending after a rotation must put the 9 behind the 1, the logical end, wherever the front
    // now lies in the storage.
    list.emplace_back(9);
    std::vector<int> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 0, 1, 9}));
    EXPECT_EQ(list.front(), 2);
    EXPECT_EQ(list.back(), 9);
    list[0] = 7;
    EXPECT_EQ(list[0], 7);
}

TEST(GenericPool, GrabsIdleObjectsThenNewOnesUpToItsCapacity) {
    std::vector<std::unique_ptr<int>> made;
    int grabbed = 0, dropped = 0;
    // The arguments are the maker, the grab and drop callbacks, the number made ahead, the name
    // and the capacity. The vector owns the integers and the pool hands out plain pointers, which
    // stay valid when the vector grows because each integer has its own allocation.
    Pool<int> pool([&] { return made.emplace_back(std::make_unique<int>(int(made.size()))).get(); },
                   [&](int*) { ++grabbed; }, [&](int*) { ++dropped; }, 2, "PoppingTexts", 3);
    EXPECT_EQ(pool.Name, "PoppingTexts");
    EXPECT_EQ(pool.ObjectCount(), 2);
    // Objects made ahead pass through the drop callback, so they start out in the same state as
    // returned ones.
    EXPECT_EQ(dropped, 2);
    int* a = pool.Grab();
    int* b = pool.Grab();
    int* c = pool.Grab();  // the third object is made on demand
    int* d = nullptr;
    EXPECT_FALSE(pool.TryGrab(d));  // capacity reached
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.ObjectCount(), 3);
    // The refused TryGrab did not run the grab callback.
    EXPECT_EQ(grabbed, 3);
    pool.Drop(nullptr);
    pool.Drop(b);
    // All three objects exist and only b was given back, so b is the one object left to grab. The
    // null drop before it added nothing to the idle ones.
    EXPECT_EQ(pool.Grab(), b);
}

}  // namespace
