// A localization table is an XML text: any text is read as a table or refused with a log line,
// and every entry it gives can be looked up, expanded and formatted.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/services/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vorlin::LocalizationManager& loc = []() -> vorlin::LocalizationManager& {
        vorlin::Log::SetEnabled(false);
        static vorlin::LocalizationManager m;
        return m;
    }();
    loc._localizer.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!loc.LoadLocalizationFile(text, "fuzz input")) return 0;
    std::vector<std::string> keys;
    for (const auto& [key, value] : loc._localizer) keys.push_back(key);
    size_t n = 0;
    for (const std::string& key : keys) {
        if (++n > 64) break;
        const std::string once = loc.Localize(key);
        (void)loc.Localize(key, 2);
        (void)loc.Format(key, "Coins", 12, 0.5f);
        (void)vorlin::LocalizationManager::AutoCaps(once);
        (void)vorlin::LocalizationManager::capitalize(once);
    }
    (void)loc.LocalizeTime(std::chrono::seconds(93784), false, false);
    (void)loc.LocalizeTime(std::chrono::seconds(125), true, true);
    return 0;
}
