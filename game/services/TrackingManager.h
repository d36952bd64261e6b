#pragma once
// The one entry point for analytics events. The sink records every event, with its value,
// dimensions and time, as JSON lines in "analytics.jsonl" under the data folder (rotated at
// 5 MB), so that a back end can be attached later without touching the callers.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorlin {

enum class TrackingChannel { Facebook = 1, Firebase = 2, Default = 3, Appsflyer = 4, Attribution = 4 };

using DimensionValue = std::variant<int, float, bool, std::string>;
using Dimensions = std::vector<std::pair<std::string, DimensionValue>>;
// One dimension as a caller hands it in; the texts are only read during the call.
using DimensionArg = std::variant<int, float, bool, std::string_view>;
struct Dimension {
    std::string_view key;
    DimensionArg value;
};

struct TrackedEvent {
    std::string eventName;
    std::optional<float> value;
    Dimensions dimensions;
    TrackingChannel tc = TrackingChannel::Default;
};

class TrackingManager {
public:
    // Allocates nothing once warm (the kept event slots and the line are reused).
    static void LogAppEvent(std::string_view eventName, std::optional<float> value = std::nullopt,
                            std::initializer_list<Dimension> dimensions = {},
                            TrackingChannel tc = TrackingChannel::Default);

    // Recent events kept in memory for tests and state dumps, oldest first.
    static std::span<const TrackedEvent> Recent();
    static void ClearRecent();
    static std::string FilePath();
    static inline size_t RotateBytes = 5 * 1024 * 1024;
    // Claims the log's name in the data folder, so debug dumps cannot write over it.
    static void ReserveFileName();
    static inline bool WriteToFile = true;
};

}  // namespace vorlin
