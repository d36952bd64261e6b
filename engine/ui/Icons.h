#pragma once
// The game's procedural icons, painted on the CPU at the size they are shown (rounded up to a
// few resolution steps) and packed into atlas textures, so they stay crisp from a small HUD
// badge to a full-screen reward. Pictograms (play, arrow, cross, tick, camera, hand) are white
// with a soft dark rim so an image colour tints them; objects (coin, key, chest...) carry their
// own colours.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

class Sprite;
class Texture;
class VectorPainter;

enum class Icon {
    Coin,
    Key,
    IceCube,
    Snowflake,
    Magnet,
    Lock,
    Gear,
    Play,
    VideoCamera,
    Chest,
    Arrow,
    Hand,
    Star,
    Cross,
    Tick,
    Count
};

const char* IconName(Icon icon);
// Paints the icon over the whole painter.
void PaintIcon(Icon icon, VectorPainter& painter);

class IconAtlas {
public:
    struct Entry {
        Texture* texture = nullptr;
        glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
        int pixelSize = 0;
    };

    // An icon placed on a page.
    struct Cell {
        Icon icon;
        int size;
        glm::ivec2 origin;  // from the top left
    };

    static IconAtlas& Instance();
    // The resolution step an icon shown at pixelSize is painted at.
    static int BucketFor(int pixelSize);

    Entry Lookup(Icon icon, int pixelSize);
    // The icon as a sprite of its own texture (for world sprites), painted when first drawn;
    // size in pixels.
    std::shared_ptr<Sprite> MakeSprite(Icon icon, int pixelSize);
    size_t PageCount() const { return pages_.size(); }
    // Drops every page (tests).
    void Clear();

private:
    // A page keeps no pixels: each icon goes to the GPU as it is placed, and the page is
    // painted again from its cells only when a new GL context needs it.
    struct Page {
        std::shared_ptr<Texture> texture;
        std::shared_ptr<std::vector<Cell>> cells;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    static constexpr int kPageSize = 1024;

    std::vector<Page> pages_;
    std::map<uint32_t, Entry> entries_;
};

}  // namespace vorlin
