#pragma once
// Pictures of the game's interface that the engine's icon set does not have: the boost bolt, the
// restart arrow, the reaction faces and the light rays behind rewards. Painted once on first use
// as straight-alpha sprites.
#include <memory>
#include <vector>

namespace vorlin {

class Sprite;

enum class UiPicture { Bolt, Restart, Rays, WowStars, WowOpen, WowHearts, MehFace, SmileFace, Count };

struct UiArt {
    static std::shared_ptr<Sprite> Get(UiPicture picture);
    // The faces shown for a great landing, and for a modest one.
    static std::vector<std::shared_ptr<Sprite>> WowFaces();
    static std::vector<std::shared_ptr<Sprite>> MitigateFaces();
};

}  // namespace vorlin
