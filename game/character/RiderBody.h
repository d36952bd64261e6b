#pragma once
// The rider's own 2D body: a kinematic trigger on the "Player" layer, tagged "Player", that
// follows the rider so that pick-ups and obstacles notice it.
namespace vorlin {

class Collider2D;
class GameObject;

void AddRiderBody(GameObject& root);
bool IsRiderBody(const Collider2D& collider);

}  // namespace vorlin
