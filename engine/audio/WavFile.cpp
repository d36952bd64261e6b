/*
 * Reads WAV bytes into 16-bit samples and writes such samples back as the bytes of a WAV file.
 * ReadLayout does the checking for both readers: ParseWav gives it the whole file and converts the
 * samples, while ReadWavInfo gives it at most the first 4096 bytes to learn format and length. If
 * those bytes do not reach far enough, ReadLayout sets `more` and ReadWavInfo parses the whole
 * file instead. Failures return nothing and leave a reason in error.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/io/Files.h"

namespace vorlin {

namespace {

// The casts to uint8_t keep bytes from 0x80 up from being sign-extended. Callers make sure that
// four bytes are there; 44 AC 00 00 gives 44100.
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
    // NaN would pass through clamp, and lround has no defined result for it. Scaling by 32767
    // keeps 1.0 in range: 0.5 gives 16384, -1.0 gives -32767.
    if (!std::isfinite(f)) return 0;
    return int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

namespace {

// data is a view into the bytes passed to ReadLayout and is valid while they live. dataSize counts
// the bytes in the file, so with just a head it can exceed data.size().
struct Layout {
    bool flt = false;
    int bits = 0;
    int channels = 0;
    uint32_t rate = 0;
    std::string_view data;  // may reach past the bytes at hand when only the head was read
    size_t dataSize = 0;
};

// Walks the chunks of the file's first bytes `b` (all of them, or its head of a file of fileSize
// bytes). `more` is set when a chunk that counts lies past the head.
std::optional<Layout> ReadLayout(std::string_view b, size_t fileSize, std::string& error, bool& more) {
    more = false;
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    Layout out;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= fileSize) {
        if (at + 8 > b.size()) {
            more = true;
            return std::nullopt;
        }
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        const size_t available = fileSize - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) {
                error = "short format chunk";
                return std::nullopt;
            }
            // 26 bytes reach past the sub-format code at offset 24. A head that ends earlier asks
            // for more, though a whole file that ends earlier is accepted.
            if (body + 26 > b.size() && b.size() < fileSize) {
                more = true;
                return std::nullopt;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            bits = U16(b, body + 14);
            if (format == 0xFFFE && size >= 26 && available >= 26) format = U16(b, body + 24);  // extensible
            haveFormat = true;
        } else if (id == "data") {
            out.dataSize = std::min<size_t>(size, available);  // a truncated file keeps what it has
            out.data = body < b.size() ? b.substr(body, out.dataSize) : std::string_view();
            haveData = true;
        }
        // A size past the end of the file stops the walk, and the chunks found so far still count.
        if (size > available) break;
        // Chunks are padded to even length: a body at 20 with 5 bytes puts the next header at 26.
        // A data chunk that ends the file ends the walk too, so a head is enough to measure it.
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
    out.flt = format == 3 && bits == 32;
    if (!pcm && !out.flt) {
        error = "unsupported sample format";
        return std::nullopt;
    }
    out.bits = bits;
    out.channels = channels;
    out.rate = rate;
    return out;
}

size_t FrameCount(const Layout& l) {
    // Division drops an incomplete last frame: 10 bytes of 16-bit stereo are 2 frames. ReadLayout
    // has ruled out zero bits and channels.
    return l.dataSize / size_t(l.bits / 8) / size_t(l.channels);
}

}  // namespace

std::optional<WavData> ParseWav(std::string_view b, std::string& error) {
    bool more = false;
    const std::optional<Layout> layout = ReadLayout(b, b.size(), error, more);
    if (!layout) return std::nullopt;
    const std::string_view data = layout->data;
    const bool flt = layout->flt;
    const int bits = layout->bits;
    WavData out;
    out.sampleRate = int(layout->rate);
    out.channels = layout->channels;
    const size_t bytesPerSample = size_t(bits / 8);
    // Counting whole frames keeps the reads below inside data.
    const size_t count = FrameCount(*layout) * size_t(layout->channels);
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
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0, 255 becomes
            // 32512.
            v = int16_t((int(uint8_t(data[p])) - 128) << 8);
        } else {
            // The two most significant bytes of a little-endian sample.
            v = int16_t(U16(data, p + bytesPerSample - 2));
        }
        out.samples[i] = v;
    }
    return out;
}

std::optional<WavInfo> ReadWavInfo(const std::string& path, std::string& error) {
    // The chunk headers of the files we write lie in the first few hundred bytes; anything
    // laid out otherwise is read whole.
    constexpr size_t kHead = 4096;
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::string head(size_t(std::min<uintmax_t>(fileSize, kHead)), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    if (size_t(in.gcount()) != head.size()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    bool more = false;
    std::optional<Layout> layout = ReadLayout(head, size_t(fileSize), error, more);
    // Without `more` the failure is final and error is already set.
    if (!layout && !more) return std::nullopt;
    if (!layout) {
        const std::optional<WavData> whole = ReadWavFile(path, error);
        if (!whole) return std::nullopt;
        return WavInfo{whole->sampleRate, whole->channels, whole->Frames()};
    }
    return WavInfo{int(layout->rate), layout->channels, FrameCount(*layout)};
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
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, uint16_t(wav.channels));
    Put32(s, uint32_t(wav.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(s, uint32_t(wav.sampleRate * wav.channels * 2));
    Put16(s, uint16_t(wav.channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    // Two bytes per sample make the data chunk even, so it needs no padding byte.
    for (int16_t v : wav.samples) Put16(s, uint16_t(v));
    return s;
}

}  // namespace vorlin
