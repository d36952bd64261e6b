#pragma once
// Sound data (16-bit, mono or stereo). The output device's copy is made on first use and remade
// after the device changes.
//
// A clip read from a WAV file keeps only its format and length: the samples go to the device
// and are let go, and are read from the file again only when another device needs them. Clips
// made from samples in memory keep them, having nothing to read them back from.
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
    size_t frames() const { return frames_; }
    float length() const { return sampleRate_ ? float(frames()) / float(sampleRate_) : 0.0f; }
    // Bytes of samples the clip holds in memory now (the device's copy not counted).
    size_t HeldBytes() const { return samples_.capacity() * sizeof(int16_t); }

    // The device buffer for the current device, created on demand; 0 without a device.
    unsigned DeviceBuffer();
    // Forgets the device buffer (the engine calls this before it closes a device).
    void ReleaseDeviceBuffer();

private:
    std::string name_;
    std::string filePath_;  // set for clips read from a file
    std::vector<int16_t> samples_;
    int sampleRate_;
    int channels_;
    size_t frames_ = 0;
    unsigned buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
};

}  // namespace vorlin
