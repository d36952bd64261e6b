/*
 * Supplies a small, fixed set of templates that a test can install in a WorldBuilder in place of
 * real content. Apply hands the builder pointers to the members of this struct, so the struct has
 * to outlive the builder's use of them. The special chunks and the obstacles share one probability
 * table, while ordinary chunks have none, which is how tests tell the two groups apart. Copying
 * the struct would leave the copied templates pointing at the table of the source.
 */
#pragma once
// Plain templates for the generation rules, independent of the shipped data: every special
// element and obstacle appears with one probability.
#include <memory>

#include "game/items/CollectiblePattern.h"
#include "game/items/PickupTemplate.h"
#include "game/world/AppearanceProbability.h"
#include "game/world/ChunkTemplate.h"
#include "game/world/ObstacleTemplate.h"
#include "game/world/WorldBuilder.h"

namespace vorlin::testing {

struct SyntheticWorld {
    explicit SyntheticWorld(float probability = 0.5f) {
        often.Name = "often";
        // One range covers levels 1 to 100000, so the level number has no influence on how often
        // an element appears.
        often.Ranges = {{1, 100000, probability}};
    }
    // A chunk with a floor is also a safe spot, and one without is not. A null table marks an
    // ordinary chunk.
    static ChunkSettings Settings(bool floor = true, const AppearanceProbabilityRanges* table = nullptr,
                                  bool downSpike = false) {
        ChunkSettings s;
        s.HaveFloor = floor;
        s.SafeSpot = floor;
        s.AppearanceProbabilityRanges = table;
        s.IsDownSpike = downSpike;
        return s;
    }
    // Overwrites the builder's lists and single templates, then builds the tutorial grid last,
    // when the templates it may draw on are in place.
    void Apply(WorldBuilder& wb) {
        wb.Chunks = {&safe};
        wb.ChunksFloor0 = {&ground};
        wb.LethalChunks = {&lethal, &downSpike};
        wb.LethalChunksFloor0 = {&lethalGround};
        wb.StartChunkTemplate = &start;
        wb.EmptyChunkTemplate = &empty;
        wb.UpDownFloorChunkTemplate = &upDown;
        wb.PassThroughChunkTemplate = &pass;
        wb.IceFloorChunkTemplate = &iceFloor;
        wb.IceRampChunkTemplate = &iceRamp;
        wb.FrontSpikeChunkTemplate = &front;
        wb.InversionSpikeChunkTemplate = &inversion;
        wb.MovingSpikeBallTemplate = &moving;
        wb.SpikeBallTemplate = &ball;
        wb.BalancingBoulderTemplate = &boulder;
        wb.BalancingSpikesTemplate = &pendulumSpikes;
        wb.CollectibleTemplate = &cube;
        wb.BonusCollectibleTemplate = &bonus;
        wb.CoinTemplate = &coin;
        for (auto* list : {&wb.BigAerialPatterns, &wb.MediumAerialPatterns, &wb.FloorPatterns,
                           &wb.BigAerialCoinPatterns, &wb.MediumAerialCoinPatterns, &wb.FloorCoinPatterns})
            *list = {&pattern};
        wb.ArrowPattern = wb.GiantPattern = wb.ChunkWide = wb.EmptyChunkFill = wb.RoofChunkFill = &pattern;
        wb.BuildTutorialGrid();
    }

    AppearanceProbabilityRanges often;
    ChunkTemplate empty{"Empty", ChunkKind::Plain, Settings(false), nullptr};
    ChunkTemplate start{"Start", ChunkKind::Plain, Settings(), nullptr};
    ChunkTemplate safe{"Safe", ChunkKind::Plain, Settings(), nullptr};
    ChunkTemplate ground{"Ground", ChunkKind::Plain, Settings(), nullptr};
    ChunkTemplate lethal{"Lethal", ChunkKind::Plain, Settings(), nullptr};
    ChunkTemplate downSpike{"DownSpike", ChunkKind::Plain, Settings(true, nullptr, true), nullptr};
    ChunkTemplate lethalGround{"LethalGround", ChunkKind::Plain, Settings(), nullptr};
    ChunkTemplate upDown{"UpDown", ChunkKind::UpDownFloor, Settings(true, &often), nullptr};
    ChunkTemplate pass{"Pass", ChunkKind::PassThrough, Settings(true, &often), nullptr};
    ChunkTemplate iceFloor{"IceFloor", ChunkKind::IceFloor, Settings(true, &often), nullptr};
    ChunkTemplate iceRamp{"IceRamp", ChunkKind::IceRamp, Settings(true, &often), nullptr};
    // Its kind is Plain like that of the ordinary chunks, so the table alone marks it as special.
    ChunkTemplate front{"Front", ChunkKind::Plain, Settings(true, &often), nullptr};
    ChunkTemplate inversion{"Inversion", ChunkKind::InversionSpike, Settings(true, &often), nullptr};
    ObstacleTemplate moving{"Moving", ObstacleKind::MovingSpikeBall, &often, nullptr, nullptr};
    ObstacleTemplate ball{"Ball", ObstacleKind::SpikeBall, &often, nullptr, nullptr};
    ObstacleTemplate boulder{"Boulder", ObstacleKind::BalancingBoulder, &often, nullptr, nullptr};
    ObstacleTemplate pendulumSpikes{"PendulumSpikes", ObstacleKind::BalancingSpikes, &often, nullptr,
                                    nullptr};
    // The two flags tell the pick-ups apart: the cube has neither, the bonus sets the second and
    // the coin the first.
    PickupTemplate cube{"Cube", nullptr, false, false};
    PickupTemplate bonus{"Bonus", nullptr, false, true};
    PickupTemplate coin{"Coin", nullptr, true, false};
    // A single cube at the origin of the pattern, shared by all pattern slots, coin patterns
    // included.
    CollectiblePattern pattern{"One", PatternPlacing::Floor, {{glm::vec3(0.0f), &cube}}};
};

}  // namespace vorlin::testing
