// Sound clips are RIFF/WAVE files: any bytes give a clip or a reason, and a clip read once
// writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto wav = vorlin::ParseWav(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!wav) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (wav->channels < 1 || wav->channels > 2 || wav->samples.size() % size_t(wav->channels) != 0)
        __builtin_trap();
    const std::string again = vorlin::EncodeWav(*wav);
    const auto back = vorlin::ParseWav(again, error);
    if (!back || back->sampleRate != wav->sampleRate || back->channels != wav->channels ||
        back->samples != wav->samples)
        __builtin_trap();
    return 0;
}
