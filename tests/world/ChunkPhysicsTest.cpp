// Chunks in the 2D physics world: solid floors, lethal spike triggers, ice surfaces and the
// pass-through block reacting to the rider.
#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "game/items/LethalObstacle.h"
#include "game/world/SpecialChunks.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

// Builds chunks through the world builder and then questions the physics world about them instead
// of trusting the chunks' own fields. The tests run at least one frame after building, then sweep
// a small circle downwards or overlap a point, and the layer mask decides which colliders may
// answer. Two tests walk a whole generated level and count what they probed; the other two place
// single chunks by hand. The last one also moves bodies through a block frame by frame, so the
// result depends on contacts over time and not on one query.
class ChunkPhysics : public WorldFixture {
protected:
    // The swept circle has a radius of 0.25, so the contact can lie slightly to the side of x.
    // Callers must start above the surface they mean to find.
    RaycastHit2D Down(float x, float fromY, uint32_t mask) {
        return Physics2D::CircleCast({x, fromY}, 0.25f, {0, -1}, 100.0f, mask, -2.5f, 2.5f);
    }
    static constexpr uint32_t kFloor = PhysicsLayers::MaskOf(PhysicsLayers::kFloor);
    static constexpr uint32_t kRamp = PhysicsLayers::MaskOf(PhysicsLayers::kRamp);
};

TEST_F(ChunkPhysics, FloorsAreSolidAndGapsAreOpen) {
    Generate(12);
    Frame();
    int floors = 0, gaps = 0;
    ForEachChunk([&](int f, int e, Chunk& c) {
        // Entry 0 is a floor's lead chunk and does not stand in the regular columns, so it is left
        // out along with special and lethal chunks.
        if (e == 0 || c.Kind() != ChunkKind::Plain || IsLethal(&c)) return;
        const glm::vec3 p = c.Position();
        // Chunks are ten units wide, so 4 left of the centre is still 1 unit inside this chunk and
        // the circle cannot touch its neighbour.
        const RaycastHit2D hit = Down(p.x - 4.0f, p.y + 3.0f, kFloor);
        if (c.IsEmpty) {
            // Through a gap the cast goes on to a lower floor (or nothing on floor 0's level).
            EXPECT_TRUE(!hit || hit.point.y < p.y - 1.0f) << f << "," << e;
            ++gaps;
        } else if (c.HaveFloor) {
            ASSERT_TRUE(hit) << f << "," << e;
            EXPECT_NEAR(hit.point.y, p.y, 0.55f) << f << "," << e;  // steps and bumps stand up to 0.5
            ++floors;
        }
    });
    // Without these totals the loop would also pass on a level that had no floors or no gaps to
    // probe.
    EXPECT_GT(floors, 20);
    EXPECT_GT(gaps, 5);
}

TEST_F(ChunkPhysics, SpikesAreLethalTriggersOffTheFloorLayer) {
    Generate(40);
    Frame();
    int strips = 0;
    ForEachChunk([&](int, int, Chunk& c) {
        std::vector<LethalObstacle*> lethal;
        c.gameObject().GetComponentsInChildren(lethal);
        for (LethalObstacle* l : lethal) {
            const glm::vec3 p = l->transform().Position();
            Collider2D* hits[8];
            QueryFilter2D filter;
            filter.includeTriggers = true;
            const int n = Physics2D::OverlapCircle({p.x, p.y}, 0.05f, std::span(hits), filter);
            bool found = false;
            // Only the first n slots are filled. The component is compared by identity, so a
            // neighbouring strip under the same point does not count as a match.
            for (int i = 0; i < n; ++i)
                found |= hits[i]->isTrigger() && hits[i]->gameObject().GetComponent<LethalObstacle>() == l;
            EXPECT_TRUE(found) << c.gameObject().name;
            // The rider's ground and front queries never see them.
            Collider2D* solid = Physics2D::OverlapCircle({p.x, p.y}, 0.05f, kFloor | kRamp, -2.5f, 2.5f);
            EXPECT_TRUE(!solid || !solid->gameObject().GetComponent<LethalObstacle>());
            ++strips;
        }
    });
    EXPECT_GT(strips, 3);
}

TEST_F(ChunkPhysics, IceChunksRideOnRampSurfaces) {
    // No level is generated here, so the floor height is set by hand before the chunks are
    // created. They stand 100 units apart, out of reach of each other's casts.
    wb->FloorHeight = 15.0f;
    Chunk* floor = wb->CreateChunk(*wb->IceFloorChunkTemplate, 100.0f, 1);
    Chunk* ramp = wb->CreateChunk(*wb->IceRampChunkTemplate, 200.0f, 1);
    Frame(2);
    const glm::vec3 a = floor->Position(), b = ramp->Position();
    // Samples both ends and the middle: 4.5 plus the 0.25 radius stops 0.25 short of the chunk's
    // edge at 5.
    for (float dx : {-4.5f, 0.0f, 4.5f}) {
        const RaycastHit2D hit = Down(a.x + dx, a.y + 5.0f, kRamp);
        ASSERT_TRUE(hit) << dx;
        EXPECT_NEAR(hit.point.y, a.y, 0.3f);
    }
    const RaycastHit2D left = Down(b.x - 4.5f, b.y + 5.0f, kRamp),
                       right = Down(b.x + 4.5f, b.y + 5.0f, kRamp);
    ASSERT_TRUE(left && right);
    EXPECT_GT(right.point.y, left.point.y + 0.5f);  // the ramp rises to its right end
}

TEST_F(ChunkPhysics, RiderPassingThroughTurnsTheBlockSolid) {
    wb->FloorHeight = 15.0f;
    auto* pass = dynamic_cast<PassThroughChunk*>(wb->CreateChunk(*wb->PassThroughChunkTemplate, 100.0f, 1));
    ASSERT_NE(pass, nullptr);
    ASSERT_TRUE(pass->Collider);
    const glm::vec3 p = pass->Position();
    Frame();
    // A hit counts against the block only when it is less than 2 below the block's position; a
    // surface further down would be something else.
    EXPECT_FALSE(Down(p.x, p.y + 4.0f, kFloor) && Down(p.x, p.y + 4.0f, kFloor).point.y > p.y - 2.0f)
        << "see-through until passed";

    GameObject* rider = scene().CreateGameObject("Rider");
    rider->tag = "Player";
    rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    rider->AddComponent<CircleCollider2D>(0.4f);
    // An opponent passing through does nothing.
    GameObject* other = scene().CreateGameObject("Opponent");
    other->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    other->AddComponent<CircleCollider2D>(0.4f);
    // One frame per 0.25 step, 28 steps in all. The step is smaller than the 0.4 radius, so
    // successive circles overlap and the body cannot jump across the block between frames.
    for (float y = p.y + 3.0f; y > p.y - 4.0f; y -= 0.25f) {
        other->transform().SetPosition({p.x + 2.0f, y, 0});
        Frame();
    }
    EXPECT_FALSE(pass->Appeared);
    // Same path and same kind of body as the opponent, apart from the x offset; the "Player" tag
    // is what sets the rider apart.
    for (float y = p.y + 3.0f; y > p.y - 4.0f; y -= 0.25f) {
        rider->transform().SetPosition({p.x, y, 0});
        Frame();
    }
    EXPECT_TRUE(pass->Appeared);
    // Appeared is already set here, but the solid roof is only demanded after 15 more frames.
    Frame(15);
    const RaycastHit2D roof = Down(p.x, p.y + 4.0f, kFloor);
    ASSERT_TRUE(roof);
    EXPECT_NEAR(roof.point.y, p.y, 0.05f);
}

}  // namespace
}  // namespace vorlin::testing
