#pragma once
// A look's picture on the world map, painted on the CPU from its data: the sky gradient, the sky
// object, the three silhouettes of its backdrop, in a rounded frame.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "game/decor/EnvironmentContent.h"

namespace vorlin {

class Sprite;

inline constexpr int kWorldPictureSize = 160;

// Straight-alpha RGBA8, top row first, kWorldPictureSize square.
std::vector<uint8_t> PaintWorldPixels(const EnvironmentSpec& spec,
                                      const std::array<std::vector<glm::vec2>, 3>& profiles, float halfWidth);
std::shared_ptr<Sprite> PaintWorldPicture(const EnvironmentSpec& spec,
                                          const std::array<std::vector<glm::vec2>, 3>& profiles,
                                          float halfWidth);

}  // namespace vorlin
