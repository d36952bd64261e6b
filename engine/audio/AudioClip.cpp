#include "engine/audio/AudioClip.h"

#include "engine/audio/AlDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace vorlin {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {
    AudioEngine::Instance().RegisterClip(this);
}

AudioClip::~AudioClip() {
    ReleaseDeviceBuffer();
    AudioEngine::Instance().UnregisterClip(this);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int sampleRate, int channels) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate, channels);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& filePath, std::string name) {
    std::string error;
    std::optional<WavData> wav = ReadWavFile(filePath, error);
    if (!wav) {
        Log::Warning("Audio: cannot load {}: {}", filePath, error);
        return nullptr;
    }
    return FromSamples(std::move(name), std::move(wav->samples), wav->sampleRate, wav->channels);
}

unsigned AudioClip::DeviceBuffer() {
    AudioEngine& engine = AudioEngine::Instance();
    if (!engine.HasDevice()) return 0;
    if (buffer_ && bufferGeneration_ == engine.DeviceGeneration()) return buffer_;
    buffer_ = al::CreateBuffer(samples_.data(), frames(), channels_, sampleRate_);
    bufferGeneration_ = engine.DeviceGeneration();
    return buffer_;
}

void AudioClip::ReleaseDeviceBuffer() {
    if (buffer_ && bufferGeneration_ == AudioEngine::Instance().DeviceGeneration()) al::DeleteBuffer(buffer_);
    buffer_ = 0;
}

}  // namespace vorlin
