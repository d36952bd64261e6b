#include "game/content/BlockPhysics.h"

// Colliders of blocks, spikes and triggers are made here once the 2D physics module is in.
namespace vorlin {

void AddFloorBox(GameObject&, const glm::vec2&) {}
void AddLethalBox(GameObject&, const glm::vec2&) {}
void AddLethalCircle(GameObject&, float) {}
void AddPassTrigger(GameObject&, const glm::vec2&, const glm::vec2&) {}
Component* FirstCollider(GameObject&) { return nullptr; }

}  // namespace vorlin
