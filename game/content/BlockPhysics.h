#pragma once
// Colliders of the world's pieces, on the physics layers the rider's queries use.
#include <glm/glm.hpp>

namespace vorlin {

class Component;
class GameObject;

// A static "Floor" box of the given size centred on the object.
void AddFloorBox(GameObject& block, const glm::vec2& size);
// A trigger box or circle that kills the rider (the object carries a LethalObstacle).
void AddLethalBox(GameObject& strip, const glm::vec2& size);
void AddLethalCircle(GameObject& head, float radius);
// The trigger the rider passes through on a pass-through block.
void AddPassTrigger(GameObject& root, const glm::vec2& center, const glm::vec2& size);
// The first 2D collider on the object, or null.
Component* FirstCollider(GameObject& object);

}  // namespace vorlin
