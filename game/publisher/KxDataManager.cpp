/*
 * Keeps each code's reveal state and one code index in the settings store, and replaces stored
 * values that do not fit before returning them.
 */
#include "game/publisher/KxDataManager.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace vorlin {

std::string KxDataManager::Digits(int code) {
    // Pads to six digits and drops higher ones: 1234 gives "001234" and 1234567 gives "234567".
    return fmt::format("{:06d}", code % 1000000);
}

std::string KxDataManager::GetCurCDK(int index, int code) {
    const std::string key = CURCDK + std::to_string(index);
    std::string val = Settings::GetString(key, Hidden);
    const std::string digits = Digits(code);
    bool fits = val.size() == 6;
    // Each character must be hidden or match: for 123456, "12****" fits and "13****" does not.
    for (size_t i = 0; fits && i < 6; ++i) fits = val[i] == '*' || val[i] == digits[i];
    if (!fits) {
        Log::Warning("Settings: \"{}\" does not fit its code; the code is hidden again", key);
        val = Hidden;
        Settings::SetString(key, val);
    }
    return val;
}

void KxDataManager::SetCurCDK(int index, const std::string& val) {
    Settings::SetString(CURCDK + std::to_string(index), val);
}

int KxDataManager::GetCdkIndex(int codeCount) {
    if (!Settings::HasKey(CDKINDEX)) return -1;
    const int index = Settings::GetInt(CDKINDEX, std::numeric_limits<int>::min());  // min: not a number
    // -1 is valid and means no code; with three codes, 0 to 2 also pass.
    if (index < -1 || index >= codeCount) {
        Log::Warning("Settings: \"{}\" = {} is not a code's index; cleared", CDKINDEX, index);
        Settings::SetInt(CDKINDEX, -1);
        return -1;
    }
    return index;
}

void KxDataManager::SetCdkIndex(int index) {
    Settings::SetInt(CDKINDEX, index);
}

}  // namespace vorlin
