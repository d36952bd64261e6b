#pragma once
// The "daily" section of DumpState: the clock, the three missions and the period's end.
#include <nlohmann/json_fwd.hpp>

namespace vorlin {

void AddDailyState(nlohmann::json& j);

}  // namespace vorlin
