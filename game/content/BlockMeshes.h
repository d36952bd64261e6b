#pragma once
// Meshes of the world's pieces, built once per shape and shared by every instance.
#include <glm/glm.hpp>

#include <memory>

namespace vorlin {

class Mesh;
struct SpikeStrip;

// Depth of chunk blocks along z (the rider runs in the middle, at z = 0).
inline constexpr float kBlockDepth = 5.0f;

// A box centred on the origin: sub-mesh 0 is its top face, sub-mesh 1 the other faces.
std::shared_ptr<Mesh> BlockMesh(const glm::vec2& size, float depth = kBlockDepth);
// A row of spike teeth filling the strip's box (centred on the origin), tips along the facing.
std::shared_ptr<Mesh> SpikeMesh(const SpikeStrip& strip, float depth = kBlockDepth);
// A ball of the given radius with spikes of the given length all around (length 0: a plain ball).
std::shared_ptr<Mesh> SpikeBallMesh(float radius, float spikeLength);

}  // namespace vorlin
