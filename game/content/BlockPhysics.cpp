/*
 * Gives game objects their 2D colliders and sets the physics layer of each: floors are solid,
 * while lethal shapes and the pass-through area are triggers, which report contact without
 * blocking. Each call adds another collider, so a piece should get its shape once.
 */
#include "game/content/BlockPhysics.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsLayers.h"

namespace vorlin {

void AddFloorBox(GameObject& block, const glm::vec2& size) {
    auto* box = block.AddComponent<BoxCollider2D>(size);
    box->SetPhysicsLayer(PhysicsLayers::kFloor);
}

void AddLethalBox(GameObject& strip, const glm::vec2& size) {
    auto* box = strip.AddComponent<BoxCollider2D>(size);
    box->SetPhysicsLayer(PhysicsLayers::kObstacle);
    box->SetTrigger(true);
}

void AddLethalCircle(GameObject& head, float radius) {
    auto* circle = head.AddComponent<CircleCollider2D>(radius);
    circle->SetPhysicsLayer(PhysicsLayers::kObstacle);
    circle->SetTrigger(true);
}

void AddPassTrigger(GameObject& root, const glm::vec2& center, const glm::vec2& size) {
    auto* box = root.AddComponent<BoxCollider2D>(size);
    // The offset moves the box only, so the root's origin stays put.
    box->SetOffset(center);
    box->SetPhysicsLayer(PhysicsLayers::kTrigger);
    box->SetTrigger(true);
}

Component* FirstCollider(GameObject& object) {
    return object.GetComponent<Collider2D>();
}

}  // namespace vorlin
