/*
 * Parses melody text into timed notes, with Midi resolving each note name, and blends a song's two
 * buses into one buffer.
 */
#include "assetgen/Song.h"

#include <sstream>
#include <stdexcept>

namespace soundgen {

Buffer Song::Mixdown(float reverbMix, float roomSeconds) const {
    Buffer wet = music;
    Reverb(wet, roomSeconds, 0.4f, reverbMix);
    Buffer out = wet;
    // The drums join after the reverb, so they stay dry.
    MixInto(out, drums, 0.0);
    RemoveDc(out);
    return out;
}

int Midi(const std::string& name) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
    int n = base[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        n += 1, ++i;
    else if (name[i] == 'b')
        n -= 1, ++i;
    const int octave = std::stoi(name.substr(i));
    // Octaves turn over at C, and octave -1 starts at 0: A4 gives 9 + 12 * 5 = 69, Bb3 gives 11 -
    // 1 + 12 * 4 = 58.
    return n + 12 * (octave + 1);
}

std::vector<MelodyNote> Melody(const std::string& text, double beatOffset) {
    std::vector<MelodyNote> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const size_t a = token.find(':'), b = token.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            throw std::runtime_error("bad melody token " + token);
        // The offset shifts the start but not the length: 2:1:A4 with offset 8 starts at beat 10
        // and lasts 1.
        out.push_back({std::stod(token.substr(0, a)) + beatOffset, std::stod(token.substr(a + 1, b - a - 1)),
                       Midi(token.substr(b + 1))});
    }
    return out;
}

}  // namespace soundgen
