#pragma once
// The debug command "DumpState(file)": JSON of the run (level, time scales, the rider, the camera
// rig, the active columns, ramps and collectibles) written under the data folder.
#include <functional>
#include <string>

namespace vorlin {

struct StateDump {
    // The JSON text of the current run.
    static std::string Json();
    // Writes Json() to a plain file name in the data folder; false (and a log line) otherwise.
    static bool Write(const std::string& fileName);
    static void RegisterCommand(const void* owner);

    // Collectibles picked up in the current level (the pool's count, once it keeps one).
    static inline std::function<int()> CollectiblesCollected = [] { return 0; };
    // The pick-ups, power-ups and obstacles of the run as a JSON object's text, dumped as "items".
    static inline std::function<std::string()> ItemsJson;
    // The finish, the ending's quality and the score panels as a JSON object's text, dumped as "ending".
    static inline std::function<std::string()> EndingJson;
    // The shop (open, page, panel, selected skins) as a JSON object's text, dumped as "shop".
    static inline std::function<std::string()> ShopJson;
};

}  // namespace vorlin
