// The chunk kinds with behaviour: up-down floor, inversion spike, pass-through run, ice chunks.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/SpecialChunks.h"
#include "tests/world/WorldFixture.h"

namespace vorlin::testing {
namespace {

// Answers the builder's hooks so that chunks behave as if seen in a running level, and keeps the
// names of the sounds in the order they are played. Tests replace single hooks where they need
// another answer.
class SpecialChunks : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        wb->hooks.IsLevelPlaying = [] { return true; };
        wb->hooks.IsVisibleOnScreen = [](GameObject&) { return true; };
        wb->hooks.PlaySound = [this](const std::string& name, float, float) { sounds.push_back(name); };
    }
    // Creates one chunk from a template without generating a level. The cast returns null when the
    // template yields another kind of chunk, so tests check the pointer before relying on its
    // type.
    template <typename T>
    T* Place(const ChunkTemplate* tpl, float x = 100.0f, int floor = 1) {
        wb->FloorHeight = 15.0f;
        Chunk* c = wb->CreateChunk(*tpl, x, floor);
        return dynamic_cast<T*>(c);
    }
    std::vector<std::string> sounds;
};

TEST_F(SpecialChunks, UpDownFloorCycle) {
    for (bool upFirst : {true, false}) {
        // Find a seed whose first draw starts the cycle the wanted way.
        uint32_t seed = 1;
        while ((Rng(seed).Value() > 0.5f) != upFirst) ++seed;
        // Seeded directly before the chunk is placed, so that the chunk gets the first draw, the
        // one the search above looked at. A draw in between would make the starting direction
        // arbitrary.
        Random::InitState(seed);
        auto* floor = Place<UpDownFloorChunk>(wb->UpDownFloorChunkTemplate);
        ASSERT_NE(floor, nullptr);
        const float y0 = floor->Position().y;
        sounds.clear();
        // Sample four legs: direction changes happen only at the two extremes.
        std::vector<float> turns;
        float prev = y0, dir = 0.0f, lo = y0, hi = y0;
        // 1205 frames at 60 per second cover four legs of 5 seconds, plus a few frames for the
        // last one to finish. Starting upwards, the legs run up to +5, down to the middle, down to
        // -5 and up to the middle.
        for (int frame = 0; frame < 60 * 20 + 5; ++frame) {
            Frame();
            const float y = floor->Position().y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
            const float d = y - prev;
            // Frames without real movement are skipped, so a halt or rounding noise is not taken
            // for a turn. Passing the middle in an unchanged direction does not count either.
            if (std::fabs(d) > 1e-5f) {
                // A reversal shows one frame late, so the previous height is the extreme. While
                // dir is 0 nothing has moved yet and there is no direction to reverse.
                if (dir != 0.0f && (d > 0) != (dir > 0)) turns.push_back(prev);
                dir = d;
            }
            prev = y;
        }
        SCOPED_TRACE(upFirst);
        EXPECT_NEAR(hi, y0 + 5.0f, 1e-3f);
        EXPECT_NEAR(lo, y0 - 5.0f, 1e-3f);
        ASSERT_EQ(turns.size(), 2u);
        EXPECT_NEAR(turns[0], upFirst ? y0 + 5.0f : y0 - 5.0f, 0.1f);
        EXPECT_NEAR(turns[1], upFirst ? y0 - 5.0f : y0 + 5.0f, 0.1f);
        // "Toggle" at every end of a downward leg: two of the four legs go down.
        EXPECT_EQ(sounds, std::vector<std::string>(2, "Toggle"));
        for (const Ref<GameObject>& arrow : floor->Arrows) {
            const float z = arrow->transform().LocalEulerAngles().z;
            const bool goingUp = upFirst;  // after four legs the cycle heads the way it began
            // remainder folds the difference into -180 to 180, so an arrow at 359.5 degrees counts
            // as half a degree away from 0 instead of 359.5.
            EXPECT_NEAR(std::fabs(std::remainder(z - (goingUp ? 0.0f : 180.0f), 360.0f)), 0.0f, 1.0f);
        }
        // The first floor has to go before the second round, or its toggles would end up in the
        // same list of sounds.
        scene().Destroy(&floor->gameObject());
        Frame();
    }
}

TEST_F(SpecialChunks, MovingChunksAreSilentWhenNoLevelPlays) {
    wb->hooks.IsLevelPlaying = [] { return false; };
    Random::InitState(3);
    Place<UpDownFloorChunk>(wb->UpDownFloorChunkTemplate);
    Place<InversionSpikeChunk>(wb->InversionSpikeChunkTemplate, 200.0f);
    // Twelve seconds are enough for both chunks to have made a sound in a running level: the spike
    // flips after 5 and 10 seconds, and the floor ends a downward leg by second 10 whichever way
    // it starts.
    Frame(60 * 12);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SpecialChunks, InversionSpikeFlipsEveryFiveSecondsAfterAWarning) {
    auto* spike = Place<InversionSpikeChunk>(wb->InversionSpikeChunkTemplate);
    ASSERT_NE(spike, nullptr);
    ASSERT_TRUE(spike->InversionRoot);
    ASSERT_FALSE(spike->InversionSprites.empty());
    const float y0 = spike->Position().y;
    auto* sign = spike->InversionSprites.front()->GetComponent<SpriteRenderer>();
    const Color signColor = sign->color;
    // Rounds to whole frames, because a float product just below 234 would otherwise be cut to
    // 233. The three waits add up to 234 + 12 + 84 = 330 frames, or 5.5 seconds.
    auto seconds = [&](float s) { Frame(int(std::lround(s * 60.0f))); };
    seconds(3.9f);
    EXPECT_EQ(spike->FlipCount, 0);
    EXPECT_EQ(sign->color, signColor);
    seconds(0.2f);  // the warning blinks during the last second
    EXPECT_NE(sign->color, signColor);
    seconds(1.4f);  // 5.5 s: flipped once, down by one, turned over
    EXPECT_EQ(spike->FlipCount, 1);
    EXPECT_NEAR(spike->Position().y, y0 - 1.0f, 1e-3f);
    EXPECT_EQ(sign->color, signColor);
    const glm::vec3 up = spike->InversionRoot->transform().Up();
    EXPECT_NEAR(up.y, -1.0f, 1e-3f);
    float lo = y0, hi = y0;
    for (int i = 0; i < 60 * 10; ++i) {
        Frame();
        lo = std::min(lo, spike->Position().y);
        hi = std::max(hi, spike->Position().y);
    }
    // 15.5 s: three flips, back down, never more than one unit away.
    EXPECT_EQ(spike->FlipCount, 3);
    // The flips alternate between down and up, so an odd count leaves the spike one unit low. The
    // bounds below would catch offsets that add up over several flips.
    EXPECT_NEAR(spike->Position().y, y0 - 1.0f, 1e-3f);
    EXPECT_GE(lo, y0 - 1.0f - 1e-3f);
    EXPECT_LE(hi, y0 + 1e-3f);
    EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(SpecialChunks, PassThroughRunTurnsSolidAtOnceWithOneSound) {
    // The sound manager's rule: nothing plays within 0.1 s of the last play.
    double last = -1.0;
    int plays = 0;
    wb->hooks.PlaySoundOnce = [&](const std::string& name, float, float, float minDelay) {
        EXPECT_EQ(name, "Toggle");
        // Requests made in the same frame are 0 seconds apart, so after the first one the rest are
        // dropped. The negative start value lets the very first request through.
        if (last >= 0.0 && Time::time() - last < minDelay) return;
        last = Time::time();
        ++plays;
    };
    std::vector<PassThroughChunk*> run;
    for (int i = 0; i < 3; ++i)
        run.push_back(Place<PassThroughChunk>(wb->PassThroughChunkTemplate, 100.0f + 10.0f * float(i)));
    auto* lone = Place<PassThroughChunk>(wb->PassThroughChunkTemplate, 200.0f);
    // Links the run in both directions before InitMesh, because the shape depends on the
    // neighbours: no Prev gives Front, no Next gives End, both present give Middle and neither
    // gives Full.
    for (int i = 0; i < 2; ++i) {
        run[size_t(i)]->Next = run[size_t(i) + 1];
        run[size_t(i) + 1]->Prev = run[size_t(i)];
    }
    for (auto* p : run) {
        p->InitMesh();
        ASSERT_TRUE(p->OpaqueBloc && p->TransparentBloc);
    }
    lone->InitMesh();
    using Shape = PassThroughChunk::MeshShape;
    EXPECT_EQ(run[0]->SelectedShape(), Shape::Front);
    EXPECT_EQ(run[1]->SelectedShape(), Shape::Middle);
    EXPECT_EQ(run[2]->SelectedShape(), Shape::End);
    EXPECT_EQ(lone->SelectedShape(), Shape::Full);
    for (auto* p : run) {
        EXPECT_FALSE(p->Appeared);
        EXPECT_FALSE(p->OpaqueBloc->activeSelf());
        EXPECT_TRUE(p->TransparentBloc->activeSelf());
    }

    // Starts from the middle member, so the change has to travel along Prev as well as Next.
    run[1]->Activate();
    for (auto* p : run) {
        EXPECT_TRUE(p->Appeared);
        EXPECT_TRUE(p->OpaqueBloc->activeSelf());
        EXPECT_FALSE(p->TransparentBloc->activeSelf());
    }
    EXPECT_FALSE(lone->Appeared);
    EXPECT_EQ(plays, 1);
    // 15 frames are 0.25 seconds, a little more than the scaling takes.
    Frame(15);  // each member scales in over 0.2 s
    for (auto* p : run) {
        EXPECT_NEAR(p->OpaqueBloc->transform().LocalScale().x, 1.0f, 1e-4f);
        if (Component* c = p->Collider.Get()) {
            EXPECT_TRUE(c->enabled());
        }
    }
    // By now the 0.1 second delay has passed and would no longer swallow a second sound, so an
    // unchanged count shows that the call itself did nothing.
    run[0]->Activate();  // already solid: nothing happens
    EXPECT_EQ(plays, 1);

    for (auto* p : run) p->Desactivate();
    for (auto* p : run) {
        EXPECT_FALSE(p->Appeared);
        EXPECT_FALSE(p->OpaqueBloc->activeSelf());
        if (Component* c = p->Collider.Get()) {
            EXPECT_FALSE(c->enabled());
        }
    }
}

TEST_F(SpecialChunks, IceChunksLaySegmentsAcrossTheChunk) {
    struct Segment {
        glm::vec3 start, end;
        GameObject* previous;
    };
    std::vector<Segment> segments;
    // Stands in for the real segment builder: it notes the arguments and returns a fresh child
    // object, which the ramp keeps in Ramps and hands on as the previous one of the next segment.
    wb->hooks.CreateIceSegment = [&](Chunk& chunk, const glm::vec3& s, const glm::vec3& e, GameObject* prev) {
        segments.push_back({s, e, prev});
        return chunk.scene().CreateGameObject("Segment", &chunk.transform());
    };
    auto* floor = Place<IceFloorChunk>(wb->IceFloorChunkTemplate, 100.0f);
    // The segments are expected after one frame, not straight after the chunk is created.
    Frame();
    ASSERT_EQ(segments.size(), 1u);
    const glm::vec3 p = floor->Position();
    EXPECT_EQ(segments[0].start, p + glm::vec3(-5, 0, 0));
    EXPECT_EQ(segments[0].end, p + glm::vec3(5, 0, 0));

    segments.clear();
    auto* ramp = Place<IceRampChunk>(wb->IceRampChunkTemplate, 200.0f);
    Frame();
    ASSERT_EQ(segments.size(), 10u);
    const glm::vec3 q = ramp->Position();
    EXPECT_EQ(segments.front().start, q + glm::vec3(-5, 0, 0));
    EXPECT_EQ(segments.front().previous, nullptr);
    EXPECT_NEAR(segments.back().end.x, q.x + 5.0f, 1e-5f);
    EXPECT_NEAR(segments.back().end.y, q.y + 0.9f, 1e-5f);  // 0.02 x (0 + 1 + ... + 9)
    for (size_t i = 1; i < segments.size(); ++i) {
        // Compared exactly, without tolerance: each start must be the very value the previous
        // segment ended on, so that no gap opens.
        EXPECT_EQ(segments[i].start, segments[i - 1].end);
        EXPECT_EQ(segments[i].previous, ramp->Ramps[i - 1].Get());
        // Each segment is steeper than the one before.
        const float rise = segments[i].end.y - segments[i].start.y;
        // Segment i rises 0.02 * i: the first is flat, the second rises 0.02 and the tenth 0.18.
        EXPECT_GT(rise, segments[i - 1].end.y - segments[i - 1].start.y);
    }
}

}  // namespace
}  // namespace vorlin::testing
