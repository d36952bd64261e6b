#pragma once
// Builds the environments from their data: materials, the decor piece and sky object templates,
// the ground plane template, and the look's picture for the world map. Built environments are
// kept for the life of the program. The meshes of the pieces and sky objects are made for one look
// at a time, when its templates are first built, and shared by every piece of it; making another
// look's drops them.
#include <memory>
#include <vector>

#include "game/decor/EnvironmentContent.h"

namespace vorlin {

class Environment;
class Material;
class Template;

std::unique_ptr<Environment> BuildEnvironment(const EnvironmentSpec& spec);

// The looks of the loaded data, built on first use (and again after the data changed).
struct BuiltEnvironments {
    std::vector<Environment*> Sets;
    Environment* Bonus = nullptr;
    // The look the scene's templates carry: the platform blocks' materials and the ground plane's
    // and backdrop's default materials.
    Environment* Reference = nullptr;
    std::vector<std::shared_ptr<Material>> MoreCubeTops, MoreCubeSides;
    const Template* GroundPlane = nullptr;
    const Template* DefaultDecor = nullptr;
};
const BuiltEnvironments* CurrentBuiltEnvironments();

// The shader of glowing backdrop parts (sun, moon, windows, lava): vertex colour times _Color,
// alpha blended, drawn on both sides, without fog.
void RegisterDecorShaders();

}  // namespace vorlin
