#pragma once
// The world's scene data read from assets/data: chunk layouts and their templates, pick-ups and
// patterns, appearance tables, obstacle templates, the finish placeholder and the values the
// game scene sets on the world builder and the controller. Loaded and validated once at start-up.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vorlin {

class GameController;
class GameObject;
class Scene;
class WorldBuilder;

// The data files, by name, under the data folder of the assets.
inline constexpr const char* kWorldContentFiles[] = {"world.json", "chunks.json", "patterns.json",
                                                     "appearance.json", "obstacles.json"};

// Reads and validates the files from AssetsPath()/data. On failure, error holds one line naming
// the file and the entry, and the previously loaded content (if any) stays in use.
bool LoadWorldContent(std::string& error);
bool LoadWorldContentFrom(const std::string& dataFolder, std::string& error);
// The same from file texts keyed by file name (a missing key is a missing file).
bool LoadWorldContentFromTexts(const std::map<std::string, std::string>& files, std::string& error);
bool WorldContentLoaded();

// The layout seed of levels from index 100 on that ApplyWorldContent hands to the builder (none:
// their layout comes from the clock, as in the game).
void SetLevelLayoutSeed(std::optional<uint32_t> seed);
// Gives the builder its templates, patterns and values, and the controller's scene values
// through the builder's host.
void ApplyWorldContent(WorldBuilder& builder);

// Creates the world builder and the collectible pool of the game scene with the loaded content,
// and registers the world's debug commands. Returns the world builder's object.
WorldBuilder& InstallWorld(Scene& scene, GameController& controller);

}  // namespace vorlin
