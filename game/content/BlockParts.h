#pragma once
// The physical and visible parts of the pieces chunks and obstacles are made of.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace vorlin {

class GameObject;
class Material;
class PassThroughChunk;
struct BlockLook;
struct Box2;
struct ObstacleSpec;
struct SpikeStrip;

// The lit material blocks of one colour share (the faces of a look's blocks).
std::shared_ptr<Material> SharedBlockMaterial(const glm::vec4& colour);
// A solid block of the given size centred on the object ("Floor" collider, top and side looks).
void AddBlockParts(GameObject& block, const glm::vec2& size, const BlockLook& look, bool solid);
// A strip of spikes filling the strip's box, pointing the strip's way, as a lethal trigger.
void AddSpikeParts(GameObject& strip, const SpikeStrip& spikes);
// The see-through look and the trigger of a pass-through block; its opaque collider is made off.
void AddPassThroughParts(GameObject& root, GameObject& opaque, GameObject& transparent,
                         const std::vector<Box2>& blocks, const BlockLook& look, PassThroughChunk& chunk);
void AddWarningSign(GameObject& sign);
void AddArrowSign(GameObject& arrow);
void AddArmParts(GameObject& arm, float length);
void AddObstacleHeadParts(GameObject& head, const ObstacleSpec& spec);
void AddEndLineParts(GameObject& line);

}  // namespace vorlin
