/*
 * Synthesizes single notes and drum hits sample by sample from sines, oscillators, noise and
 * filters. A function takes a buffer from Silence, derives time from the sample index, shapes its
 * source over that time and returns the buffer, leaving placement and mixing to the caller.
 * Oscillators, noise sources, filters and phase counters are locals that carry state from one
 * sample to the next, so the loops must run forward without skipping samples. Notes shaped by Adsr
 * come back longer than the requested seconds and can overlap the note after them.
 */
#include "assetgen/Instruments.h"

#include <algorithm>

namespace soundgen {

Buffer Bell(double hz, double seconds, float brightness) {
    Buffer b = Silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // The index sets the strength of the FM sidebands, so the strike starts bright and
        // mellows: at brightness 1 it is 2.2 at t = 0 and about 0.81 after 0.18 s.
        const double index = brightness * 2.2 * std::exp(-t / 0.18);
        const double mod = std::sin(2 * kPi * hz * 3.5 * t) * index;
        const double tone = std::sin(2 * kPi * hz * t + mod) + 0.25 * std::sin(2 * kPi * hz * 2.0 * t);
        b[i] = float(tone * Pluck(t, 0.002, seconds * 0.35));
    }
    FadeOut(b, 0.02);
    return b;
}

Buffer Marimba(double hz, double seconds) {
    Buffer b = Silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double v = std::sin(2 * kPi * hz * t) * Pluck(t, 0.002, 0.35) +
                         0.35 * std::sin(2 * kPi * hz * 3.93 * t) * Pluck(t, 0.001, 0.06) +
                         0.12 * std::sin(2 * kPi * hz * 9.2 * t) * Pluck(t, 0.0005, 0.015);
        b[i] = float(v);
    }
    FadeOut(b, 0.02);
    return b;
}

Buffer Pluck(double hz, double seconds, uint32_t seed, float brightness) {
    Buffer b = Silence(seconds);
    // The delay line holds one cycle, so the pitch is rounded to whole samples, more coarsely for
    // high notes. At least 2 cells are kept so that a cell and its neighbour differ.
    const size_t period = std::max<size_t>(2, size_t(kRate / hz + 0.5));
    std::vector<float> line(period);
    Noise n(seed);
    OnePole tone;
    tone.SetLowPass(800 + 6000 * brightness);
    for (float& v : line) v = tone.LowPass(n.Next());
    const float damping = 0.996f;
    for (size_t i = 0; i < b.size(); ++i) {
        const size_t k = i % period;
        const float cur = line[k];
        const float next = line[(k + 1) % period];
        // The old value is played before it is averaged, so the first cycle is the filtered noise
        // itself and later ones grow duller and quieter. The last cell wraps to line[0], already
        // updated in this pass.
        line[k] = (cur + next) * 0.5f * damping;
        b[i] = cur;
    }
    FadeOut(b, 0.03);
    return b;
}

Buffer Bass(double hz, double seconds) {
    // The extra 0.05 s leaves room for the release that follows the held part; without it the note
    // would be cut off while still sounding.
    Buffer b = Silence(seconds + 0.05);
    Osc tri(Osc::Triangle);
    OnePole lp;
    lp.SetLowPass(900);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = Adsr(t, 0.005, 0.15, 0.6, seconds, 0.05);
        const double v = 0.7 * tri.Next(hz) + 0.6 * std::sin(2 * kPi * hz * t);
        b[i] = float(lp.LowPass(float(v)) * env);
    }
    return b;
}

Buffer Lead(double hz, double seconds, float cutoffHz) {
    Buffer b = Silence(seconds + 0.12);
    Osc sq(Osc::Square);
    Biquad lp;
    lp.Set(Biquad::LowPass, cutoffHz, 0.9);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // Vibrato of 0.6 percent either way, eased in over the first 0.25 s so that short notes
        // stay nearly straight.
        const double vib = 1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.25);
        const double pw = 0.35 + 0.1 * std::sin(2 * kPi * 0.7 * t);
        const double env = Adsr(t, 0.01, 0.12, 0.7, seconds, 0.1);
        // A pulse at +1 for pw of the cycle and -1 for the rest averages 2 * pw - 1, which is -0.3
        // at pw 0.35. Since pw moves, the offset is taken out per sample, before the filter.
        b[i] = float(lp.Process(float(sq.Next(hz * vib, pw) - (2 * pw - 1))) *
                     env);  // a narrow pulse has an offset
    }
    return b;
}

Buffer Brass(double hz, double seconds) {
    Buffer b = Silence(seconds + 0.15);
    Osc a(Osc::Saw, 0.0), c(Osc::Saw, 0.37), d(Osc::Saw, 0.71);
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = Adsr(t, 0.03, 0.2, 0.75, seconds, 0.15);
        // The cutoff follows the envelope, from 500 Hz up to 4000 Hz at env 1. Updating it every
        // 32 samples saves work, and i = 0 qualifies, so the filter is set before its first use.
        if (i % 32 == 0) lp.Set(Biquad::LowPass, 500 + 3500 * env, 1.2);
        const double v = a.Next(hz) + c.Next(hz * 1.004) + d.Next(hz * 0.996);
        b[i] = float(lp.Process(float(v / 3.0)) * env);
    }
    return b;
}

Buffer Pad(const std::vector<double>& hz, double seconds, float cutoffHz) {
    Buffer b = Silence(seconds + 0.4);
    std::vector<Osc> oscs;
    // Two saws per note, at indices 2k and 2k + 1, tuned 0.3 percent above and below it. The
    // differing start phases keep them from starting in step. The chord needs at least one note,
    // because the sum is divided by the saw count.
    for (size_t k = 0; k < hz.size() * 2; ++k) oscs.emplace_back(Osc::Saw, 0.13 * double(k));
    Biquad lp;
    lp.Set(Biquad::LowPass, cutoffHz, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = Adsr(t, 0.25, 0.3, 0.8, seconds, 0.4);
        double v = 0.0;
        for (size_t k = 0; k < hz.size(); ++k)
            v += oscs[2 * k].Next(hz[k] * 1.003) + oscs[2 * k + 1].Next(hz[k] * 0.997);
        b[i] = float(lp.Process(float(v / double(hz.size() * 2))) * env);
    }
    return b;
}

Buffer Flute(double hz, double seconds, uint32_t seed) {
    Buffer b = Silence(seconds + 0.1);
    Noise n(seed);
    Biquad breath;
    breath.Set(Biquad::BandPass, hz * 2.0, 2.0);
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double vib = 1.0 + 0.008 * std::sin(2 * kPi * 5.0 * t) * std::clamp((t - 0.15) / 0.3, 0.0, 1.0);
        // The phase is accumulated because the frequency varies; multiplying a varying frequency
        // by t would bend the pitch more and more as t grows. The overtones use the same phase and
        // stay locked to it.
        phase += hz * vib / kRate;
        const double env = Adsr(t, 0.06, 0.1, 0.85, seconds, 0.08);
        const double tone =
            std::sin(2 * kPi * phase) + 0.18 * std::sin(4 * kPi * phase) + 0.06 * std::sin(6 * kPi * phase);
        b[i] = float((tone + 0.35 * breath.Process(n.Next())) * env);
    }
    return b;
}

Buffer Kick(float punch) {
    Buffer b = Silence(0.35);
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // The pitch falls from 158 Hz at punch 1 towards 48 Hz, passing about 88 Hz after 35 ms.
        // Punch scales only this drop, not the loudness.
        const double hz = 48.0 + 110.0 * std::exp(-t / 0.035) * punch;
        phase += hz / kRate;
        b[i] = float(std::sin(2 * kPi * phase) * std::exp(-t / 0.12) +
                     (t < 0.004 ? 0.3 * (1 - t / 0.004) : 0.0));
    }
    return b;
}

Buffer Snare(uint32_t seed) {
    Buffer b = Silence(0.25);
    Noise n(seed);
    Biquad hp;
    hp.Set(Biquad::HighPass, 1200, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double tone = std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04);
        b[i] = float(0.5 * tone + 0.8 * hp.Process(n.Next()) * std::exp(-t / 0.07));
    }
    return b;
}

Buffer Clap(uint32_t seed) {
    Buffer b = Silence(0.3);
    Noise n(seed);
    Biquad bp;
    bp.Set(Biquad::BandPass, 1400, 1.2);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // Three quick hand hits, then the room.
        double env = std::exp(-t / 0.09) * 0.6;
        // Each hit decays with a 6 ms constant, so it is down to about 0.16 when the next one
        // lands 11 ms later, and the three stay distinct.
        for (double hit : {0.0, 0.011, 0.022})
            if (t >= hit) env += std::exp(-(t - hit) / 0.006);
        b[i] = float(bp.Process(n.Next()) * env * 1.6);
    }
    return b;
}

Buffer HiHat(bool open, uint32_t seed) {
    Buffer b = Silence(open ? 0.35 : 0.06);
    Noise n(seed);
    Biquad hp;
    hp.Set(Biquad::HighPass, 7000, 0.8);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = float(hp.Process(n.Next()) * std::exp(-t / (open ? 0.12 : 0.018)));
    }
    return b;
}

Buffer Shaker(uint32_t seed) {
    Buffer b = Silence(0.08);
    Noise n(seed);
    Biquad bp;
    bp.Set(Biquad::BandPass, 6000, 1.5);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.015) * std::exp(-t / 0.025);
        b[i] = float(bp.Process(n.Next()) * env);
    }
    return b;
}

Buffer Riser(double seconds, uint32_t seed) {
    Buffer b = Silence(seconds);
    Noise n(seed);
    Biquad bp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double u = double(i) / double(b.size());
        // The centre rises by equal ratios, from 400 Hz through about 1789 Hz halfway to nearly
        // 8000 Hz, so the sweep sounds even in pitch.
        if (i % 32 == 0) bp.Set(Biquad::BandPass, 400 * std::pow(20.0, u), 1.5);
        b[i] = float(bp.Process(n.Next()) * u * u);
    }
    return b;
}

Buffer Cymbal(double seconds, uint32_t seed) {
    Buffer b = Silence(seconds);
    Noise n(seed);
    Biquad hp;
    hp.Set(Biquad::HighPass, 4500, 0.6);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // The decay scales with the length, so the level at the end is about 0.036 of the start
        // whatever the duration.
        b[i] = float(hp.Process(n.Next()) * std::exp(-t / (seconds * 0.3)));
    }
    return b;
}

}  // namespace soundgen
