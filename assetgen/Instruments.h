#pragma once
// Notes and drum hits of the generator's music, each rendered on its own buffer.
#include <vector>

#include "assetgen/Dsp.h"

namespace soundgen {

// Struck bar with the inharmonic overtones of a bell (ratio 3.5 FM).
Buffer Bell(double hz, double seconds, float brightness = 1.0f);
// Wooden bar: fundamental, a fourth partial and a soft click.
Buffer Marimba(double hz, double seconds);
// Plucked string (Karplus-Strong).
Buffer Pluck(double hz, double seconds, uint32_t seed, float brightness = 0.5f);
// Round bass: triangle and sine with a plucked envelope.
Buffer Bass(double hz, double seconds);
// Square lead with vibrato, lowpassed.
Buffer Lead(double hz, double seconds, float cutoffHz = 3000.0f);
// Brass-like stab: detuned saws through an opening filter.
Buffer Brass(double hz, double seconds);
// Soft chord of detuned saws with a slow attack.
Buffer Pad(const std::vector<double>& hz, double seconds, float cutoffHz = 1400.0f);
// Breathy flute with delayed vibrato.
Buffer Flute(double hz, double seconds, uint32_t seed);

Buffer Kick(float punch = 1.0f);
Buffer Snare(uint32_t seed);
Buffer Clap(uint32_t seed);
Buffer HiHat(bool open, uint32_t seed);
Buffer Shaker(uint32_t seed);
// Rising white-noise sweep before a downbeat.
Buffer Riser(double seconds, uint32_t seed);
Buffer Cymbal(double seconds, uint32_t seed);

}  // namespace soundgen
