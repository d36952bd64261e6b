#pragma once
// A side-view scene in the game's look (floors of blocks, backdrop, sky, fog, effects) used to
// measure and look at the renderer.
#include "engine/core/Scene.h"

namespace vorlin::bench {

struct DemoOptions {
    int blocks = 2000;        // mesh renderers in the tower
    bool effects = true;      // line, trail, particles and a sprite
    bool wholeTower = false;  // pull the camera back until every block is on screen
};

// Builds the scene; returns the camera object.
GameObject* BuildDemoScene(Scene& scene, const DemoOptions& options);

}  // namespace vorlin::bench
