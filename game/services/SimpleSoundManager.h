#pragma once
// Named one-shot effects and short loops, played from the audio sources laid out under the
// manager's object (each keyed by its object's name).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class AudioSource;

class SimpleSoundManager : public Component {
public:
    static inline SimpleSoundManager* Instance = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Restarts the named source at volume and pitch; nothing for a name without a source.
    // With instance, a temporary copy plays (removed once it has finished).
    static AudioSource* Play(std::string_view name, bool instance = false, float volume = 1.0f,
                             float pitch = 1.0f);
    // Plays only when more than minDelay seconds of game time passed since the name last played
    // through PlayOnce.
    static void PlayOnce(std::string_view name, bool instance, float volume, float pitch, float minDelay);
    static void Stop(std::string_view name);
    // The registered source of a name, or null.
    static AudioSource* Source(std::string_view name);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static inline std::unordered_map<std::string, Ref<AudioSource>, Hash, std::equal_to<>> _sources;
    static inline std::unordered_map<std::string, double, Hash, std::equal_to<>> _lastPlayed;

private:
    std::vector<Ref<GameObject>> copies_;
};

}  // namespace vorlin
