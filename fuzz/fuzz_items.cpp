// The item tunables (assets/data/items.json): any text is read or refused with an error, and a
// refused text leaves the values as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/items/ItemsContent.h"

namespace {
auto Fields(const vorlin::ItemsContent& c) {
    return std::tuple(c.RotSpeed, c.CoinMagnetRadius, c.BaseMagnetRadius, c.BasePoolSize, c.UseBoost,
                      c.BoostTime, c.BoostIncreaseSpeedMin, c.BoostIncreaseSpeedMax,
                      c.BoostIncreaseSpeedLevelMax, c.MagnetTime, c.KeyMinCoolDown, c.KeyMaxCoolDown,
                      c.CollectHapticTimer);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    vorlin::ItemsContent content;
    const vorlin::ItemsContent before = content;
    if (!vorlin::ParseItemsContent(std::string_view(reinterpret_cast<const char*>(data), size), content,
                                   error)) {
        if (error.empty() || Fields(content) != Fields(before)) __builtin_trap();
    }
    return 0;
}
