#include "assetgen/Dsp.h"

#include <algorithm>

namespace soundgen {

void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
    const size_t at = Samples(atSeconds);
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0f) Gain(b, peak / m);
}

void FadeIn(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), Samples(seconds));
    for (size_t i = 0; i < n; ++i) b[i] *= float(i) / float(n);
}

void FadeOut(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), Samples(seconds));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

void Gain(Buffer& b, float g) {
    for (float& v : b) v *= g;
}

void RemoveDc(Buffer& b) {
    const float r = float(1.0 - 2.0 * kPi * 20.0 / kRate);
    float x1 = 0.0f, y1 = 0.0f;
    for (float& v : b) {
        const float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
}

void SoftClip(Buffer& b, float drive) {
    const float norm = std::tanh(drive);
    for (float& v : b) v = std::tanh(v * drive) / norm;
}

Buffer WrapTail(const Buffer& b, double loopSeconds) {
    const size_t n = Samples(loopSeconds);
    Buffer out(n, 0.0f);
    for (size_t i = 0; i < b.size(); ++i) out[i % n] += b[i];
    return out;
}

Buffer CrossfadeLoop(const Buffer& b, double loopSeconds, double fadeSeconds) {
    const size_t n = Samples(loopSeconds);
    const size_t x = std::min(Samples(fadeSeconds), b.size() > n ? b.size() - n : 0);
    Buffer out(b.begin(), b.begin() + long(std::min(n, b.size())));
    out.resize(n, 0.0f);
    for (size_t i = 0; i < x; ++i) {
        const double t = double(i) / double(x) * kPi / 2.0;
        out[i] = float(b[i] * std::sin(t) + b[n + i] * std::cos(t));
    }
    return out;
}

namespace {

double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Osc::Next(double hz, double pw) {
    const double dt = std::clamp(hz / kRate, 0.0, 0.5);
    double v = 0.0;
    switch (shape_) {
        case Sine:
            v = std::sin(2.0 * kPi * phase_);
            break;
        case Saw:
            v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Square:
        case Triangle: {
            v = phase_ < pw ? 1.0 : -1.0;
            v += PolyBlep(phase_, dt);
            v -= PolyBlep(std::fmod(phase_ + 1.0 - pw, 1.0), dt);
            if (shape_ == Triangle) {
                // Leaky integration of the square gives a band-limited triangle.
                tri_ = dt * v * 4.0 + (1.0 - dt) * tri_;
                v = tri_;
            }
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return float(v);
}

float Adsr(double t, double attack, double decay, double sustain, double gate, double release) {
    if (t < 0) return 0.0f;
    auto level = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < gate) return float(level(t));
    const double r = t - gate;
    if (r >= release) return 0.0f;
    return float(level(gate) * (1.0 - r / release));
}

void Biquad::Set(Type type, double hz, double q, double gainDb) {
    hz = std::clamp(hz, 10.0, kRate * 0.49);
    const double w = 2.0 * kPi * hz / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * q);
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0, b1, b2, a0, a1, a2;
    switch (type) {
        case LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        default:
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
            break;
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return float(y);
}

void Reverb(Buffer& b, float roomSeconds, float damping, float mix) {
    const double combs[4] = {0.0297, 0.0371, 0.0411, 0.0437};
    const double allpasses[2] = {0.005, 0.0017};
    b.resize(b.size() + Samples(roomSeconds), 0.0f);
    Buffer wet(b.size(), 0.0f);
    for (double c : combs) {
        const size_t d = Samples(c);
        const float g = float(std::pow(0.001, c / roomSeconds));
        std::vector<float> line(d, 0.0f);
        float lp = 0.0f;
        for (size_t i = 0; i < b.size(); ++i) {
            const float out = line[i % d];
            lp = out * (1.0f - damping) + lp * damping;
            line[i % d] = b[i] + lp * g;
            wet[i] += out * 0.25f;
        }
    }
    for (double a : allpasses) {
        const size_t d = Samples(a);
        std::vector<float> line(d, 0.0f);
        for (size_t i = 0; i < wet.size(); ++i) {
            const float buf = line[i % d];
            const float in = wet[i];
            line[i % d] = in + buf * 0.5f;
            wet[i] = buf - in * 0.5f;
        }
    }
    for (size_t i = 0; i < b.size(); ++i) b[i] = b[i] * (1.0f - mix) + wet[i] * mix;
}

void Echo(Buffer& b, double delaySeconds, float feedback, float mix) {
    const size_t d = Samples(delaySeconds);
    if (d == 0) return;
    b.resize(b.size() + d * 4, 0.0f);
    Buffer wet(b.size(), 0.0f);
    for (size_t i = d; i < b.size(); ++i) wet[i] = (b[i - d] + wet[i - d] * feedback);
    for (size_t i = 0; i < b.size(); ++i) b[i] += wet[i] * mix;
}

}  // namespace soundgen
