#pragma once
#include <memory>

namespace vorlin {

class WorldHost;

// The game controller's side of level generation when a controller exists; a standalone host
// otherwise (tests, tools).
std::unique_ptr<WorldHost> MakeGameControllerWorldHost();

}  // namespace vorlin
