#pragma once
// The publisher's audio manager: background music ("bgm") and clips from the "Audio/" folder,
// played through a pool of audio sources; everything pauses while the app has lost focus.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class AudioClip;
class AudioSource;

enum class SourceType { Music = 0, SFX = 1 };

class KxAudioManager : public Component {
public:
    static inline KxAudioManager* instance = nullptr;

    int InitialPoolSize = 8;
    std::vector<AudioSource*> audioSourcePool;
    std::vector<AudioSource*> playingSources;
    std::vector<AudioSource*> loopingSources;
    std::vector<AudioSource*> pausedStateList;
    float fadeOutDuration = 0.25f;
    float fadeInDuration = 1.0f;  // length of a music fade-in, real seconds
    std::string audioPath = "Audio/";
    bool isBusyStoppingAudioSources = false;
    bool isPlayingMusic = false;
    AudioSource* musicSource = nullptr;  // the source PlayMusic started, while in use
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> soundCache;
    bool didTouchUI = false;
    float musicSourceVolume = 0.0f;
    bool openSound = true;
    // Mixer group of the pooled sources.
    std::string outputGroup = "Music";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Focus lost pauses everything; focus back resumes it.
    void OnApplicationFocus(bool focused) override;

    std::shared_ptr<AudioClip> GetClip(const std::string& clipName);
    void PlayMusic(const std::string& clipName, float volume = 1.0f, float pitch = 1.0f, bool isLoop = true,
                   bool isFadeIn = false, float delay = 0.0f);
    AudioSource* PlayAudioClip(const std::string& clipName, float volume = 1.0f, float pitch = 1.0f,
                               bool isLoop = false, bool isFadeIn = false, float delay = 0.0f);
    AudioSource* PlayAudioClip(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f,
                               float pitch = 1.0f, bool isLoop = false, bool isFadeIn = false,
                               float delay = 0.0f);
    void PlayAudioSource(AudioSource* s);
    AudioSource* GetNewAudioSourceWithClip(const std::string& clipName, bool isLoop);
    // Silences and stops a source in use, over fadeDuration real seconds when above 0.
    void StopAudioSource(AudioSource* s, float fadeDuration = 0.0f);
    // Stops every source in use at once; callback runs (next frame) once it is done.
    void StopAllAudio(std::function<void()> callback = nullptr);
    void PauseAllAudio();
    void ResumeAllAudio();
    bool GetPauseStateOf(const AudioSource* s) const;
    void SetSound(bool open);
    // The clip the music source is playing, or null.
    const AudioClip* MusicPlaying() const;

private:
    struct Watch {
        AudioSource* source = nullptr;
        float delay = 0.0f;      // game seconds before it starts, or 0 once started
        float nextCheck = 0.0f;  // game seconds to the next "finished?" check
        float fadeInTo = -1.0f;  // level a fade-in rises to, or < 0 for none
    };
    void StartWatch(Watch& w);
    AudioSource* TakeSource(bool isLoop);
    void ReturnSource(AudioSource* s);
    AudioSource* NewSource();
    bool InUse(const AudioSource* s) const;

    std::vector<Watch> watches_;
    std::function<void()> stopCallback_;
    bool stopPending_ = false;
};

}  // namespace vorlin
