#pragma once
// A JSON picture of the current level, for inspection and tests.
#include <string>

namespace vorlin {

class WorldBuilder;

// The level as JSON text.
std::string DumpLevelJson(WorldBuilder& builder);
// Writes the dump to a plain file name under the data folder; other names are refused with a warning.
bool DumpLevel(WorldBuilder& builder, const std::string& fileName);
// Frames `columns` columns of every floor from firstColumn with the main camera, which the camera
// rig then leaves alone; a negative column gives the camera back to the rig.
void ViewLevel(WorldBuilder& builder, int firstColumn, int columns);
// "DumpLevel(file)" and "ViewLevel(firstColumn, columns)" on the debug console.
void RegisterWorldCommands(WorldBuilder& builder);
void UnregisterWorldCommands(WorldBuilder& builder);

}  // namespace vorlin
