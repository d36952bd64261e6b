#pragma once
// The sound output of the game: the device (or none), the mixer, the clips loaded by resource
// path and the per-frame update of every source (fades, play positions, gains).
//
// The device opens on first use. Headless runs, and runs with VORLIN_AUDIO=off, never open one;
// when no device can be opened the game runs silent and the log says so once. Tests can render
// through a loopback device instead and read the samples.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace vorlin {

class AudioClip;
class AudioSource;

enum class AudioOutput { None, Silent, Device, Loopback };

class AudioEngine {
public:
    static AudioEngine& Instance();

    // Opens the output on first use (see above) and joins the frame loop.
    void EnsureStarted();
    AudioOutput Output() const { return output_; }
    bool HasDevice() const { return output_ == AudioOutput::Device || output_ == AudioOutput::Loopback; }
    uint64_t DeviceGeneration() const { return generation_; }

    // Tests: render into memory (mono or stereo float) or run without any output.
    bool UseLoopback(int sampleRate, int channels = 1);
    void UseSilent();
    // Renders frames × channels samples of the loopback device; zeros otherwise.
    std::vector<float> Render(int frames);
    int LoopbackChannels() const { return loopbackChannels_; }
    // Closes the device; the next use opens it again.
    void Shutdown();

    AudioMixer& Mixer() { return mixer_; }

    // A clip by resource path under the assets folder ("Audio/Click" reads Audio/Click.wav),
    // loaded once; nothing for a missing or unreadable file.
    std::shared_ptr<AudioClip> LoadClip(std::string_view resourcePath);
    void ClearClipCache() { cache_.clear(); }

    // One frame of fades and play positions (the frame loop calls it after Update).
    void Update(float gameDelta, float realDelta);

    // Bookkeeping of live sources and clips.
    void RegisterSource(AudioSource* s);
    void UnregisterSource(AudioSource* s);
    void RegisterClip(AudioClip* c);
    void UnregisterClip(AudioClip* c);
    size_t SourceCount() const { return sources_.size(); }
    const std::vector<AudioSource*>& Sources() const { return sources_; }

private:
    AudioEngine() = default;
    void CloseDevice();
    void JoinFrameLoop();

    AudioOutput output_ = AudioOutput::None;
    uint64_t generation_ = 1;
    int loopbackChannels_ = 1;
    bool joined_ = false;
    bool reportedMissingDevice_ = false;
    AudioMixer mixer_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioClip*> clips_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache_;
};

}  // namespace vorlin
