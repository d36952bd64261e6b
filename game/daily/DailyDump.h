#pragma once
// DumpState's "daily" section: the clock, the three missions, the gift and the reward cycle.
#include <string>

namespace vorlin {

std::string DailyStateJson();

}  // namespace vorlin
