#pragma once
// The tunables of pick-ups, power-ups and item spawning, read from assets/data/items.json.
#include <string>
#include <string_view>

namespace vorlin {

struct ItemsContent {
    // pooled pick-ups
    float RotSpeed = 90.0f;
    float CoinMagnetRadius = 1.0f;
    float BaseMagnetRadius = 5.0f;
    int BasePoolSize = 1000;
    // boost and magnet
    bool UseBoost = true;
    float BoostTime = 5.0f;
    float BoostIncreaseSpeedMin = 0.1f;
    float BoostIncreaseSpeedMax = 0.12f;
    int BoostIncreaseSpeedLevelMax = 30;
    float MagnetTime = 10.0f;
    // spawning
    int KeyMinCoolDown = 3;
    int KeyMaxCoolDown = 6;
    float CollectHapticTimer = 0.2f;
};

// Parses the file's text into out (missing entries keep their defaults). On failure, error holds
// one line naming the entry and out is left as it was.
bool ParseItemsContent(std::string_view json, ItemsContent& out, std::string& error);
// The values from AssetsPath()/data/items.json, read once; defaults (and a logged error) when the
// file is missing or wrong.
const ItemsContent& LoadedItemsContent();

}  // namespace vorlin
