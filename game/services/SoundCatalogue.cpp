/*
 * Reads mixer groups and sounds from JSON into checked lists. Parse takes the groups first,
 * because a sound may only go to a group already known, and the first broken rule ends it with a
 * message and no catalogue. Load puts file reading in front of Parse, and Game keeps one catalogue
 * for the whole run. Find and ClipNames scan the sound list in file order.
 */
#include "game/services/SoundCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {

namespace {

// Accepts ASCII only, whatever the locale: "click_2" passes, while "click-2", "a/b" and an empty
// name fail.
bool PlainName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::optional<SoundCatalogue> SoundCatalogue::Parse(std::string_view text, std::string& error) {
    const nlohmann::json j = ParseJson(text);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SoundCatalogue c;
    // "Master" is there from the start as the root, so an entry naming it as its own group is
    // refused as listed twice.
    std::set<std::string> groups{"Master"};
    try {
        // The mixer list may be absent; "sounds" below is required, as at() throws without it.
        for (const auto& g : j.value("mixer", nlohmann::json::array())) {
            MixerGroupEntry e;
            e.group = g.at("group").get<std::string>();
            e.parent = g.value("parent", std::string("Master"));
            e.parameter = g.value("parameter", std::string());
            e.volumeDb = g.value("volume", 0.0f);
            // Checked before the group's own name is inserted, so a parent must stand earlier in
            // the file and no group can be its own ancestor.
            if (!groups.count(e.parent)) {
                error = "mixer group " + e.group + " has an unknown parent " + e.parent;
                return std::nullopt;
            }
            if (!groups.insert(e.group).second) {
                error = "mixer group " + e.group + " is listed twice";
                return std::nullopt;
            }
            c.mixer.push_back(std::move(e));
        }
        std::set<std::string> names;
        for (const auto& s : j.at("sounds")) {
            SoundEntry e;
            e.name = s.at("name").get<std::string>();
            e.clip = s.value("clip", e.name);
            const std::string player = s.value("player", std::string("effects"));
            // An unknown word falls to Effects here only for a moment; the check that follows
            // rejects it.
            e.player = player == "music"   ? SoundEntry::Player::Music
                       : player == "scene" ? SoundEntry::Player::Scene
                                           : SoundEntry::Player::Effects;
            if (player != "music" && player != "scene" && player != "effects") {
                error = "sound " + e.name + " has an unknown player " + player;
                return std::nullopt;
            }
            // The defaults depend on the player: music goes to "Music" and loops, the others go to
            // "SFX" and play once.
            e.group = s.value("group", std::string(e.player == SoundEntry::Player::Music ? "Music" : "SFX"));
            e.loop = s.value("loop", e.player == SoundEntry::Player::Music);
            e.volume = s.value("volume", 1.0f);
            if (!PlainName(e.name) || !PlainName(e.clip)) {
                error = "sound names are letters, digits and '_': \"" + e.name + "\"";
                return std::nullopt;
            }
            // Applies to the default groups too: a sound without "group" fails when the mixer list
            // has no "SFX" or "Music" entry for it.
            if (!groups.count(e.group)) {
                error = "sound " + e.name + " goes to an unknown mixer group " + e.group;
                return std::nullopt;
            }
            if (!names.insert(e.name).second) {
                error = "sound " + e.name + " is listed twice";
                return std::nullopt;
            }
            c.sounds.push_back(std::move(e));
        }
    } catch (const nlohmann::json::exception& ex) {
        // Missing required keys and values of the wrong type end up here, such as a text where
        // "volume" expects a number.
        error = ex.what();
        return std::nullopt;
    }
    return c;
}

std::optional<SoundCatalogue> SoundCatalogue::Load(const std::string& path, std::string& error) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return Parse(*text, error);
}

const SoundCatalogue& SoundCatalogue::Game() {
    // Runs once, on the first call. A failure is kept as well: it is logged a single time, the
    // catalogue stays empty and the file is not tried again.
    static const SoundCatalogue catalogue = [] {
        std::string error;
        const std::string path = AssetsPath() + "/data/sounds.json";
        if (auto c = Load(path, error)) return *c;
        Log::Error("Sounds: {}: {}", path, error);
        return SoundCatalogue{};
    }();
    return catalogue;
}

// The pointer leads into the sounds vector, so it holds only while that catalogue exists and its
// list is unchanged.
const SoundEntry* SoundCatalogue::Find(std::string_view name) const {
    for (const SoundEntry& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

// Sounds may share a clip; each clip appears once, at the place of its first use.
std::vector<std::string> SoundCatalogue::ClipNames() const {
    std::vector<std::string> out;
    for (const SoundEntry& s : sounds)
        if (std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

}  // namespace vorlin
