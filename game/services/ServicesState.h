#pragma once
// The services' part of a state dump, as JSON text: the language, the sounds playing, the
// mixer's levels, the music, and the last vibrations.
#include <string>

namespace vorlin {

std::string ServicesStateJson();

}  // namespace vorlin
