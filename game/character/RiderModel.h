#pragma once
// The procedural low-poly snowboarder: body, head with helmet, arms, legs, board, the ice bucket
// on its back and two ice axes, with its animator controller and its clips.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

class AnimatorController;
class CharacterController;
class GameObject;
class Material;

struct RiderLook {
    Color jacket = Color::FromBytes(235, 88, 52);
    Color pants = Color::FromBytes(46, 62, 112);
    Color skin = Color::FromBytes(245, 200, 160);
    Color helmet = Color::FromBytes(250, 250, 252);
    Color board = Color::FromBytes(40, 190, 220);
    Color bucket = Color::FromBytes(92, 120, 150);
};

// The controller every rider shares: layers "Base", "Body" (1) and "Arms" (2), the clips
// "Idle", "Running", "Walking", "FinalRun", "Falling", "Sliding", "Roll", "Dig", "FinalJump",
// "Backflip", the floats "FinalRunSpeed" and "BackflipMult" and the int "Hat" (skins).
std::shared_ptr<const AnimatorController> RiderAnimatorController();

// Builds the visible body under the rider's root and fills the rider's template fields
// (VisualRoot, Root, Hand, IceBucket and its root, axes, animator, effects, line, trails).
void BuildRiderModel(GameObject& root, CharacterController& rider, const RiderLook& look = {});

// Pieces of rider models (hats use them): a lit material of one colour, and a box part (or a
// sphere) with its centre and size in the parent's space.
std::shared_ptr<Material> RiderMaterial(const Color& c, const char* name);
GameObject* RiderPart(GameObject& parent, const char* name, const glm::vec3& centre, const glm::vec3& size,
                      const std::shared_ptr<Material>& mat, bool sphere = false);

}  // namespace vorlin
