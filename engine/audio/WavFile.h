#pragma once
// RIFF/WAVE reading and writing. Reads PCM (8, 16, 24 or 32 bits) and 32-bit float, mono or
// stereo, plain or extensible; writes 16-bit PCM.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlin {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Parses a whole file's bytes; nothing (and the reason) for anything it cannot read.
std::optional<WavData> ParseWav(std::string_view bytes, std::string& error);
std::optional<WavData> ReadWavFile(const std::string& path, std::string& error);

// A file's format and length without its samples (what a clip needs while no device plays it).
struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    size_t frames = 0;
};
// Reads the head of the file only (the whole file when its chunks are laid out unusually); the
// same answer and errors as ReadWavFile.
std::optional<WavInfo> ReadWavInfo(const std::string& path, std::string& error);
// The bytes of a 16-bit PCM file.
std::string EncodeWav(const WavData& wav);

}  // namespace vorlin
