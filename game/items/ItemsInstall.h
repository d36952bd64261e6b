#pragma once
// Puts the power-ups and the item spawning rules on the game controller's object and wires the
// calls of the frame loop, the level generation, the screens and the ramps into them, the pool
// and the obstacles. Call once the world is installed.
namespace vorlin {

class GameObject;
class FrameLoop;
class ItemSpawning;
struct RampHooks;
struct ScreenItemHooks;
struct WorldHooks;

// `ramps` is the drawer's, null when the scene has no drawer.
ItemSpawning& InstallItems(GameObject& controllerObject, FrameLoop& loop, RampHooks* ramps);
// The screens' boost and magnet gauges, the level's coins, keys and the pool's device limit.
void WireScreensToItems(ScreenItemHooks& screens);
// Level generation's calls into the boost and magnet visuals, the pooled pick-ups and obstacles.
void WireItemsToWorld(WorldHooks& world);

}  // namespace vorlin
