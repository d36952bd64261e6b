#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/content/WorldContent.h"
#include "game/content/WorldContentData.h"
#include "game/core/GameController.h"
#include "game/items/CollectiblePool.h"
#include "game/services/SimpleSoundManager.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

WorldBuilder& InstallWorld(Scene& scene, GameController& controller) {
    // The executable loads the content before the scenes (and stops on bad data); tools and tests
    // that build the game scene directly get it here.
    if (!WorldContentLoaded()) {
        std::string error;
        if (!LoadWorldContent(error)) Log::Error("{}", error);
    }
    GameObject* poolRoot = scene.CreateGameObject("CollectiblePoolRoot");
    GameObject* poolObject = scene.CreateGameObject("CollectiblePool");
    auto* pool = poolObject->AddComponent<CollectiblePool>();
    pool->CollectiblePoolRoot = poolRoot;
    if (const WorldContent* c = CurrentWorldContent()) pool->CollectibleTemplate = c->refs.Collectible;

    // Inactive until the content is in: the builder makes its tutorial grid when it wakes.
    GameObject* worldObject = scene.CreateGameObject("WorldBuilder");
    worldObject->SetActive(false);
    auto* wb = worldObject->AddComponent<WorldBuilder>();
    ApplyWorldContent(*wb);
    wb->CollectiblePoolRoot = poolRoot;
    worldObject->SetActive(true);

    wb->hooks.PlaySound = [](const std::string& name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    wb->hooks.PlaySoundOnce = [](const std::string& name, float volume, float pitch, float minDelay) {
        SimpleSoundManager::PlayOnce(name, false, volume, pitch, minDelay);
    };
    wb->hooks.IsLevelPlaying = [gc = Ref<GameController>(&controller)] { return gc && gc->IsLevelPlaying; };
    controller.LevelGenerationBuilds.Subscribe(*wb, [wb](int level) { wb->GenerateNextLevel(level); });
    return *wb;
}

}  // namespace vorlin
