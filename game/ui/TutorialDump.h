#pragma once
// The "tutorial" section of DumpState: the zone last entered and its state, the guide line and
// the safe spot in world units and in screen pixels of the current frame, the clip popup and its
// close button, and the final hint. A player that only sees the screen can play from it.
#include <nlohmann/json_fwd.hpp>

namespace vorlin {

struct TutorialDump {
    static nlohmann::json Json();
};

}  // namespace vorlin
