#include "game/core/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameController.h"

namespace vorlin {

void BuildLoadingScene(Scene& scene) {
    // The loading scene's only job for now: go on to the game scene at the end of its first frame.
    scene.LoadScene(1);
}

void BuildGameScene(Scene& scene) {
    GameObject* controller = scene.CreateGameObject("GameController");
    GameObject* cleanRoot = scene.CreateGameObject("CleanRoot");
    auto* gc = controller->AddComponent<GameController>();
    gc->CleanRoot = cleanRoot;
}

void RegisterGameScenes(Scene& scene) {
    scene.RegisterBuilder(0, BuildLoadingScene);
    scene.RegisterBuilder(1, BuildGameScene);
}

}  // namespace vorlin
