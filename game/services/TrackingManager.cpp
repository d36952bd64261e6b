#include "game/services/TrackingManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/io/Files.h"

namespace vorlin {
namespace {
std::vector<TrackedEvent>& RecentStore() {
    static std::vector<TrackedEvent> events;
    return events;
}
}  // namespace

std::string TrackingManager::FilePath() {
    return DataFolder::Path() + "/analytics.jsonl";
}
void TrackingManager::ReserveFileName() {
    DataFolder::ReserveName("analytics.jsonl");
}

const std::vector<TrackedEvent>& TrackingManager::Recent() {
    return RecentStore();
}
void TrackingManager::ClearRecent() {
    RecentStore().clear();
}

void TrackingManager::LogAppEvent(const std::string& eventName, std::optional<float> value,
                                  const Dimensions& dimensions, TrackingChannel tc) {
    auto& recent = RecentStore();
    if (recent.size() >= 512) recent.erase(recent.begin(), recent.begin() + 256);
    recent.push_back({eventName, value, dimensions, tc});
    if (!WriteToFile) return;

    nlohmann::json line;
    line["time"] = DateTime::UtcNow().ToIsoString();
    line["event"] = eventName;
    line["value"] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    nlohmann::json dims = nlohmann::json::object();
    for (auto& kv : dimensions) std::visit([&](auto& x) { dims[kv.first] = x; }, kv.second);
    line["dimensions"] = dims;
    line["channel"] = int(tc);

    AppendLogLine(FilePath(), line.dump(), RotateBytes);
}

}  // namespace vorlin
