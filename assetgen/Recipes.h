#pragma once
// Every clip the generator can make, by its file name.
#include <functional>
#include <map>
#include <string>

#include "assetgen/Dsp.h"

namespace soundgen {

struct Sound {
    Buffer samples;
};

using Recipe = std::function<Sound()>;
const std::map<std::string, Recipe>& Recipes();

// Music (Music.cpp).
Sound Bgm();
Sound FuryMusic();
Sound FinishMusic();
Sound FluteLoop();
Sound WorldUnlocked();

}  // namespace soundgen
