#pragma once
// A small sequencer: notes placed by beat on a melodic bus (with reverb) and a drum bus.
#include <string>
#include <vector>

#include "assetgen/Dsp.h"

namespace soundgen {

struct Chord {
    int root;  // MIDI note of the root in the bass octave
    bool minor;
    std::vector<int> Tones(int octaveOffset = 0) const {
        const int third = minor ? 3 : 4;
        return {root + octaveOffset, root + third + octaveOffset, root + 7 + octaveOffset};
    }
};

struct Song {
    double bpm;
    Buffer music;
    Buffer drums;

    double Seconds(double beat) const { return beat * 60.0 / bpm; }
    void Note(const Buffer& note, double beat, float gain) { MixInto(music, note, Seconds(beat), gain); }
    void Hit(const Buffer& hit, double beat, float gain) { MixInto(drums, hit, Seconds(beat), gain); }
    // The mix with reverb on the melodic bus.
    Buffer Mixdown(float reverbMix, float roomSeconds = 1.2f) const;
};

struct MelodyNote {
    double beat, length;
    int midi;
};

// Parses "beat:length:note ..." with note names such as A4, F#5, Bb3.
std::vector<MelodyNote> Melody(const std::string& text, double beatOffset = 0.0);
int Midi(const std::string& name);

}  // namespace soundgen
