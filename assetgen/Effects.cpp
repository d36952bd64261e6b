// The game's sound effects: UI, pick-ups, ice, the rider, the finish and the rewards.
#include <algorithm>
#include <functional>

#include "assetgen/Instruments.h"
#include "assetgen/Recipes.h"
#include "assetgen/Song.h"

namespace soundgen {

namespace {

using Curve = std::function<double(double)>;

// A tone whose frequency and level follow curves of time.
Buffer Tone(double seconds, const Curve& hz, const Curve& level, Osc::Shape shape = Osc::Sine) {
    Buffer b = Silence(seconds);
    Osc osc(shape);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = float(osc.Next(hz(t)) * level(t));
    }
    return b;
}

// Filtered noise whose centre frequency and level follow curves of time.
Buffer Hiss(double seconds, uint32_t seed, Biquad::Type type, const Curve& hz, double q, const Curve& level) {
    Buffer b = Silence(seconds);
    Noise n(seed);
    Biquad f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        if (i % 16 == 0) f.Set(type, hz(t), q);
        b[i] = float(f.Process(n.Next()) * level(t));
    }
    return b;
}

Curve Decay(double attack, double seconds) {
    return [=](double t) { return double(Pluck(t, attack, seconds)); };
}
Curve Const(double v) {
    return [=](double) { return v; };
}
// Exponential glide from a to b over seconds.
Curve Glide(double a, double b, double seconds) {
    return [=](double t) { return a * std::pow(b / a, std::clamp(t / seconds, 0.0, 1.0)); };
}

// A glassy ping: a sine and an inharmonic partial.
Buffer Ping(double hz, double decay) {
    Buffer b = Silence(decay * 6);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = float((std::sin(2 * kPi * hz * t) +
                      0.4 * std::sin(2 * kPi * hz * 2.76 * t) * std::exp(-t / (decay * 0.4))) *
                     Pluck(t, 0.0008, decay));
    }
    return b;
}

// Many small ice shards scattered over a span, thinning out.
void Shards(Buffer& b, double at, double span, int count, uint32_t seed, float gain, double lowHz,
            double highHz) {
    Noise n(seed);
    for (int k = 0; k < count; ++k) {
        const double u = double(k) / count;
        const double t = at + span * u * u + n.Uniform(0, 0.01f);
        MixInto(b, Ping(n.Uniform(float(lowHz), float(highHz)), n.Uniform(0.01f, 0.05f)), t,
                gain * float(1.0 - 0.6 * u));
    }
}

Buffer Click(uint32_t seed, double hz) {
    Buffer b = Tone(0.06, Const(hz), Decay(0.0005, 0.008));
    MixInto(b, Tone(0.06, Const(hz * 0.5), Decay(0.001, 0.015)), 0, 0.5f);
    MixInto(b, Hiss(0.004, seed, Biquad::HighPass, Const(3000), 0.7, Const(0.6)), 0);
    return b;
}

struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kA{730, 1090, 2440}, kO{570, 840, 2410}, kU{300, 870, 2240}, kE{530, 1840, 2480};

// A cartoon cry: a buzzing voice through three formants that move between vowels.
Buffer Voice(double seconds, const Curve& f0, const std::vector<std::pair<double, Vowel>>& vowels,
             double scale, uint32_t seed, double growl) {
    Buffer b = Silence(seconds);
    Osc glottis(Osc::Saw);
    Noise n(seed);
    Biquad f[3];
    const double gains[3] = {1.0, 0.6, 0.25};
    auto vowelAt = [&](double t) {
        if (t <= vowels.front().first) return vowels.front().second;
        for (size_t k = 1; k < vowels.size(); ++k) {
            if (t <= vowels[k].first) {
                const double u = (t - vowels[k - 1].first) / (vowels[k].first - vowels[k - 1].first);
                const Vowel& a = vowels[k - 1].second;
                const Vowel& c = vowels[k].second;
                return Vowel{a.f1 + (c.f1 - a.f1) * u, a.f2 + (c.f2 - a.f2) * u, a.f3 + (c.f3 - a.f3) * u};
            }
        }
        return vowels.back().second;
    };
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        if (i % 32 == 0) {
            const Vowel v = vowelAt(t);
            f[0].Set(Biquad::BandPass, v.f1 * scale, 6);
            f[1].Set(Biquad::BandPass, v.f2 * scale, 8);
            f[2].Set(Biquad::BandPass, v.f3 * scale, 10);
        }
        const double vib = 1.0 + 0.02 * std::sin(2 * kPi * 6.5 * t) + 0.004 * n.Next();
        double src = glottis.Next(f0(t) * vib) + 0.15 * n.Next();
        if (growl > 0) src *= 1.0 - growl * (0.5 + 0.5 * std::sin(2 * kPi * 31 * t));
        double out = 0;
        for (int k = 0; k < 3; ++k) out += f[k].Process(float(src)) * gains[k];
        const double env = std::min(1.0, t / 0.04) * std::min(1.0, (seconds - t) / 0.15);
        b[i] = float(out * env);
    }
    return b;
}

Sound Done(Buffer b, float peak) {
    RemoveDc(b);
    FadeOut(b, 0.01);
    Normalize(b, peak);
    return {std::move(b)};
}

// ---- UI

Sound ClickSound() {
    return Done(Click(1, 1800), 0.33f);
}

Sound PopupShow() {
    Buffer b = Tone(0.2, Glide(300, 1100, 0.08), Decay(0.003, 0.06));
    MixInto(b, Tone(0.2, Glide(600, 2200, 0.08), Decay(0.003, 0.03)), 0, 0.25f);
    MixInto(b, Hiss(0.12, 2, Biquad::BandPass, Glide(800, 3000, 0.1), 2, Decay(0.02, 0.03)), 0, 0.3f);
    return Done(b, 0.33f);
}

Sound MenuSelect() {
    Buffer b = Tone(0.08, Glide(1400, 1250, 0.06), Decay(0.002, 0.02), Osc::Triangle);
    MixInto(b, Click(3, 2600), 0, 0.2f);
    return Done(b, 0.9f);
}

Sound Tuto() {
    Buffer b;
    MixInto(b, Marimba(NoteHz(Midi("E5")), 0.6), 0, 0.6f);
    MixInto(b, Bell(NoteHz(Midi("E6")), 0.8, 0.6f), 0, 0.25f);
    MixInto(b, Marimba(NoteHz(Midi("A5")), 0.7), 0.14, 0.6f);
    MixInto(b, Bell(NoteHz(Midi("A6")), 0.9, 0.6f), 0.14, 0.25f);
    Reverb(b, 0.8f, 0.4f, 0.2f);
    return Done(b, 0.19f);
}

Sound RestartTimer() {
    // Three seconds counted down, then go.
    Buffer b;
    for (int k = 0; k < 3; ++k) {
        MixInto(b, Marimba(NoteHz(Midi("A5")), 0.35), k, 0.7f);
        MixInto(b, Click(10 + uint32_t(k), 2400), k, 0.3f);
    }
    MixInto(b, Bell(NoteHz(Midi("A6")), 0.9, 0.8f), 3, 0.6f);
    MixInto(b, Marimba(NoteHz(Midi("E6")), 0.6), 3, 0.5f);
    Reverb(b, 0.7f, 0.4f, 0.15f);
    return Done(b, 0.37f);
}

Sound NoMoreCubes() {
    Buffer b;
    for (int k = 0; k < 2; ++k) {
        Buffer note = Tone(0.14, Glide(k ? 196 : 233, k ? 174 : 220, 0.12), Decay(0.004, 0.05), Osc::Square);
        Biquad lp;
        lp.Set(Biquad::LowPass, 1200, 0.8);
        for (float& v : note) v = lp.Process(v);
        MixInto(b, note, 0.15 * k, 1.0f);
    }
    return Done(b, 0.9f);
}

// ---- coins and rewards

Buffer Coin(double hz, double decay) {
    Buffer b = Silence(decay * 5);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double v = std::sin(2 * kPi * hz * t) + 0.6 * std::sin(2 * kPi * hz * 2.004 * t) +
                         0.3 * std::sin(2 * kPi * hz * 3.01 * t) * std::exp(-t / 0.05);
        b[i] = float(v * Pluck(t, 0.001, decay));
    }
    return b;
}

Sound Coins() {
    // A shower of about twenty coins landing over a second.
    Buffer b;
    Noise n(21);
    const int notes[4] = {Midi("E6"), Midi("G#6"), Midi("B6"), Midi("E7")};
    for (int k = 0; k < 20; ++k) {
        const double t = 0.05 * k + n.Uniform(0, 0.015f);
        MixInto(b, Coin(NoteHz(notes[size_t(k) % 4] + (n.Next() > 0.6f ? 12 : 0)), 0.09), t,
                0.5f * float(1.0 - 0.02 * k));
    }
    Reverb(b, 0.6f, 0.4f, 0.15f);
    return Done(b, 0.62f);
}

Sound Purchase() {
    Buffer b = Hiss(0.06, 31, Biquad::BandPass, Const(3200), 1.5, Decay(0.002, 0.02));
    MixInto(b, Coin(NoteHz(Midi("B6")), 0.2), 0.04, 0.6f);
    MixInto(b, Coin(NoteHz(Midi("E7")), 0.35), 0.12, 0.7f);
    MixInto(b, Bell(NoteHz(Midi("E6")), 0.7, 0.8f), 0.12, 0.3f);
    Reverb(b, 0.7f, 0.4f, 0.15f);
    return Done(b, 0.23f);
}

Buffer Sparkle(double seconds, int count, uint32_t seed) {
    Buffer b;
    Noise n(seed);
    for (int k = 0; k < count; ++k)
        MixInto(b, Ping(n.Uniform(3000, 7000), n.Uniform(0.03f, 0.08f)), n.Uniform(0, float(seconds)), 0.2f);
    return b;
}

Sound SkinUnlocked() {
    Buffer b;
    const char* arp[5] = {"C6", "E6", "G6", "C7", "E7"};
    for (int k = 0; k < 5; ++k) MixInto(b, Bell(NoteHz(Midi(arp[k])), 1.0, 0.9f), 0.07 * k, 0.35f);
    for (const char* n : {"C5", "E5", "G5", "C6"}) MixInto(b, Brass(NoteHz(Midi(n)), 0.8), 0.36, 0.18f);
    MixInto(b, Sparkle(1.0, 14, 41), 0.3, 0.8f);
    MixInto(b, Cymbal(1.2, 42), 0.36, 0.2f);
    Reverb(b, 1.2f, 0.4f, 0.25f);
    FadeOut(b, 0.3);
    return Done(b, 0.2f);
}

Sound ChestUnlock() {
    Buffer b = Hiss(0.02, 51, Biquad::BandPass, Const(2200), 2, Decay(0.001, 0.006));
    MixInto(b, Tone(0.08, Glide(180, 110, 0.05), Decay(0.002, 0.025)), 0, 0.8f);
    MixInto(b, Hiss(0.02, 52, Biquad::BandPass, Const(3000), 2, Decay(0.001, 0.005)), 0.07, 0.8f);
    MixInto(b,
            Hiss(0.35, 53, Biquad::BandPass, Glide(500, 1400, 0.3), 6,
                 [](double t) { return 0.4 * std::sin(kPi * std::min(1.0, t / 0.35)); }),
            0.1, 0.4f);
    for (int k = 0; k < 4; ++k)
        MixInto(b, Bell(NoteHz(Midi("G5") + 4 * k), 0.7, 0.8f), 0.28 + 0.06 * k, 0.2f);
    MixInto(b, Sparkle(0.5, 10, 54), 0.35, 0.7f);
    Reverb(b, 0.8f, 0.4f, 0.2f);
    return Done(b, 0.22f);
}

Sound GetKey() {
    Buffer b;
    const char* arp[4] = {"G5", "B5", "D6", "G6"};
    for (int k = 0; k < 4; ++k) MixInto(b, Bell(NoteHz(Midi(arp[k])), 0.8, 1.0f), 0.05 * k, 0.35f);
    MixInto(b, Sparkle(0.5, 10, 61), 0.1, 0.7f);
    Reverb(b, 0.9f, 0.4f, 0.2f);
    return Done(b, 0.37f);
}

// ---- ice

Sound Collect() {
    Buffer b = Ping(NoteHz(Midi("C7")), 0.05);
    MixInto(b, Ping(NoteHz(Midi("G7")), 0.025), 0.012, 0.4f);
    MixInto(b, Hiss(0.003, 71, Biquad::HighPass, Const(5000), 0.7, Const(0.4)), 0);
    return Done(b, 0.9f);
}

Sound BreakStack() {
    Buffer b;
    Noise n(81);
    for (int k = 0; k < 8; ++k) {
        const double t = 0.04 * k + n.Uniform(0, 0.02f);
        MixInto(b,
                Hiss(0.03, 82 + uint32_t(k), Biquad::HighPass, Const(n.Uniform(1200, 2500)), 0.8,
                     Decay(0.001, 0.008)),
                t, float(1.0 - 0.08 * k));
    }
    MixInto(b, Tone(0.15, Glide(140, 70, 0.1), Decay(0.002, 0.04)), 0, 0.6f);
    Shards(b, 0.02, 0.3, 10, 90, 0.3f, 2500, 5000);
    return Done(b, 0.9f);
}

Sound IceBreak() {
    // The crack, the crunch below it, then the shards.
    Buffer b = Hiss(0.006, 101, Biquad::HighPass, Const(800), 0.7, Const(1.0));
    MixInto(b, Hiss(0.1, 102, Biquad::BandPass, Const(2500), 1.2, Decay(0.001, 0.02)), 0, 0.9f);
    MixInto(b, Hiss(0.18, 103, Biquad::LowPass, Const(600), 0.8, Decay(0.002, 0.05)), 0, 0.8f);
    Shards(b, 0.01, 0.45, 26, 104, 0.35f, 2000, 6500);
    return Done(b, 0.9f);
}

Sound Toggle() {
    Buffer b = Hiss(0.006, 111, Biquad::BandPass, Const(3000), 2, Decay(0.0005, 0.002));
    MixInto(b, Tone(0.05, Glide(180, 120, 0.04), Decay(0.001, 0.015)), 0, 0.7f);
    MixInto(b, Hiss(0.006, 112, Biquad::BandPass, Const(2400), 2, Decay(0.0005, 0.002)), 0.045, 0.6f);
    MixInto(b, Tone(0.04, Const(140), Decay(0.001, 0.01)), 0.045, 0.4f);
    return Done(b, 0.33f);
}

Sound VorlinGPE() {
    // Frost spreading over an obstacle: a rising shimmer that settles on a glassy chord.
    Buffer b = Hiss(0.6, 121, Biquad::BandPass, Glide(1000, 6000, 0.5), 3,
                    [](double t) { return std::min(1.0, t / 0.3) * 0.5; });
    Noise n(122);
    for (int k = 0; k < 18; ++k) {
        const double u = double(k) / 18;
        MixInto(b, Ping(2000 + 4000 * u + n.Uniform(-200, 200), 0.03), 0.5 * std::sqrt(u), 0.3f);
    }
    for (const char* note : {"C7", "E7", "G7"}) MixInto(b, Bell(NoteHz(Midi(note)), 0.6, 0.5f), 0.5, 0.2f);
    Reverb(b, 0.8f, 0.3f, 0.25f);
    FadeOut(b, 0.2);
    return Done(b, 0.9f);
}

// ---- the rider

Sound Jump() {
    Buffer b = Tone(0.25, Glide(220, 520, 0.15),
                    [](double t) { return std::min(1.0, t / 0.01) * std::exp(-t / 0.07); });
    MixInto(b, Hiss(0.25, 131, Biquad::BandPass, Glide(500, 2000, 0.2), 1.5, Decay(0.02, 0.06)), 0, 0.5f);
    return Done(b, 0.5f);
}

Sound Fall() {
    Buffer b = Tone(0.3, Glide(110, 45, 0.15), Decay(0.002, 0.06));
    MixInto(b, Hiss(0.1, 141, Biquad::LowPass, Const(400), 0.8, Decay(0.001, 0.025)), 0, 0.7f);
    return Done(b, 0.7f);
}

Sound Crash() {
    Buffer b = Hiss(0.9, 151, Biquad::LowPass, Glide(4000, 300, 0.6), 0.7, Decay(0.002, 0.18));
    MixInto(b, Tone(0.5, Glide(80, 35, 0.4), Decay(0.003, 0.12)), 0, 0.9f);
    Noise n(152);
    for (int k = 0; k < 10; ++k)
        MixInto(b, Hiss(0.02, 153 + uint32_t(k), Biquad::HighPass, Const(1500), 0.8, Decay(0.001, 0.005)),
                n.Uniform(0.02f, 0.4f), 0.4f);
    SoftClip(b, 2.0f);
    return Done(b, 0.9f);
}

Sound DieMan1() {
    // "Waaah!": rises, then falls away.
    Curve f0 = [](double t) {
        return t < 0.15 ? 170 + 240 * t : 206 * std::pow(110.0 / 206.0, std::min(1.0, (t - 0.15) / 0.6));
    };
    return Done(Voice(0.8, f0, {{0.0, kU}, {0.08, kA}, {0.55, kA}, {0.8, kO}}, 1.0, 161, 0.0), 0.37f);
}

Sound DieMan2() {
    // "Aargh": low, growling and falling.
    Curve f0 = [](double t) { return 150 * std::pow(95.0 / 150.0, std::min(1.0, t / 0.65)); };
    return Done(Voice(0.7, f0, {{0.0, kA}, {0.45, kA}, {0.7, kO}}, 1.0, 162, 0.35), 0.37f);
}

Sound DieWoman1() {
    // "Aaah!": a high cry with a wide vibrato.
    Curve f0 = [](double t) {
        const double base =
            t < 0.2 ? 380 + 700 * t : 520 * std::pow(300.0 / 520.0, std::min(1.0, (t - 0.2) / 0.6));
        return base * (1.0 + 0.03 * std::sin(2 * kPi * 7 * t));
    };
    return Done(Voice(0.8, f0, {{0.0, kA}, {0.5, kA}, {0.8, kE}}, 1.17, 163, 0.0), 0.37f);
}

Sound DieWoman2() {
    // "Whoa-oh!": up, then down through the vowels.
    Curve f0 = [](double t) {
        return t < 0.25 ? 320 + 400 * t : 420 * std::pow(260.0 / 420.0, std::min(1.0, (t - 0.25) / 0.45));
    };
    return Done(Voice(0.7, f0, {{0.0, kU}, {0.1, kO}, {0.3, kA}, {0.7, kO}}, 1.17, 164, 0.0), 0.37f);
}

Sound Boost() {
    Buffer b = Silence(0.9);
    Osc a(Osc::Saw), c(Osc::Saw, 0.3), d(Osc::Saw, 0.6);
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double up = std::min(1.0, t / 0.4);
        const double hz = NoteHz(Midi("E4") - 12 + 12 * up);
        if (i % 16 == 0) lp.Set(Biquad::LowPass, 400 + 4600 * up, 2.0);
        const double trem = 0.8 + 0.2 * std::sin(2 * kPi * 12 * t);
        const double env = std::min(1.0, t / 0.02) * (t < 0.5 ? 1.0 : std::exp(-(t - 0.5) / 0.15));
        b[i] =
            float(lp.Process(float((a.Next(hz) + c.Next(hz * 1.5 * 1.003) + d.Next(hz * 2.0 * 0.997)) / 3)) *
                  trem * env);
    }
    MixInto(b, Hiss(0.8, 171, Biquad::BandPass, Glide(600, 5000, 0.5), 1.5, Decay(0.2, 0.2)), 0, 0.4f);
    return Done(b, 0.7f);
}

// ---- the finish and the end widget

Sound EndCrossed() {
    Buffer b = Hiss(0.35, 181, Biquad::BandPass, Glide(800, 4000, 0.3), 1.8,
                    [](double t) { return std::sin(kPi * std::min(1.0, t / 0.35)); });
    MixInto(b, Bell(NoteHz(Midi("E6")), 0.8, 0.9f), 0.22, 0.4f);
    MixInto(b, Bell(NoteHz(Midi("B6")), 0.8, 0.9f), 0.22, 0.3f);
    Reverb(b, 0.7f, 0.4f, 0.2f);
    return Done(b, 0.9f);
}

Sound Rise() {
    // Tension while the rider runs up the final ramp.
    const double len = 3.2;
    Buffer b = Silence(len);
    Osc a(Osc::Saw), c(Osc::Saw, 0.5), s(Osc::Sine);
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double u = t / len;
        const double hz = 200 * std::pow(4.0, u);
        if (i % 16 == 0) lp.Set(Biquad::LowPass, 600 + 3000 * u, 1.0);
        const double env = std::min(1.0, t / 0.1) * (0.3 + 0.7 * u);
        b[i] = float((lp.Process(float((a.Next(hz) + c.Next(hz * 1.006)) * 0.5)) + 0.5 * s.Next(hz * 0.5)) *
                     env);
    }
    MixInto(b,
            Hiss(len, 191, Biquad::BandPass, Glide(500, 6000, len), 1.5,
                 [len](double t) { return 0.5 * t / len; }),
            0, 0.6f);
    FadeOut(b, 0.08);
    return Done(b, 0.6f);
}

Sound Wave() {
    Buffer b = Tone(1.2, Glide(60, 30, 0.8), Decay(0.005, 0.35));
    MixInto(b, Hiss(1.3, 201, Biquad::LowPass, Glide(3000, 200, 1.0), 0.8, Decay(0.01, 0.35)), 0, 0.7f);
    MixInto(b, Sparkle(0.6, 8, 202), 0.05, 0.5f);
    return Done(b, 0.9f);
}

Sound BadQTE() {
    // "Wah-wah": two sagging notes through a wah.
    Buffer b;
    const double notes[2] = {NoteHz(Midi("G3")), NoteHz(Midi("F#3"))};
    for (int k = 0; k < 2; ++k) {
        const double len = k ? 0.5 : 0.22;
        Buffer note = Silence(len);
        Osc o(Osc::Saw);
        Biquad wah;
        for (size_t i = 0; i < note.size(); ++i) {
            const double t = double(i) / kRate;
            const double bend = k ? 1.0 - 0.06 * t / len : 1.0;
            if (i % 16 == 0)
                wah.Set(Biquad::LowPass, 500 + 900 * std::sin(kPi * std::min(1.0, t / len)), 3.0);
            const double vib = 1.0 + (k ? 0.02 * std::sin(2 * kPi * 6 * t) : 0.0);
            note[i] = float(wah.Process(o.Next(notes[k] * bend * vib)) *
                            Adsr(t, 0.02, 0.05, 0.8, len - 0.06, 0.06));
        }
        MixInto(b, note, k * 0.25, 1.0f);
    }
    return Done(b, 0.7f);
}

Sound MedQTE() {
    Buffer b = Marimba(NoteHz(Midi("E5")), 0.4);
    MixInto(b, Bell(NoteHz(Midi("E6")), 0.4, 0.5f), 0, 0.2f);
    return Done(b, 0.7f);
}

Sound HighQTE() {
    Buffer b;
    MixInto(b, Marimba(NoteHz(Midi("G5")), 0.3), 0, 0.7f);
    MixInto(b, Bell(NoteHz(Midi("C6")), 0.6, 0.8f), 0.1, 0.5f);
    MixInto(b, Marimba(NoteHz(Midi("C6")), 0.4), 0.1, 0.6f);
    Reverb(b, 0.6f, 0.4f, 0.15f);
    return Done(b, 0.7f);
}

Sound SuccessQTE() {
    Buffer b;
    const char* arp[4] = {"C5", "E5", "G5", "C6"};
    for (int k = 0; k < 4; ++k) MixInto(b, Bell(NoteHz(Midi(arp[k])), 0.7, 0.9f), 0.05 * k, 0.35f);
    for (const char* n : {"C5", "E5", "G5"}) MixInto(b, Brass(NoteHz(Midi(n)), 0.35), 0.2, 0.15f);
    MixInto(b, Sparkle(0.5, 12, 211), 0.15, 0.7f);
    Reverb(b, 0.9f, 0.4f, 0.2f);
    return Done(b, 0.7f);
}

// ---- loops held by the scene

Sound Ambience() {
    // Wind over the snow, eight seconds, seamless.
    const double len = 8.0, fade = 1.0;
    Buffer b = Silence(len + fade);
    Noise n(221);
    Biquad low, high;
    OnePole pink;
    pink.SetLowPass(1200);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double gust =
            0.55 + 0.25 * std::sin(2 * kPi * t / 4.5) + 0.2 * std::sin(2 * kPi * t / 1.7 + 1.0);
        if (i % 32 == 0) {
            low.Set(Biquad::BandPass, 300 + 500 * gust, 1.2);
            high.Set(Biquad::BandPass, 2500 + 1500 * gust, 4.0);
        }
        const float w = pink.LowPass(n.Next());
        b[i] = float((low.Process(w) * 1.5 + 0.15 * high.Process(n.Next())) * gust);
    }
    Buffer loop = CrossfadeLoop(b, len, fade);
    Normalize(loop, 0.3f);
    return {loop};
}

Sound Walk() {
    // Two crunchy steps in the snow per loop.
    Buffer b;
    for (int k = 0; k < 2; ++k) {
        Buffer step = Hiss(0.1, 231 + uint32_t(k), Biquad::BandPass, Const(k ? 1300 : 1600), 1.0,
                           [](double t) { return std::min(1.0, t / 0.01) * std::exp(-t / 0.03); });
        Noise n(240 + uint32_t(k));
        for (int g = 0; g < 6; ++g)
            MixInto(step,
                    Hiss(0.01, 250 + uint32_t(g + 6 * k), Biquad::HighPass, Const(2500), 0.7,
                         Decay(0.0005, 0.002)),
                    n.Uniform(0, 0.06f), 0.5f);
        MixInto(b, step, 0.4 * k, 1.0f);
    }
    Buffer loop = WrapTail(b, 0.8);
    Normalize(loop, 0.5f);
    return {loop};
}

Sound Slide() {
    const double len = 2.0, fade = 0.4;
    Buffer b = Silence(len + fade);
    Noise n(261);
    Biquad bp, hp;
    hp.Set(Biquad::HighPass, 1500, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double flutter = 0.8 + 0.2 * std::sin(2 * kPi * 3.3 * t) * std::sin(2 * kPi * 0.9 * t);
        if (i % 32 == 0) bp.Set(Biquad::BandPass, 2800 + 600 * std::sin(2 * kPi * 0.5 * t), 1.2);
        b[i] = float((bp.Process(n.Next()) + 0.3 * hp.Process(n.Next())) * flutter);
    }
    Buffer loop = CrossfadeLoop(b, len, fade);
    Normalize(loop, 0.9f);
    return {loop};
}

Sound Draw() {
    // Ice forming under the finger: a fine hiss and many crystal pings.
    Buffer b = Hiss(2.2, 271, Biquad::BandPass, Const(5000), 2.0, Const(0.25));
    Noise n(272);
    for (int k = 0; k < 50; ++k)
        MixInto(b, Ping(n.Uniform(3000, 7000), n.Uniform(0.01f, 0.03f)), n.Uniform(0, 2.0f), 0.25f);
    Buffer loop = WrapTail(b, 2.0);
    Normalize(loop, 0.5f);
    return {loop};
}

}  // namespace

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"Click", ClickSound},
        {"PopupShow", PopupShow},
        {"Coins", Coins},
        {"Purchase", Purchase},
        {"MenuSelect", MenuSelect},
        {"SkinUnlocked", SkinUnlocked},
        {"ChestUnlock", ChestUnlock},
        {"GetKey", GetKey},
        {"Collect", Collect},
        {"BreakStack", BreakStack},
        {"IceBreak", IceBreak},
        {"Toggle", Toggle},
        {"VorlinGPE", VorlinGPE},
        {"Jump", Jump},
        {"Fall", Fall},
        {"Crash", Crash},
        {"DieMan1", DieMan1},
        {"DieMan2", DieMan2},
        {"DieWoman1", DieWoman1},
        {"DieWoman2", DieWoman2},
        {"Boost", Boost},
        {"FuryMusic", FuryMusic},
        {"FluteLoop", FluteLoop},
        {"EndCrossed", EndCrossed},
        {"Rise", Rise},
        {"Wave", Wave},
        {"FinishMusic", FinishMusic},
        {"BadQTE", BadQTE},
        {"MedQTE", MedQTE},
        {"HighQTE", HighQTE},
        {"SuccessQTE", SuccessQTE},
        {"RestartTimer", RestartTimer},
        {"Tuto", Tuto},
        {"WorldUnlocked", WorldUnlocked},
        {"NoMoreCubes", NoMoreCubes},
        {"bgm", Bgm},
        {"Ambience", Ambience},
        {"Walk", Walk},
        {"Slide", Slide},
        {"Draw", Draw},
    };
    return recipes;
}

}  // namespace soundgen
