/*
 * Moves the sound output between its states: none until first use, then a real device, a loopback
 * device or silence. Sources and clips register as plain pointers, so that closing a device can
 * make them drop their handles first; a generation number, raised at that moment, marks handles of
 * an earlier device as stale. Once per frame the mixer's ramps advance, then the sources that have
 * work to do, which get the mixer's version to see whether their gain is out of date.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AlDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"

namespace vorlin {

namespace {

// Fades and play positions follow the frame, right after the components' Update.
class AudioSystem : public EngineSystem {
public:
    void OnAfterUpdate() override {
        AudioEngine::Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime());
    }
};

AudioSystem& System() {
    static AudioSystem system;
    return system;
}

bool AudioSwitchedOff() {
    const char* v = std::getenv("VORLIN_AUDIO");
    if (!v) return false;
    return std::strcmp(v, "off") == 0 || std::strcmp(v, "0") == 0 || std::strcmp(v, "none") == 0;
}

}  // namespace

AudioEngine& AudioEngine::Instance() {
    // Never destroyed: sources and clips may outlive other statics at exit.
    static AudioEngine* engine = [] {
        auto* e = new AudioEngine();
        std::atexit([] { AudioEngine::Instance().Shutdown(); });
        return e;
    }();
    return *engine;
}

void AudioEngine::JoinFrameLoop() {
    // joined_ outlives Shutdown, so reopening the output does not add the system twice.
    if (joined_) return;
    joined_ = true;
    Application::Instance().AddSystem(&System(), 900);
}

void AudioEngine::EnsureStarted() {
    // A silent outcome counts as started too: a failed open is not tried again for each new
    // source, until Shutdown sets None.
    if (output_ != AudioOutput::None) return;
    JoinFrameLoop();
    if (Application::Instance().headless || AudioSwitchedOff()) {
        output_ = AudioOutput::Silent;
        Log::Debug("Audio: silent run, no output device opened");
        return;
    }
    std::string error;
    if (al::OpenDefault(error)) {
        output_ = AudioOutput::Device;
        Log::Info("Audio: output device opened");
        return;
    }
    output_ = AudioOutput::Silent;
    if (!reportedMissingDevice_) {
        reportedMissingDevice_ = true;
        Log::Warning("Audio: {}; the game runs silent", error);
    }
}

bool AudioEngine::UseLoopback(int sampleRate, int channels) {
    CloseDevice();
    JoinFrameLoop();
    std::string error;
    loopbackChannels_ = channels == 2 ? 2 : 1;
    if (!al::OpenLoopback(sampleRate, loopbackChannels_, error)) {
        Log::Warning("Audio: loopback device: {}", error);
        output_ = AudioOutput::Silent;
        return false;
    }
    output_ = AudioOutput::Loopback;
    return true;
}

void AudioEngine::UseSilent() {
    CloseDevice();
    JoinFrameLoop();
    output_ = AudioOutput::Silent;
}

void AudioEngine::Shutdown() {
    CloseDevice();
    output_ = AudioOutput::None;
}

void AudioEngine::CloseDevice() {
    // Handles are released while the device is open and before generation_ rises:
    // AudioSource::ReleaseVoice compares generations and would otherwise forget its voice without
    // deleting it.
    if (HasDevice()) {
        for (AudioSource* s : sources_) s->ReleaseVoice();
        for (AudioClip* c : clips_) c->ReleaseDeviceBuffer();
        al::Close();
    }
    ++generation_;
}

std::vector<float> AudioEngine::Render(int frames) {
    // 480 stereo frames give 960 floats; a negative count gives an empty vector.
    std::vector<float> out(size_t(std::max(0, frames)) * size_t(loopbackChannels_), 0.0f);
    if (output_ == AudioOutput::Loopback && frames > 0) al::Render(out.data(), frames);
    return out;
}

std::shared_ptr<AudioClip> AudioEngine::LoadClip(std::string_view resourcePath) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) return it->second;
    std::string file = AssetsPath() + "/" + std::string(resourcePath);
    // The length check keeps size() - 4 from wrapping around. "Audio/Click" gains the ending,
    // "Audio/Click.wav" stays as it is.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0) file += ".wav";
    std::shared_ptr<AudioClip> clip;
    if (!FileExists(file)) {
        Log::Warning("Audio: no clip at {}", resourcePath);
    } else {
        std::string name(resourcePath);
        if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
        clip = AudioClip::LoadWav(file, name);
    }
    // A failed load is stored as null, so a missing file is looked up and logged once until
    // ClearClipCache.
    cache_.emplace(std::string(resourcePath), clip);
    return clip;
}

void AudioEngine::Update(float gameDelta, float realDelta) {
    mixer_.Update(gameDelta, realDelta);
    // Read after the ramps have moved, so sources pick up this frame's levels now and not a frame
    // late.
    const uint64_t version = mixer_.Version();
    // By index: a fade's completion may create sources.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i]; s->NeedsEngineUpdate())
            s->EngineUpdate(gameDelta, realDelta, version);
}

void AudioEngine::RegisterSource(AudioSource* s) {
    sources_.push_back(s);
}
void AudioEngine::UnregisterSource(AudioSource* s) {
    std::erase(sources_, s);
}
void AudioEngine::RegisterClip(AudioClip* c) {
    clips_.push_back(c);
}
void AudioEngine::UnregisterClip(AudioClip* c) {
    std::erase(clips_, c);
}

}  // namespace vorlin
