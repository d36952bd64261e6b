#include "game/core/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameController.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"

namespace vorlin {

void BuildLoadingScene(Scene& scene) {
    // The publisher shell's manager is created once and survives the load of the game scene.
    if (!KxManager::Instance) scene.CreateGameObject("KxManager")->AddComponent<KxManager>();
    scene.LoadScene(1);
}

void BuildGameScene(Scene& scene) {
    GameObject* controller = scene.CreateGameObject("GameController");
    GameObject* cleanRoot = scene.CreateGameObject("CleanRoot");
    auto* gc = controller->AddComponent<GameController>();
    gc->CleanRoot = cleanRoot;
    scene.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    if (KxManager::Instance) {
        KxManager::Instance->SetGamePaused = [](bool paused) {
            if (GameController::Instance) GameController::Instance->GameInPause = paused;
        };
    }
}

void RegisterGameScenes(Scene& scene) {
    scene.RegisterBuilder(0, BuildLoadingScene);
    scene.RegisterBuilder(1, BuildGameScene);
}

}  // namespace vorlin
