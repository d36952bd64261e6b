#pragma once
// The state dump's "environment" (index, name, bonus) and "minimap" (progress) sections.
#include <nlohmann/json_fwd.hpp>

namespace vorlin {

void AddDecorState(nlohmann::json& dump);

}  // namespace vorlin
