#pragma once
// Builders of the two scenes: 0 the loading scene, 1 the game scene.
namespace vorlin {

class Scene;

void BuildLoadingScene(Scene& scene);
void BuildGameScene(Scene& scene);
// Registers both builders with the scene.
void RegisterGameScenes(Scene& scene);

}  // namespace vorlin
