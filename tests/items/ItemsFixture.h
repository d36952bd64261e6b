#pragma once
// A game scene with the controller, the frame loop, the camera rig, the collectible pool and the
// items installed, driven through the real loop at 60 frames per second. Sounds, vibrations and
// the screen calls that pick-ups and power-ups make are recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/ItemSpawning.h"
#include "game/core/PowerUps.h"
#include "game/items/CollectiblePool.h"
#include "game/items/PickupTemplate.h"
#include "game/services/TrackingManager.h"

namespace vorlin {
class Collectible;
class Collider2D;
class WorldBuilder;
}  // namespace vorlin

namespace vorlin::testing {

struct PlayedSound {
    std::string name;
    float volume;
    float pitch;
    double time;
};

class ItemsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene; poolSize pooled objects are made at the first frame (and the pool may grow to
    // poolMax by recording).
    void BuildScene(int poolSize = 16, int poolMax = 16);
    // A rider standing at `feet`; the level starts when `start` is set.
    CharacterController& SpawnRider(const glm::vec3& feet, bool start = true);
    // A rider that stays in the state it is given and never moves by itself.
    CharacterController& StandInRider(const glm::vec3& at, CharacterState state);
    // A solid block on the "Floor" or "Ramp" layer, centred at `center`, tilted by angle degrees.
    GameObject* AddBlock(const glm::vec2& center, const glm::vec2& size, bool ramp = false,
                         float angle = 0.0f);
    GameObject* AddFloor(float x0, float x1, float top = 0.0f) {
        return AddBlock({(x0 + x1) * 0.5f, top - 0.5f}, {x1 - x0, 1.0f});
    }
    // A one-floor world of `columns` plain chunks (chunk c spans x = 10c .. 10c + 10), `floors` high.
    WorldBuilder& MakeWorld(int columns, int floors = 1);

    // Records pick-ups in the pool.
    void Record(const glm::vec3& p, bool coin = false, bool bonus = false);
    Collectible* CollectibleAt(size_t queueIndex);
    int ActivePooled() const;

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    void Seconds(float s) { Frame(int(s * 60.0f + 0.5f)); }

    GameController& gc() { return *GameController::Instance; }
    VorlinSave& save() { return gc().Save(); }
    PowerUps& power() { return *PowerUps::Instance; }
    ItemSpawning& spawning() { return *ItemSpawning::Instance; }
    CollectiblePool& pool() { return *CollectiblePool::Instance; }
    CharacterController* rider() { return FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr; }
    Collider2D& RiderBody();

    int CountSounds(std::string_view name) const;
    std::vector<float> Pitches(std::string_view name) const;
    int CountHaptics() const { return int(haptics.size()); }
    int CountEvents(std::string_view name) const;
    const TrackedEvent* LastEvent(std::string_view name) const;

    std::filesystem::path dir;
    InputSystem input;
    GameObject* controllerObject = nullptr;
    std::vector<PlayedSound> sounds;
    std::vector<std::string> haptics;
    int flyKeys = 0;
    std::vector<std::pair<int, int>> missions;        // (daily goal, amount) the controller was told
    std::vector<std::pair<bool, bool>> boostVisuals;  // (boost, instant)
    std::vector<bool> magnetVisuals;
    PickupTemplate iceCube{"IceCube", nullptr, false, false};
    PickupTemplate bonusCube{"BonusIceCube", nullptr, false, true};
    PickupTemplate coin{"Coin", nullptr, true, false};
};

}  // namespace vorlin::testing
