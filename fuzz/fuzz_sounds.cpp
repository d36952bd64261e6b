// The sound catalogue (assets/data/sounds.json): any text gives a checked catalogue or an error.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "game/services/SoundCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto c =
        vorlin::SoundCatalogue::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!c) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // A sound may use Master without a mixer entry, so that group counts as known from the start.
    std::set<std::string> groups{"Master"};
    for (const auto& g : c->mixer) groups.insert(g.group);
    for (const auto& s : c->sounds) {
        // Comparing addresses also catches duplicate names: Find returns one of the two, so the
        // other fails.
        if (c->Find(s.name) != &s || !groups.count(s.group) || s.name.empty() || s.clip.empty())
            __builtin_trap();
    }
    const auto clips = c->ClipNames();
    // The set drops repeats, so a smaller size means a clip was listed twice.
    if (std::set<std::string>(clips.begin(), clips.end()).size() != clips.size()) __builtin_trap();
    return 0;
}
