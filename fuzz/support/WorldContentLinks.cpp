// The world content reader names the chunk, obstacle and finish builders and the world builder's
// hand-over, whose code pulls in most of the game. Reading and validating never runs them, so the
// world-content fuzzer links these in their place; a template built from them would be empty.
#include "game/content/WorldContentData.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

Template::Builder MakeChunkBuilder(const ChunkLayout&) {
    return {};
}
Template::Builder MakeObstacleBuilder(const ObstacleSpec&) {
    return {};
}
Template::Builder MakeEndingBuilder() {
    return {};
}

void WorldBuilder::BuildTutorialGrid() {
    __builtin_trap();
}
WorldHost& WorldBuilder::Host() {
    __builtin_trap();
}

}  // namespace vorlin
