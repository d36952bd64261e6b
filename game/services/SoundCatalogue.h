#pragma once
// The game's sounds and mixer layout, read from assets/data/sounds.json (the same list the
// sound generator writes the clips from).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlin {

struct SoundEntry {
    enum class Player { Effects, Music, Scene };
    std::string name;   // what the game plays it by (a source's object name, or a music clip)
    std::string clip;   // the clip file Audio/<clip>.wav (the name unless told)
    std::string group;  // mixer group
    bool loop = false;
    float volume = 1.0f;
    Player player = Player::Effects;
};

struct MixerGroupEntry {
    std::string group, parent, parameter;
    float volumeDb = 0.0f;
};

struct SoundCatalogue {
    std::vector<MixerGroupEntry> mixer;
    std::vector<SoundEntry> sounds;

    // Reads and checks a catalogue; nothing (and what is wrong) for a bad one.
    static std::optional<SoundCatalogue> Parse(std::string_view json, std::string& error);
    static std::optional<SoundCatalogue> Load(const std::string& path, std::string& error);
    // The game's catalogue, read once (empty, with a log line, when it cannot be read).
    static const SoundCatalogue& Game();

    const SoundEntry* Find(std::string_view name) const;
    // Every clip file, once each, in catalogue order.
    std::vector<std::string> ClipNames() const;
};

}  // namespace vorlin
