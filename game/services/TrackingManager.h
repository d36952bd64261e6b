#pragma once
// The one entry point for analytics events. The sink records every event, with its value,
// dimensions and time, as JSON lines in "analytics.jsonl" under the data folder (rotated at
// 5 MB), so that a back end can be attached later without touching the callers.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vorlin {

enum class TrackingChannel { Facebook = 1, Firebase = 2, Default = 3, Appsflyer = 4, Attribution = 4 };

using DimensionValue = std::variant<int, float, bool, std::string>;
using Dimensions = std::vector<std::pair<std::string, DimensionValue>>;

struct TrackedEvent {
    std::string eventName;
    std::optional<float> value;
    Dimensions dimensions;
    TrackingChannel tc = TrackingChannel::Default;
};

class TrackingManager {
public:
    static void LogAppEvent(const std::string& eventName, std::optional<float> value = std::nullopt,
                            const Dimensions& dimensions = {}, TrackingChannel tc = TrackingChannel::Default);

    // Recent events kept in memory for tests and state dumps.
    static const std::vector<TrackedEvent>& Recent();
    static void ClearRecent();
    static std::string FilePath();
    static inline size_t RotateBytes = 5 * 1024 * 1024;
    // Claims the log's name in the data folder, so debug dumps cannot write over it.
    static void ReserveFileName();
    static inline bool WriteToFile = true;
};

}  // namespace vorlin
