#pragma once
// The debug command "DumpState(file)": JSON of the run (level, time scales, the rider, the camera
// rig, the active columns, ramps and collectibles) written under the data folder.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace vorlin {

struct StateDump {
    // The JSON text of the current run.
    static std::string Json();
    // Writes Json() to a plain file name in the data folder; false (and a log line) otherwise.
    static bool Write(const std::string& fileName);
    static void RegisterCommand(const void* owner);
};

// The sections other subsystems add to the dump, each a top-level key and a JSON value's text
// ("items", "ending", "shop", ...). The list is the frame loop's (`FrameLoop::dumpSections`);
// a subsystem subscribes with its owner at install and its section leaves with it.
using DumpSectionList = std::vector<std::pair<std::string, std::string>>;
using DumpSections = Event<DumpSectionList&>;

}  // namespace vorlin
