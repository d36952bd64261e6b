#pragma once
// The services' part of a state dump, as JSON text: the language, the sounds playing, the
// mixer's levels, the music, and the last vibrations.
#include <string>

namespace vorlin {

std::string ServicesStateJson();
// What the player hears: the music clip playing (or null) and the clips of every source playing,
// whether or not an audio device is open.
std::string AudioStateJson();

}  // namespace vorlin
