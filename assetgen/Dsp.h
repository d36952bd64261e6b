#pragma once
// Building blocks of the sound generator: a mono float buffer at one sample rate, seeded
// noise, band-limited oscillators, envelopes, filters and a small reverb.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline size_t Samples(double seconds) {
    return size_t(std::max(0.0, seconds) * kRate + 0.5);
}
inline Buffer Silence(double seconds) {
    return Buffer(Samples(seconds), 0.0f);
}
// Frequency of a MIDI note (69 = A4 = 440 Hz).
inline double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Adds src into dst starting at a time (growing dst when needed).
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);
// Scales so that the largest absolute sample is peak.
void Normalize(Buffer& b, float peak);
void FadeIn(Buffer& b, double seconds);
void FadeOut(Buffer& b, double seconds);
void Gain(Buffer& b, float g);
// Removes the constant offset (a 20 Hz high-pass).
void RemoveDc(Buffer& b);
// tanh saturation, drive 1 = gentle.
void SoftClip(Buffer& b, float drive);
// Folds a rendering of loopSeconds plus a ringing tail into exactly loopSeconds, so that the
// tail sounds over the beginning (a seamless loop of a linear mix).
Buffer WrapTail(const Buffer& b, double loopSeconds);
// A seamless loop from a longer rendering by cross-fading its end into its beginning.
Buffer CrossfadeLoop(const Buffer& b, double loopSeconds, double fadeSeconds);

class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    // Uniform in [-1, 1].
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    }
    float Uniform(float a, float b) { return a + (b - a) * (Next() * 0.5f + 0.5f); }

private:
    uint32_t s_;
};

// Phase accumulator with band-limited shapes (PolyBLEP edges).
class Osc {
public:
    enum Shape { Sine, Saw, Square, Triangle };
    explicit Osc(Shape shape = Sine, double phase = 0.0) : shape_(shape), phase_(phase) {}
    float Next(double hz, double pulseWidth = 0.5);

private:
    Shape shape_;
    double phase_;
    double tri_ = 0.0;
};

// Attack, decay to sustain, release after gate seconds.
float Adsr(double t, double attack, double decay, double sustain, double gate, double release);
// Exponential decay with a short linear attack.
inline float Pluck(double t, double attack, double decaySeconds) {
    if (t < 0) return 0.0f;
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / decaySeconds));
}

// RBJ biquad.
class Biquad {
public:
    enum Type { LowPass, HighPass, BandPass, Peak };
    void Set(Type type, double hz, double q, double gainDb = 0.0);
    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
public:
    void SetLowPass(double hz) { a_ = float(1.0 - std::exp(-2.0 * kPi * hz / kRate)); }
    float LowPass(float x) { return y_ += a_ * (x - y_); }
    float HighPass(float x) { return x - LowPass(x); }

private:
    float a_ = 1.0f, y_ = 0.0f;
};

// Schroeder reverb (four combs, two all-passes); mix is the wet share.
void Reverb(Buffer& b, float roomSeconds, float damping, float mix);
// Simple feedback echo.
void Echo(Buffer& b, double delaySeconds, float feedback, float mix);

}  // namespace soundgen
