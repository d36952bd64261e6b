#pragma once
// The state of pick-ups, power-ups and obstacles for the debug dump.
#include <string>

namespace vorlin {

// A JSON object: the run's tallies and keys, both power-ups, the spawning flags, the pool's size
// and cursor, the live items with their kind and position, and the moving obstacles.
std::string ItemsStateJson();

}  // namespace vorlin
