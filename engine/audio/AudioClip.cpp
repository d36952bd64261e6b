/*
 * Keeps a sound's format and length at hand and gives its samples to the audio device when they
 * are needed. A clip made from memory keeps its samples, while one from a file drops them after
 * the upload and reads the file again for the next device. The engine's device generation ties
 * both together: DeviceBuffer uploads once per generation, and ReleaseDeviceBuffer deletes only a
 * buffer of the current one. Clips are registered with the engine from construction to
 * destruction.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AlDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace vorlin {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {
    // A frame is one sample for each channel: 88200 stereo samples are 44100 frames. The check
    // avoids dividing by zero.
    frames_ = channels_ > 0 ? samples_.size() / size_t(channels_) : 0;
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
    if (!AudioEngine::Instance().HasDevice()) {
        // Nothing needs the samples until a device opens: the format and length will do.
        const std::optional<WavInfo> info = ReadWavInfo(filePath, error);
        if (!info) {
            Log::Warning("Audio: cannot load {}: {}", filePath, error);
            return nullptr;
        }
        auto clip = FromSamples(std::move(name), {}, info->sampleRate, info->channels);
        // The constructor counted 0 frames from the empty samples, so the length from the header
        // replaces it. The path lets DeviceBuffer fetch the samples later.
        clip->frames_ = info->frames;
        clip->filePath_ = filePath;
        return clip;
    }
    std::optional<WavData> wav = ReadWavFile(filePath, error);
    if (!wav) {
        Log::Warning("Audio: cannot load {}: {}", filePath, error);
        return nullptr;
    }
    auto clip = FromSamples(std::move(name), std::move(wav->samples), wav->sampleRate, wav->channels);
    clip->filePath_ = filePath;
    // The samples are at hand now: the device takes its copy at once.
    clip->DeviceBuffer();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<int16_t>().swap(clip->samples_);
    return clip;
}

unsigned AudioClip::DeviceBuffer() {
    AudioEngine& engine = AudioEngine::Instance();
    if (!engine.HasDevice()) return 0;
    // One try per device: a file that cannot be read again is reported once.
    if (bufferGeneration_ == engine.DeviceGeneration()) return buffer_;
    // Noted before the attempt, so that a failed one counts as this device's try too.
    bufferGeneration_ = engine.DeviceGeneration();
    if (samples_.empty() && !filePath_.empty()) {
        std::string error;
        std::optional<WavData> wav = ReadWavFile(filePath_, error);
        // The format and length may already be in use by callers, so a file that no longer matches
        // them is turned down.
        if (!wav || wav->sampleRate != sampleRate_ || wav->channels != channels_ ||
            wav->Frames() != frames_) {
            Log::Warning("Audio: {} changed or cannot be read again ({}); {} stays silent", filePath_,
                         wav ? "another format" : error, name_);
            return 0;
        }
        buffer_ = al::CreateBuffer(wav->samples.data(), frames_, channels_, sampleRate_);
        return buffer_;
    }
    buffer_ = al::CreateBuffer(samples_.data(), frames(), channels_, sampleRate_);
    // Only a clip with a file can get its samples back; for one made from memory this is the sole
    // copy, so it stays.
    if (!filePath_.empty()) std::vector<int16_t>().swap(samples_);
    return buffer_;
}

void AudioClip::ReleaseDeviceBuffer() {
    // An id from an earlier device may now belong to another clip's buffer, so a buffer of
    // generation 1 is merely forgotten in generation 2. The generation is left as it is, so after
    // a release DeviceBuffer returns 0 until a new device opens.
    if (buffer_ && bufferGeneration_ == AudioEngine::Instance().DeviceGeneration()) al::DeleteBuffer(buffer_);
    buffer_ = 0;
}

}  // namespace vorlin
