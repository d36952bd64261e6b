#pragma once
#include <optional>

#include "engine/core/Event.h"

namespace vorlin {

// Callbacks taking one optional value (OnLevelEnded passes the seconds before the end screen).
using LevelEvent = Event<std::optional<float>>;

}  // namespace vorlin
