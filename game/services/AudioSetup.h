#pragma once
// Lays out the game scene's sound: the mixer groups, the simple sound manager with one source
// per effect, the named scene sources (draw, walk, slide, ambience, GPE), the sound manager and
// the publisher's audio manager (created once, kept across scene loads).
#include <string_view>

namespace vorlin {

class AudioMixer;
class AudioSource;
class GameObject;
class KxAudioManager;
class Scene;
class SimpleSoundManager;
class SoundManager;
struct SoundCatalogue;

struct GameAudio {
    GameObject* root = nullptr;
    SimpleSoundManager* effects = nullptr;
    SoundManager* sound = nullptr;
    KxAudioManager* music = nullptr;
};

// Adds the catalogue's groups to the mixer (existing groups are kept).
void ConfigureMixer(AudioMixer& mixer, const SoundCatalogue& catalogue);
GameAudio CreateAudioManagers(Scene& scene, const SoundCatalogue& catalogue);
GameAudio CreateAudioManagers(Scene& scene);
// A scene source by its name ("DrawSound", "WalkSound", "SlideSound", "AmbienceSound"), or null.
AudioSource* SceneSound(Scene& scene, std::string_view name);

}  // namespace vorlin
