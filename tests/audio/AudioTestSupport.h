/*
 * Tones go in as 16-bit mono clips, and rendered float samples are measured on the way out, Rms
 * for loudness and Frequency for pitch. Both take a start index, so a test can skip the opening
 * samples. LogCapture gathers what the global Log receives during its lifetime.
 */
#pragma once
// Helpers for the audio tests: test tones, level and pitch measurement, a log capture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace vorlin::testing {

constexpr int kTestRate = 22050;

// A sine of hz at amplitude, seconds long, as a clip.
inline std::shared_ptr<AudioClip> SineClip(double hz, double seconds, double amplitude,
                                           std::string name = "sine") {
    // The length is cut to whole samples: 0.25 s gives 5512, not 5512.5.
    std::vector<int16_t> s(size_t(seconds * kTestRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / kTestRate)));
    return AudioClip::FromSamples(std::move(name), std::move(s), kTestRate, 1);
}

inline double Rms(const std::vector<float>& v, size_t from = 0) {
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i) sum += double(v[i]) * v[i];
    // Nothing at or after from gives 0 instead of a division by zero.
    return v.size() > from ? std::sqrt(sum / double(v.size() - from)) : 0.0;
}

// Frequency from the rising zero crossings of a mono signal.
inline double Frequency(const std::vector<float>& v, int rate, size_t from = 0) {
    size_t first = 0, last = 0, count = 0;
    for (size_t i = from + 1; i < v.size(); ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            if (count == 0) first = i;
            last = i;
            ++count;
        }
    // N crossings enclose N - 1 whole periods, so partial cycles at the ends don't skew the
    // result: 11 crossings over 500 samples at 22050 Hz give 441 Hz.
    return count > 1 ? double(count - 1) * rate / double(last - first) : 0.0;
}

struct LogCapture {
    LogCapture() {
        // The sink keeps this pointer, so a capture must stay in place, uncopied, until its
        // destructor removes the sink.
        id = Log::AddSink([this](LogLevel level, std::string_view m) {
            lines.push_back({level, std::string(m)});
        });
        Log::SetEcho(false);
    }
    ~LogCapture() {
        Log::RemoveSink(id);
        Log::SetEcho(true);
    }
    int Count(std::string_view part, LogLevel atLeast = LogLevel::Debug) const {
        int n = 0;
        for (auto& l : lines) n += l.second.find(part) != std::string::npos && l.first >= atLeast;
        return n;
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id = 0;
};

}  // namespace vorlin::testing
