/*
 * Gives each test a reset application holding a collectible pool and a world builder driven by a
 * standalone host. Shipped content is read from disk once per process, then applied to each new
 * builder unless a test opts out. Tests generate a level, step frames, and inspect the resulting
 * grid through the lookup helpers.
 */
#pragma once
// A world builder with the shipped content and a standalone host, in a fresh scene per test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/content/WorldContent.h"
#include "game/items/CollectiblePool.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldHost.h"

namespace vorlin::testing {

inline void LoadShippedContentOnce() {
    // The static initialiser runs on the first call alone, so later tests reuse its result; after
    // a failed load, the assertion below fails again in each test.
    static const bool loaded = [] {
        std::string error;
        const bool ok = LoadWorldContentFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    ASSERT_TRUE(loaded);
}

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        Tweens::Reset();
        Log::SetEcho(false);
        LoadShippedContentOnce();
        pool = scene().CreateGameObject("CollectiblePool")->AddComponent<CollectiblePool>();
        GameObject* go = scene().CreateGameObject("WorldBuilder");
        // Kept inactive until the host and content are set, so the builder never becomes active
        // half configured.
        go->SetActive(false);
        wb = go->AddComponent<WorldBuilder>();
        auto h = std::make_unique<StandaloneWorldHost>();
        // Taken before the move, which empties h; the fixture keeps a non-owning pointer.
        host = h.get();
        wb->SetHost(std::move(h));
        if (useContent) ApplyWorldContent(*wb);
        go->SetActive(true);
    }
    void TearDown() override {
        Application::Instance().Reset();
        Tweens::Reset();
        Log::SetEcho(true);
    }
    Scene& scene() { return Application::Instance().scene(); }
    void Frame(int n = 1) {
        // Fixed steps keep timing repeatable: Frame(30) advances half a second.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // Builds level `level` as the controller does.
    void Generate(int level, bool bonus = false) {
        // The host's level state is set before the builder runs, and both get the same number.
        host->levelIdx = level;
        host->isBonusLevel = bonus;
        wb->GenerateNextLevel(level);
    }
    const ChunkGrid& grid() const { return wb->_curChunks; }
    Chunk* At(int floor, int entry) const { return WorldBuilder::SafeGetChunk(grid(), floor, entry); }
    // Column i of a regular level is entry i + 1.
    Chunk* Column(int floor, int column) const { return At(floor, column + 1); }
    // Matches by template address, not by contents; c must not be null.
    bool IsLethal(const Chunk* c) const {
        const ChunkTemplate* t = c->Source();
        auto in = [t](const std::vector<const ChunkTemplate*>& l) {
            return std::find(l.begin(), l.end(), t) != l.end();
        };
        return in(wb->LethalChunks) || in(wb->LethalChunksFloor0) || t == wb->FrontSpikeChunkTemplate ||
               t == wb->InversionSpikeChunkTemplate;
    }
    void ForEachChunk(const std::function<void(int floor, int entry, Chunk&)>& f) const {
        for (size_t fl = 0; fl < grid().size(); ++fl)
            for (size_t e = 0; e < grid()[fl].size(); ++e)
                if (Chunk* c = grid()[fl][e].Get()) f(int(fl), int(e), *c);
    }

    // Read during SetUp, so a derived fixture must clear it earlier, for instance in its
    // constructor.
    bool useContent = true;
    CollectiblePool* pool = nullptr;
    WorldBuilder* wb = nullptr;
    StandaloneWorldHost* host = nullptr;
};

}  // namespace vorlin::testing
