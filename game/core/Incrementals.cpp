/*
 * Reads the upgrade settings from JSON and holds the formulas that turn a level into a bonus, a
 * price or offline coins. Loading starts from built-in defaults, lets the file override them, and
 * hands over the result only when the whole text is acceptable. Numbers out of range are clamped
 * with a warning, while wrong types are errors. The formulas keep no state and bound their own
 * results, so the controller can pass levels and hours straight in.
 */
#include "game/core/Incrementals.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "game/core/Save.h"

namespace vorlin {

namespace {

using nlohmann::json;

// A number member of an object, clamped into [lo, hi] with one line when outside.
template <typename T>
bool ReadRanged(const json& j, const char* name, T& out, T lo, T hi, const std::string& where,
                std::string& error) {
    // An absent member is not an error: out keeps the value the caller put there.
    if (!j.contains(name)) return true;
    const json& v = j.at(name);
    if (!v.is_number()) {
        error = "incrementals.json: " + where + "\"" + name + "\" is not a number";
        return false;
    }
    const double d = v.get<double>();
    // NaN has to be caught before the clamp, because std::clamp would let it through.
    if (!std::isfinite(d)) {
        error = "incrementals.json: " + where + "\"" + name + "\" is not finite";
        return false;
    }
    const double c = std::clamp(d, double(lo), double(hi));
    if (c != d)
        Log::Warning("incrementals.json: {}\"{}\" {} is outside {}..{}; using {}", where, name, d, lo, hi, c);
    // For an integer member the fraction is dropped without a warning: a MaxLevel of 12.7 becomes
    // 12.
    out = T(c);
    return true;
}

}  // namespace

IncrementalsConfig IncrementalsConfig::Defaults() {
    IncrementalsConfig c;
    // The order is part of the meaning: the controller uses entry 0 for the start capacity and
    // entry 1 for the offline coins. A list in the file has to keep that order.
    c.Incrementals = {{"IncrementalIce", "Snowflake", 200, 1.6f, 30, 1.0f, 2.0f},
                      {"IncrementalOffline", "Coin", 300, 1.7f, 30, 1.0f, 4.0f}};
    return c;
}

bool IncrementalsConfig::LoadFromText(const std::string& text, IncrementalsConfig& out, std::string& error) {
    std::string parseError;
    const json j = ParseJson(text, &parseError);
    if (j.is_discarded() || !j.is_object()) {
        error = "incrementals.json: " + (j.is_discarded() ? parseError : std::string("not an object"));
        return false;
    }
    IncrementalsConfig c = Defaults();
    if (j.contains("UseIncrementals")) {
        if (!j["UseIncrementals"].is_boolean()) {
            error = "incrementals.json: \"UseIncrementals\" is not true or false";
            return false;
        }
        c.UseIncrementals = j["UseIncrementals"].get<bool>();
    }
    if (!ReadRanged(j, "OfflineHoursTrigger", c.OfflineHoursTrigger, 0.0f, 720.0f, "", error) ||
        !ReadRanged(j, "OfflineMaxHours", c.OfflineMaxHours, 0.0f, 720.0f, "", error) ||
        !ReadRanged(j, "OfflineCoinPerHourBase", c.OfflineCoinPerHourBase, 0.0f, 100000.0f, "", error))
        return false;
    if (j.contains("Incrementals")) {
        const json& list = j["Incrementals"];
        // The lower bound of two guarantees that entries 0 and 1, which the controller addresses
        // by index, exist.
        if (!list.is_array() || list.size() < 2 || list.size() > 8) {
            error = "incrementals.json: \"Incrementals\" is not a list of 2 to 8 upgrades";
            return false;
        }
        // A list in the file replaces the default one whole. An optional member left out of an
        // entry keeps the initial value of a new Incremental, not that of the default at the same
        // position.
        c.Incrementals.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string where = "Incrementals[" + std::to_string(i) + "].";
            if (!e.is_object() || !e.contains("Name") || !e["Name"].is_string()) {
                error = "incrementals.json: " + where + "Name is missing";
                return false;
            }
            Incremental inc;
            inc.Name = e["Name"].get<std::string>();
            if (e.contains("Picto") && e["Picto"].is_string()) inc.Picto = e["Picto"].get<std::string>();
            if (!ReadRanged(e, "BasePrice", inc.BasePrice, 0.0f, 1e6f, where, error) ||
                !ReadRanged(e, "LevelPow", inc.LevelPow, 0.0f, 4.0f, where, error) ||
                !ReadRanged(e, "MaxLevel", inc.MaxLevel, 1, SaveLimits::kMaxIncrementalLevel, where, error) ||
                !ReadRanged(e, "MinMultiplier", inc.MinMultiplier, 0.0f, 100.0f, where, error) ||
                !ReadRanged(e, "MaxMultiplier", inc.MaxMultiplier, 0.0f, 100.0f, where, error))
                return false;
            c.Incrementals.push_back(std::move(inc));
        }
    }
    // Assigned only once everything has passed, so after any error out still holds what it held
    // before.
    out = std::move(c);
    return true;
}

bool IncrementalsConfig::Load(IncrementalsConfig& out, std::string& error) {
    // Set before reading, so the caller has a working configuration even when Load returns false.
    out = Defaults();
    const auto text = ReadFile(AssetsPath() + "/data/incrementals.json");
    if (!text) {
        error = "incrementals.json: cannot be read";
        return false;
    }
    return LoadFromText(*text, out, error);
}

// Linear from MinMultiplier at level 0 to MaxMultiplier at MaxLevel. For 1.0 to 4.0 over 30
// levels, level 10 gives 1 + 3 * 10/30 = 2.0. The divisor is at least 1, so a MaxLevel of 0 cannot
// divide by zero.
float IncrementalBonusAtLevel(const Incremental& inc, int level) {
    const float t = std::clamp(float(level) / float(std::max(1, inc.MaxLevel)), 0.0f, 1.0f);
    return inc.MinMultiplier + (inc.MaxMultiplier - inc.MinMultiplier) * t;
}

// Levels 0 and 1 cost the same, the base price. From 1000 up, prices are rounded down to whole
// hundreds: base 200 and power 1.6 give about 606 at level 2, and at level 5 about 2626, which
// becomes 2600.
int IncrementalPrice(const Incremental& inc, int level) {
    double x = std::pow(double(std::max(1, level)), double(inc.LevelPow)) * double(inc.BasePrice);
    if (x >= 1000.0) x = std::floor(x * 0.01) * 100.0;
    // The cap is applied while the value is still a double; a steep power could otherwise exceed
    // the range of int in the conversion.
    return int(std::min(std::floor(x), double(SaveLimits::kMaxCurrency)));
}

// Returns -1 when no offer is due, which includes an absence exactly as long as the trigger. This
// differs from 0, the result at level 0 once the trigger is passed. With 10 coins per hour, a
// 24-hour maximum and level 3, 30 hours away count as 24 and give 720.
int OfflineEarningFor(const IncrementalsConfig& config, double hours, int level) {
    if (!std::isfinite(hours) || hours <= double(config.OfflineHoursTrigger)) return -1;
    const double h = std::min(hours, double(config.OfflineMaxHours));
    const double amount = std::floor(h * double(config.OfflineCoinPerHourBase) * double(std::max(0, level)));
    return int(std::clamp(amount, 0.0, double(SaveLimits::kMaxCurrency)));
}

}  // namespace vorlin
