#pragma once
// Sound data in memory (16-bit, mono or stereo). The output device's copy is made on first use
// and remade after the device changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlin {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int sampleRate, int channels = 1);
    // Reads a WAV file; nothing (and a log line) when it cannot.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& filePath, std::string name);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frames() const { return channels_ ? samples_.size() / size_t(channels_) : 0; }
    float length() const { return sampleRate_ ? float(frames()) / float(sampleRate_) : 0.0f; }
    const std::vector<int16_t>& samples() const { return samples_; }

    // The device buffer for the current device, created on demand; 0 without a device.
    unsigned DeviceBuffer();
    // Forgets the device buffer (the engine calls this before it closes a device).
    void ReleaseDeviceBuffer();

private:
    std::string name_;
    std::vector<int16_t> samples_;
    int sampleRate_;
    int channels_;
    unsigned buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
};

}  // namespace vorlin
