/*
 * Sets up and tears down a small game scene for the item tests and gives them helpers to fill and
 * query it. SetUp puts each test in its own data folder with the global state reset, and
 * BuildScene then has to run before the riders, blocks and pick-ups are used, because those
 * helpers go through singletons it brings up. The game's outward calls are replaced by lambdas
 * that append to the fixture's lists, which the counting helpers read back. Tracked events are
 * read from TrackingManager instead, which SetUp empties.
 */
#include "ItemsFixture.h"

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "game/character/RiderWiring.h"
#include "game/items/Collectible.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemsInstall.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin::testing {

void ItemsFixture::SetUp() {
    // Process id plus test name keeps test processes that run side by side out of each other's
    // folder.
    dir = std::filesystem::temp_directory_path() /
          ("vorlin-items-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolder::SetPath(dir.string());
    Log::SetEcho(false);
    Application::Instance().Reset();
    Tweens::Reset();
    Input::Reset();
    TrackingManager::ClearRecent();
    // The application is given the address of a fixture member, so TearDown has to take it out
    // again before the fixture dies.
    Application::Instance().AddSystem(&input, -100);
}

void ItemsFixture::TearDown() {
    Application::Instance().Reset();
    Application::Instance().RemoveSystem(&input);
    Tweens::Reset();
    Input::Reset();
    PhysicsLayers::ResetToDefaults();
    Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

void ItemsFixture::BuildScene(int poolSize, int poolMax) {
    Scene& scene = Application::Instance().scene();
    controllerObject = scene.CreateGameObject("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    controller->CleanRoot = scene.CreateGameObject("CleanRoot");
    FrameLoop& loop = InstallRiderSystems(*controllerObject);
    GameObject* poolRoot = scene.CreateGameObject("CollectiblePoolRoot");
    auto* p = scene.CreateGameObject("CollectiblePool")->AddComponent<CollectiblePool>();
    p->CollectiblePoolRoot = poolRoot;
    // The items' calls into sounds, vibration and the HUD are recorded.
    ItemHooks& items = InstallItems(*controllerObject, loop, nullptr).hooks;
    // The lambda's p is the pitch and hides the pool pointer p outside; only this is captured.
    items.PlaySound = [this](std::string_view n, float v, float p) {
        sounds.push_back({std::string(n), v, p, Time::time()});
    };
    // Goes into the same list as PlaySound, so CountSounds and Pitches see both kinds; the fourth
    // argument is dropped.
    items.PlaySoundOnce = [this](std::string_view n, float v, float p, float) {
        sounds.push_back({std::string(n), v, p, Time::time()});
    };
    items.Haptic = [this](std::string_view kind) { haptics.emplace_back(kind); };
    items.FlyKey = [this](float, float) { ++flyKeys; };
    items.ToggleBoostVisual = [this](bool boost, bool instant) { boostVisuals.emplace_back(boost, instant); };
    items.ToggleMagnetVisual = [this](bool magnet) { magnetVisuals.push_back(magnet); };
    items.BonusCoinCollected = [](int) {};
    controller->hooks.IncrementDailyMissions = [this](int goal, int amount) {
        missions.emplace_back(goal, amount);
    };
    // Both sizes must be set before the first frame, when the pool makes its objects; the size
    // check below relies on it.
    p->BasePoolSize = poolSize;
    p->PoolMaxSize = poolMax;
    Frame(1);
    // A failed ASSERT returns from BuildScene only, not from the test that called it.
    ASSERT_NE(GameController::Instance, nullptr);
    ASSERT_NE(PowerUps::Instance, nullptr);
    ASSERT_NE(ItemSpawning::Instance, nullptr);
    ASSERT_EQ(int(pool().Collectibles.size()), poolSize);
    // Written last, so a test that wants another level has to set LevelIdx after BuildScene.
    save().LevelIdx = 3;
}

CharacterController& ItemsFixture::SpawnRider(const glm::vec3& feet, bool start) {
    gc().GeneratePlayer(feet);
    CharacterController* r = rider();
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_NE(r, nullptr);
    if (start) gc().StartLevel(false);
    return *r;
}

CharacterController& ItemsFixture::StandInRider(const glm::vec3& at, CharacterState state) {
    CharacterController& r = SpawnRider(at, false);
    r._isSkin = true;  // a preview rider does nothing by itself
    r._currentState = state;
    return r;
}

Collider2D& ItemsFixture::RiderBody() {
    return *rider()->gameObject().GetComponent<Collider2D>();
}

GameObject* ItemsFixture::AddBlock(const glm::vec2& center, const glm::vec2& size, bool ramp, float angle) {
    GameObject* go = Application::Instance().scene().CreateGameObject(ramp ? "RampBlock" : "FloorBlock");
    go->transform().SetPosition({center, 0.0f});
    go->transform().SetEulerAngles({0.0f, 0.0f, angle});
    auto* box = go->AddComponent<BoxCollider2D>(size);
    box->SetPhysicsLayer(ramp ? PhysicsLayers::kRamp : PhysicsLayers::kFloor);
    return go;
}

// Columns are the outer loop, so each floor's row in _curChunks fills from left to right. With two
// columns, chunk 1 has its entry at x = 10 and its centre at 15, and _maxXPosition ends at 20.
WorldBuilder& ItemsFixture::MakeWorld(int columns, int floors) {
    Scene& scene = Application::Instance().scene();
    auto* wb = scene.CreateGameObject("World")->AddComponent<WorldBuilder>();
    // The rows must exist before the loops index them by floor.
    wb->_curChunks.assign(size_t(floors), {});
    for (int c = 0; c < columns; ++c) {
        GameObject* col = scene.CreateGameObject("Column");
        wb->Columns.emplace_back(col);
        for (int f = 0; f < floors; ++f) {
            GameObject* go = scene.CreateGameObject("Chunk", &col->transform());
            go->transform().SetPosition({10.0f * float(c) + 5.0f, wb->FloorHeight * float(f), 0.0f});
            Chunk* chunk = go->AddComponent<Chunk>();
            chunk->XEntryPos = 10.0f * float(c);
            chunk->FloorNumber = f;
            chunk->ColumnNumber = c;
            wb->_curChunks[size_t(f)].emplace_back(chunk);
        }
    }
    wb->_maxXPosition = 10.0f * float(columns);
    return *wb;
}

void ItemsFixture::Record(const glm::vec3& p, bool isCoin, bool bonus) {
    // The coin flag wins: with both flags set a coin is recorded.
    pool().CreateCollectible(isCoin ? coin : bonus ? bonusCube : iceCube, p);
}

Collectible* ItemsFixture::CollectibleAt(size_t queueIndex) {
    // The index is not checked and must be below the queue's size; an object that is gone or has
    // no Collectible gives null.
    GameObject* go = pool().Collectibles[queueIndex].Get();
    return go ? go->GetComponent<Collectible>() : nullptr;
}

int ItemsFixture::ActivePooled() const {
    int n = 0;
    for (const Ref<GameObject>& c : CollectiblePool::Instance->Collectibles)
        if (c && c->activeSelf()) ++n;
    return n;
}

int ItemsFixture::CountSounds(std::string_view name) const {
    int n = 0;
    for (const auto& s : sounds) n += s.name == name;
    return n;
}

std::vector<float> ItemsFixture::Pitches(std::string_view name) const {
    std::vector<float> out;
    for (const auto& s : sounds)
        if (s.name == name) out.push_back(s.pitch);
    return out;
}

int ItemsFixture::CountEvents(std::string_view name) const {
    int n = 0;
    for (const auto& e : TrackingManager::Recent()) n += e.eventName == name;
    return n;
}

const TrackedEvent* ItemsFixture::LastEvent(std::string_view name) const {
    const auto& r = TrackingManager::Recent();
    // Searches from the back, so of several matches the one nearest the end is returned, and null
    // when there is none.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (it->eventName == name) return &*it;
    return nullptr;
}

}  // namespace vorlin::testing
