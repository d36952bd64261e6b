#pragma once
// Puts the backdrop and the looks into the game scene: the decor builder, the environments
// manager with the looks of environments.json, and the level generation's calls into them.
namespace vorlin {

class Scene;
class EnvironmentsManager;

// Logs one line and installs nothing when the looks cannot be loaded.
EnvironmentsManager* InstallDecor(Scene& scene);

}  // namespace vorlin
