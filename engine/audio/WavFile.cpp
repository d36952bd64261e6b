#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/io/Files.h"

namespace vorlin {

namespace {

uint32_t U32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

int16_t FromFloat(float f) {
    if (!std::isfinite(f)) return 0;
    return int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::optional<WavData> ParseWav(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        const size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) {
                error = "short format chunk";
                return std::nullopt;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            bits = U16(b, body + 14);
            if (format == 0xFFFE && size >= 26 && available >= 26) format = U16(b, body + 24);  // extensible
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(body, std::min<size_t>(size, available));  // a truncated file keeps what it has
            haveData = true;
        }
        if (size > available) break;
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return std::nullopt;
    }
    if (channels < 1 || channels > 2) {
        error = "only mono and stereo are supported";
        return std::nullopt;
    }
    if (rate < 1000 || rate > 384000) {
        error = "unsupported sample rate";
        return std::nullopt;
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) {
        error = "unsupported sample format";
        return std::nullopt;
    }
    WavData out;
    out.sampleRate = int(rate);
    out.channels = channels;
    const size_t bytesPerSample = bits / 8;
    const size_t count = data.size() / bytesPerSample / channels * channels;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t p = i * bytesPerSample;
        int16_t v = 0;
        if (flt) {
            float f;
            uint32_t u = U32(data, p);
            std::memcpy(&f, &u, 4);
            v = FromFloat(f);
        } else if (bits == 8) {
            v = int16_t((int(uint8_t(data[p])) - 128) << 8);
        } else {
            // The two most significant bytes of a little-endian sample.
            v = int16_t(U16(data, p + bytesPerSample - 2));
        }
        out.samples[i] = v;
    }
    return out;
}

std::optional<WavData> ReadWavFile(const std::string& path, std::string& error) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return ParseWav(*bytes, error);
}

std::string EncodeWav(const WavData& wav) {
    const uint32_t dataBytes = uint32_t(wav.samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, uint16_t(wav.channels));
    Put32(s, uint32_t(wav.sampleRate));
    Put32(s, uint32_t(wav.sampleRate * wav.channels * 2));
    Put16(s, uint16_t(wav.channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (int16_t v : wav.samples) Put16(s, uint16_t(v));
    return s;
}

}  // namespace vorlin
