#pragma once
// The look of drawn ramps: material, colour animation, colours of collectibles and of the ice
// bucket, burst particles, thickness. Skins are data (assets/data/ramp_skins.json).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Gradient.h"

namespace vorlin {

class Material;

// The kinds of decoration a skin scatters along its ramps.
enum class SprinkleKind { Crystal, Grass, Flower, Notes };

struct RampSkin {
    std::string Name;
    std::shared_ptr<vorlin::Material> Material;
    Color StartColor = Color::White();     // "_Color" of a new segment
    Color CompleteColor = Color::White();  // "_Color" one second later
    Gradient CollectibleColor;             // collectibles (random position) and the ice bucket (0)
    float BorderTile = 0.0f;               // texture width of the end caps; 0 stretches them
    Gradient ParticlesColor;               // random colours of the burst when a ramp breaks
    bool SprinkleFront = false, SprinkleBack = false, SprinkleEdges = false;
    float SprinklesAmount = 1.0f;
    float RampThiccness = 1.0f;  // thickness factor of drawn segments
    // The decorations picked at random along finished segments, and their colours.
    std::vector<SprinkleKind> Sprinkles;
    std::vector<Color> SprinkleColors;
};

// The skins read from the data file, in file order.
class RampSkins {
public:
    // Loads the skins once from assets/data/ramp_skins.json (errors are logged, and the list
    // then holds one plain white skin so that drawing still works).
    static const std::vector<std::shared_ptr<RampSkin>>& All();
    static std::shared_ptr<RampSkin> Find(std::string_view name);
    // The skin new ramps get before the shop picks one: "Ice".
    static std::shared_ptr<RampSkin> Default();

    // Parses a whole file's text; nothing and a one-line error when it is not valid.
    static bool Parse(std::string_view json, std::vector<std::shared_ptr<RampSkin>>& out, std::string* error);
    // Forgets the loaded list (tests).
    static void Reset();

    static constexpr const char* kDefaultSkinName = "Ice";
};

}  // namespace vorlin
