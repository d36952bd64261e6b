/*
 * Draws the UI's icons from vector shapes and keeps the results in shared texture pages. The
 * painters work in one 100-unit square with y pointing down, whatever the pixel size, and lay
 * shadow, outline, body and highlights over each other in call order. IconAtlas::Lookup rounds the
 * wanted size up to a bucket, paints a missing icon once and packs it on the last page; the page's
 * cell list lets its texture be painted again from scratch. MakeSprite bypasses the pages and
 * gives an icon a texture of its own.
 */
#include "engine/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/VectorPainter.h"

namespace vorlin {

namespace {

using glm::vec2;
// 0xFFE873 gives the bytes 255, 232 and 115; opacity comes separately.
Color Hex(uint32_t rgb, float a = 1.0f) {
    return Color::FromBytes(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)).WithAlpha(a);
}

const Color kRim = Color(0.08f, 0.1f, 0.2f, 0.45f);  // pictogram rim
// The last two numbers of a linear paint are the heights, in icon units, where its first and
// second colour lie.
const Paint kWhite = Paint::Linear(Hex(0xFFFFFF), Hex(0xE4EAF4), 10, 90);

// A glossy highlight: the top-left part of a shape, lightened.
void Gloss(VectorPainter& p, const Sdf& shape, vec2 center, float radius, float alpha = 0.45f) {
    // The intersection keeps the light inside the shape, so the circle may reach past its edge.
    p.Fill(sdf::Intersect(shape, sdf::Circle(center, radius)), Paint::Solid(Color(1, 1, 1, alpha)));
}

void Coin(VectorPainter& p) {
    p.FillSoft(sdf::Circle({50, 55}, 42), Color(0, 0, 0, 0.25f), 6);
    // The ramp below runs from 8 to 92, the circle's own top and bottom (50 - 42 and 50 + 42).
    const Sdf rim = sdf::Circle({50, 50}, 42);
    p.FillOutlined(rim, Paint::Linear(Hex(0xFFE873), Hex(0xF29A0E), 8, 92), Hex(0xA85A00), 4);
    const Sdf face = sdf::Circle({50, 50}, 31);
    // Radius 33.5 under a face of radius 31 leaves a dark ring 2.5 wide between rim and face.
    p.Fill(sdf::Grow(face, 2.5f), Paint::Solid(Hex(0xD98200)));
    // Darker at the top, opposite to the rim's ramp, which makes the face look sunk.
    p.Fill(face, Paint::Linear(Hex(0xF6A91C), Hex(0xFFE060), 20, 80));
    p.Fill(sdf::Star({50, 52}, 18, 8, 5, 1.5f), Paint::Linear(Hex(0xFFF6B8), Hex(0xFFD23A), 34, 70));
    Gloss(p, rim, {28, 24}, 30, 0.35f);
}

void Key(VectorPainter& p) {
    const Sdf head = sdf::Subtract(sdf::Circle({30, 38}, 21), sdf::Circle({30, 38}, 8.5f));
    // Starts at x 44, inside the head (which ends at 51) but clear of its hole (which ends at
    // 38.5); further left, the union would fill the hole.
    const Sdf shaft = sdf::Box({44, 32}, {90, 44}, 4);
    // The teeth begin at y 40, 4 units inside the shaft, so no gap opens where they join. The key
    // is built lying flat and turned as one piece.
    const Sdf teeth = sdf::Union(sdf::Box({64, 40}, {73, 60}, 2.5f), sdf::Box({79, 40}, {88, 55}, 2.5f));
    const Sdf key = sdf::Rotate(sdf::Union({head, shaft, teeth}), {50, 50}, 30);
    p.FillSoft(sdf::Grow(sdf::Rotate(sdf::Union({head, shaft, teeth}), {50, 54}, 30), 1),
               Color(0, 0, 0, 0.22f), 5);
    p.FillOutlined(key, Paint::Linear(Hex(0xFFE46B), Hex(0xF0A011), 10, 90), Hex(0x9A5A00), 4);
    Gloss(p, key, {22, 18}, 26, 0.4f);
}

void IceCube(VectorPainter& p) {
    // The three faces share the corner (50, 48) and the edges that meet there; move a shared point
    // in all of them.
    const Sdf top = sdf::Polygon({{50, 10}, {88, 29}, {50, 48}, {12, 29}}, 1.5f);
    const Sdf left = sdf::Polygon({{12, 29}, {50, 48}, {50, 90}, {12, 71}}, 1.5f);
    const Sdf right = sdf::Polygon({{50, 48}, {88, 29}, {88, 71}, {50, 90}}, 1.5f);
    const Sdf cube = sdf::Union({top, left, right});
    p.FillSoft(sdf::Grow(cube, 1), Color(0.1f, 0.3f, 0.5f, 0.25f), 6);
    // Grown from the whole cube and painted before the faces, so the outline surrounds the cube as
    // one body.
    p.Fill(sdf::Grow(cube, 4), Paint::Solid(Hex(0x2B7EC1)));
    p.Fill(left, Paint::Linear(Hex(0xA8ECFF), Hex(0x7FD4F5), 30, 90));
    p.Fill(right, Paint::Linear(Hex(0x6CCBF2), Hex(0x44AEE6), 30, 90));
    p.Fill(top, Paint::Linear(Hex(0xF4FDFF), Hex(0xCFF4FF), 10, 48));
    p.Fill(sdf::Capsule({21, 42}, {21, 62}, 3), Paint::Solid(Color(1, 1, 1, 0.8f)));
    p.Fill(sdf::Capsule({30, 47}, {30, 55}, 2.5f), Paint::Solid(Color(1, 1, 1, 0.6f)));
    p.Fill(sdf::Capsule({40, 24}, {58, 18}, 2.2f), Paint::Solid(Color(1, 1, 1, 0.9f)));
}

// Six arms 60 degrees apart, the first pointing up (-90 degrees with y down). Each carries two
// pairs of twigs, 19 and about 29.6 units from the centre, that lean 45 degrees outward; the outer
// pair is shorter. With the hub this makes 31 parts.
Sdf SnowflakeShape() {
    std::vector<Sdf> parts;
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(float(i) * 60.0f - 90.0f);
        const vec2 d(std::cos(a), std::sin(a));
        const vec2 c(50, 50);
        parts.push_back(sdf::Capsule(c, c + d * 38.0f, 4.2f));
        for (float along : {0.5f, 0.78f}) {
            const vec2 base = c + d * (38.0f * along);
            const float len = along < 0.6f ? 12.0f : 8.0f;
            for (float side : {-1.0f, 1.0f}) {
                const float b = a + side * glm::radians(45.0f);
                parts.push_back(sdf::Capsule(base, base + vec2(std::cos(b), std::sin(b)) * len, 3.2f));
            }
        }
    }
    parts.push_back(sdf::Circle({50, 50}, 9));
    return sdf::Union(std::move(parts));
}

void Snowflake(VectorPainter& p) {
    const Sdf flake = SnowflakeShape();
    p.FillSoft(sdf::Grow(flake, 3), Color(0.2f, 0.5f, 0.9f, 0.3f), 6);
    p.FillOutlined(flake, Paint::Linear(Hex(0xFFFFFF), Hex(0xC6ECFF), 12, 88), Hex(0x2F86D6), 3.5f);
}

// The arch is the upper half of a ring with radii 15 and 36, so its ends span x 14-35 and 65-86,
// exactly the widths of the legs. Change the radii and the legs together.
void Magnet(VectorPainter& p) {
    const vec2 c(50, 46);
    const Sdf arch =
        sdf::Intersect(sdf::Subtract(sdf::Circle(c, 36), sdf::Circle(c, 15)), sdf::Box({0, 0}, {100, 46}));
    // Starts at y 45, one unit above the cut of the arch, so that no seam shows.
    const Sdf legs = sdf::Union(sdf::Box({14, 45}, {35, 88}, 3), sdf::Box({65, 45}, {86, 88}, 3));
    const Sdf body = sdf::Union(arch, legs);
    p.FillSoft(sdf::Grow(body, 1), Color(0, 0, 0, 0.25f), 5);
    p.Fill(sdf::Grow(body, 4), Paint::Solid(Hex(0x7E1010)));
    p.Fill(body, Paint::Linear(Hex(0xFF6B5E), Hex(0xD91E2A), 10, 80));
    const Sdf tips = sdf::Union(sdf::Box({14, 70}, {35, 88}, 3), sdf::Box({65, 70}, {86, 88}, 3));
    p.Fill(tips, Paint::Linear(Hex(0xFFFFFF), Hex(0xB9C6D3), 70, 88));
    // A dark line across the legs, covering the edge at y 70 where the red meets the metal tips.
    p.Fill(sdf::Intersect(legs, sdf::Box({0, 68.5f}, {100, 71})), Paint::Solid(Hex(0x7E1010, 0.6f)));
    Gloss(p, arch, {30, 16}, 24, 0.35f);
    p.Fill(sdf::Capsule({20, 50}, {20, 64}, 2.2f), Paint::Solid(Color(1, 1, 1, 0.5f)));
}

void Lock(VectorPainter& p) {
    const vec2 c(50, 44);
    // The straight pieces continue the half ring: radii 14.5 and 25 around x 50 give x 25-35.5 and
    // 64.5-75. They run down to y 56, and the body, painted later from y 44, hides their ends.
    const Sdf shackle = sdf::Union(
        sdf::Intersect(sdf::Subtract(sdf::Circle(c, 25), sdf::Circle(c, 14.5f)), sdf::Box({0, 0}, {100, 44})),
        sdf::Union(sdf::Box({25, 43}, {35.5f, 56}), sdf::Box({64.5f, 43}, {75, 56})));
    p.FillOutlined(shackle, Paint::Linear(Hex(0xF2F5F8), Hex(0xA9B6C4), 18, 56), Hex(0x4A5564), 3.5f);
    const Sdf body = sdf::Box({18, 44}, {82, 90}, 11);
    p.FillSoft(sdf::Box({18, 48}, {82, 94}, 11), Color(0, 0, 0, 0.25f), 5);
    p.FillOutlined(body, Paint::Linear(Hex(0xFFD85A), Hex(0xF09A12), 44, 90), Hex(0x9A5A00), 4);
    p.Fill(sdf::Union(sdf::Circle({50, 62}, 7), sdf::Polygon({{46, 64}, {54, 64}, {56, 79}, {44, 79}}, 1.5f)),
           Paint::Solid(Hex(0x7A4300)));
    // The circle's centre lies above the body, so just its lower part shows as a sheen along the
    // top edge.
    Gloss(p, body, {26, 40}, 22, 0.35f);
}

// One tooth at the top, repeated every 45 degrees. It reaches down to y 30 while the disc begins
// at y 19, so the teeth are well rooted. The hole is cut after the union, through everything.
void Gear(VectorPainter& p) {
    std::vector<Sdf> parts{sdf::Circle({50, 50}, 31)};
    for (int i = 0; i < 8; ++i)
        parts.push_back(sdf::Rotate(sdf::Box({42, 8}, {58, 30}, 4), {50, 50}, float(i) * 45.0f));
    const Sdf gear = sdf::Subtract(sdf::Union(std::move(parts)), sdf::Circle({50, 50}, 12));
    p.FillSoft(sdf::Grow(gear, 1), Color(0, 0, 0, 0.25f), 5);
    p.FillOutlined(gear, Paint::Linear(Hex(0xDCE4EE), Hex(0x8C9BB0), 8, 92), Hex(0x3C4758), 4);
    p.Fill(sdf::Subtract(sdf::Circle({50, 50}, 20), sdf::Circle({50, 50}, 12)),
           Paint::Solid(Color(0, 0, 0, 0.12f)));
}

// The common look of the plain white symbols: soft shadow, white ramp, thin translucent rim. A
// change here alters all of them.
void PictogramShape(VectorPainter& p, const Sdf& shape) {
    p.FillSoft(sdf::Grow(shape, 3), Color(0, 0, 0, 0.18f), 5);
    p.FillOutlined(shape, kWhite, kRim, 3.5f);
}

void Play(VectorPainter& p) {
    PictogramShape(p, sdf::Polygon({{32, 20}, {32, 80}, {82, 50}}, 6));
}

void VideoCamera(VectorPainter& p) {
    const Sdf body = sdf::Box({10, 28}, {66, 74}, 11);
    // The tip at x 62 lies inside the body, which ends at 66, so the two merge under one outline.
    const Sdf lens = sdf::Polygon({{62, 51}, {90, 32}, {90, 70}}, 4);
    PictogramShape(p, sdf::Union(body, lens));
    p.Fill(sdf::Circle({25, 40}, 5.5f), Paint::Solid(Hex(0xFF4A4A)));
}

void Chest(VectorPainter& p) {
    // The second box squares off the lower corners that the rounding of 18 would otherwise cut
    // away.
    const Sdf lid = sdf::Union(sdf::Box({12, 18}, {88, 54}, 18), sdf::Box({12, 36}, {88, 50}));
    const Sdf base = sdf::Box({12, 48}, {88, 88}, 6);
    const Sdf chest = sdf::Union(lid, base);
    p.FillSoft(sdf::Box({12, 52}, {88, 94}, 8), Color(0, 0, 0, 0.3f), 5);
    p.Fill(sdf::Grow(chest, 4), Paint::Solid(Hex(0x4E2508)));
    p.Fill(base, Paint::Linear(Hex(0xB8672E), Hex(0x7E3E14), 48, 88));
    p.Fill(lid, Paint::Linear(Hex(0xD88443), Hex(0xA4551F), 18, 50));
    // One ramp over the full height of the chest, shared by bands, rim and lock plate, so the gold
    // is shaded alike wherever pieces meet.
    const Paint gold = Paint::Linear(Hex(0xFFE36B), Hex(0xE89410), 18, 88);
    // The bands are full-height strips cut to the chest's outline, so they follow the curve of the
    // lid.
    p.Fill(sdf::Intersect(chest, sdf::Union(sdf::Box({22, 0}, {31, 100}), sdf::Box({69, 0}, {78, 100}))),
           gold);
    // Covers the joint between lid and base, which overlap between y 48 and 50.
    p.Fill(sdf::Box({10, 47}, {90, 54}, 2), gold);
    p.Fill(sdf::Grow(sdf::Box({41, 42}, {59, 66}, 4), 2), Paint::Solid(Hex(0x7A4300)));
    p.Fill(sdf::Box({41, 42}, {59, 66}, 4), gold);
    p.Fill(sdf::Union(sdf::Circle({50, 51}, 3.5f), sdf::Box({48.5f, 51}, {51.5f, 60}, 1)),
           Paint::Solid(Hex(0x6A3600)));
    p.Fill(sdf::Capsule({24, 28}, {40, 24}, 2.5f), Paint::Solid(Color(1, 1, 1, 0.35f)));
}

void Arrow(VectorPainter& p) {
    PictogramShape(p,
                   sdf::Polygon({{12, 39}, {52, 39}, {52, 18}, {88, 50}, {52, 82}, {52, 61}, {12, 61}}, 4));
}

void Hand(VectorPainter& p) {
    // A pointing hand: the index finger up, the other fingers folded, the thumb across them.
    const Sdf finger = sdf::Capsule({40, 13}, {40, 52}, 9.5f);
    const Sdf fist = sdf::Box({28, 44}, {80, 86}, 16);
    const Sdf knuckles =
        sdf::Union({sdf::Circle({56, 50}, 9), sdf::Circle({67, 52}, 8.5f), sdf::Circle({76, 57}, 7.5f)});
    const Sdf hand = sdf::Union({finger, fist, knuckles});
    const Sdf cuff = sdf::Box({32, 82}, {76, 96}, 5);
    p.FillSoft(sdf::Grow(sdf::Union(hand, cuff), 2), Color(0, 0, 0, 0.22f), 5);
    // The cuff goes first: the fist reaches down to y 86, over the cuff's top at 82, and must
    // cover it.
    p.FillOutlined(cuff, Paint::Linear(Hex(0x7FD3FF), Hex(0x3C9BE8), 82, 96), Hex(0x23263A, 0.9f), 4);
    p.FillOutlined(hand, kWhite, Hex(0x23263A, 0.9f), 4);
    // Folds between the fingers and the thumb over them.
    p.Fill(sdf::Capsule({61, 56}, {61, 62}, 1.5f), Paint::Solid(Hex(0x23263A, 0.45f)));
    p.Fill(sdf::Capsule({71, 60}, {71, 65}, 1.5f), Paint::Solid(Hex(0x23263A, 0.45f)));
    // Has an outline of its own and comes after the hand, or it would melt into the white fist.
    p.FillOutlined(sdf::Capsule({30, 62}, {52, 72}, 7.5f), kWhite, Hex(0x23263A, 0.9f), 3);
    p.Fill(sdf::Capsule({34, 24}, {34, 36}, 2.2f), Paint::Solid(Color(1, 1, 1, 0.9f)));
}

void Star(VectorPainter& p) {
    const Sdf star = sdf::Star({50, 53}, 44, 20, 5, 4);
    // The same star 4 units lower.
    p.FillSoft(sdf::Star({50, 57}, 44, 20, 5, 4), Color(0, 0, 0, 0.25f), 5);
    p.FillOutlined(star, Paint::Linear(Hex(0xFFF07A), Hex(0xFFA81A), 10, 92), Hex(0xB35A00), 4);
    Gloss(p, star, {34, 28}, 22, 0.4f);
}

void Cross(VectorPainter& p) {
    PictogramShape(
        p, sdf::Union(sdf::Capsule({27, 27}, {73, 73}, 9.5f), sdf::Capsule({73, 27}, {27, 73}, 9.5f)));
}

// Both strokes end at (41, 73), which gives the corner a round joint.
void Tick(VectorPainter& p) {
    PictogramShape(
        p, sdf::Union(sdf::Capsule({20, 52}, {41, 73}, 9.5f), sdf::Capsule({41, 73}, {81, 29}, 9.5f)));
}

// Rebuilds the pixels of a page from its cell list alone. The buffer starts fully transparent, so
// the gaps between cells stay clear. Each cell must lie inside the page, as the row copies have no
// bounds check.
std::vector<uint8_t> PaintPage(const std::vector<IconAtlas::Cell>& cells, int pageSize) {
    std::vector<uint8_t> page(size_t(pageSize) * size_t(pageSize) * 4, 0);
    for (const IconAtlas::Cell& c : cells) {
        VectorPainter painter(c.size);
        PaintIcon(c.icon, painter);
        const std::vector<uint8_t> rgba = painter.ToRgba8();
        const size_t row = size_t(c.size) * 4;
        for (int y = 0; y < c.size; ++y)
            std::memcpy(&page[(size_t(c.origin.y + y) * size_t(pageSize) + size_t(c.origin.x)) * 4],
                        &rgba[size_t(y) * row], row);
    }
    return page;
}

}  // namespace

const char* IconName(Icon icon) {
    // Indexed by the enum's value, so the names must stay in the order of Icon. Count and values
    // outside the range give "?".
    static const char* names[] = {"Coin",  "Key",  "IceCube", "Snowflake",   "Magnet",
                                  "Lock",  "Gear", "Play",    "VideoCamera", "Chest",
                                  "Arrow", "Hand", "Star",    "Cross",       "Tick"};
    const int i = int(icon);
    return i >= 0 && i < int(Icon::Count) ? names[i] : "?";
}

// A new icon needs a case here as well as a name above; Count paints nothing.
void PaintIcon(Icon icon, VectorPainter& p) {
    switch (icon) {
        case Icon::Coin:
            return Coin(p);
        case Icon::Key:
            return Key(p);
        case Icon::IceCube:
            return IceCube(p);
        case Icon::Snowflake:
            return Snowflake(p);
        case Icon::Magnet:
            return Magnet(p);
        case Icon::Lock:
            return Lock(p);
        case Icon::Gear:
            return Gear(p);
        case Icon::Play:
            return Play(p);
        case Icon::VideoCamera:
            return VideoCamera(p);
        case Icon::Chest:
            return Chest(p);
        case Icon::Arrow:
            return Arrow(p);
        case Icon::Hand:
            return Hand(p);
        case Icon::Star:
            return Star(p);
        case Icon::Cross:
            return Cross(p);
        case Icon::Tick:
            return Tick(p);
        case Icon::Count:
            break;
    }
}

IconAtlas& IconAtlas::Instance() {
    static IconAtlas atlas;
    return atlas;
}

// Rounds up to a step, so icons are scaled down rather than up: 50 gives 64. Sizes of 24 or less,
// even zero or negative, give 24, and those above 512 give 512.
int IconAtlas::BucketFor(int px) {
    static constexpr int kSteps[] = {24, 32, 48, 64, 96, 128, 192, 256, 384, 512};
    for (int s : kSteps)
        if (px <= s) return s;
    return 512;
}

IconAtlas::Entry IconAtlas::Lookup(Icon icon, int pixelSize) {
    const int bucket = BucketFor(pixelSize);
    // A bucket is at most 512 and fits the low 16 bits; icon value 3 at bucket 64 gives 196672.
    const uint32_t key = (uint32_t(icon) << 16) | uint32_t(bucket);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;

    VectorPainter painter(bucket);
    PaintIcon(icon, painter);
    const std::vector<uint8_t> rgba = painter.ToRgba8();

    // One clear pixel on each side keeps filtered sampling from picking up a neighbour.
    const int cell = bucket + 2;
    Page* page = nullptr;
    glm::ivec2 origin(0);
    // The first attempt tries the last page, the second opens a new one. Earlier pages are not
    // searched again. A page must hold a cell of 514 pixels, the largest bucket plus its border,
    // or page would still be null after the loop.
    for (int attempt = 0; attempt < 2 && !page; ++attempt) {
        if (attempt == 1 || pages_.empty()) {
            Page fresh;
            fresh.cells = std::make_shared<std::vector<Cell>>();
            // The callback shares the cell list with the page, so it also paints icons added after
            // the texture was made.
            fresh.texture = Texture::Blocks(
                kPageSize, kPageSize, [cells = fresh.cells] { return PaintPage(*cells, kPageSize); },
                "ui icons");
            pages_.push_back(std::move(fresh));
        }
        Page& pg = pages_.back();
        if (pg.cursorX + cell > kPageSize) {
            pg.shelfY += pg.shelfHeight;
            pg.shelfHeight = pg.cursorX = 0;
        }
        if (pg.shelfY + cell <= kPageSize) {
            origin = {pg.cursorX + 1, pg.shelfY + 1};
            pg.cursorX += cell;
            pg.shelfHeight = std::max(pg.shelfHeight, cell);
            page = &pg;
        }
    }
    // Only the new icon's cell is sent to the GPU at the next draw.
    page->cells->push_back({icon, bucket, origin});
    page->texture->WriteRegion(origin.x, origin.y, bucket, bucket, rgba);

    // Sprite rectangles count from the bottom left.
    const auto sprite = Sprite::Create(
        page->texture,
        Rect(float(origin.x), float(kPageSize - origin.y - bucket), float(bucket), float(bucket)));
    // Holds a plain pointer to a texture that the page owns; the sprite served to work out the
    // coordinates.
    Entry e{page->texture.get(), sprite->uvRect(), bucket};
    entries_[key] = e;
    return e;
}

// Paints at the exact size asked for, at least 1, and makes a new texture at each call, so callers
// should keep the result.
std::shared_ptr<Sprite> IconAtlas::MakeSprite(Icon icon, int pixelSize) {
    const int size = std::max(pixelSize, 1);
    // Captures by value, because the texture may run it after this function has returned.
    auto paint = [icon, size] {
        VectorPainter painter(size);
        PaintIcon(icon, painter);
        // World sprites blend straight alpha.
        std::vector<uint8_t> rgba = painter.ToRgba8();
        // Divides the alpha back out of the colours: 64 at alpha 128 becomes 127. Alpha 0 would
        // divide by zero and 255 changes nothing, so both are skipped. The cap catches a channel
        // rounded above its alpha, as 129 at alpha 128 would give 256.
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (const int a = rgba[i + 3]; a > 0 && a < 255)
                for (int c = 0; c < 3; ++c)
                    rgba[i + size_t(c)] = uint8_t(std::min(255, rgba[i + size_t(c)] * 255 / a));
        return rgba;
    };
    auto sprite = Sprite::Create(Texture::Painted(size, size, paint, IconName(icon)));
    sprite->name = IconName(icon);
    return sprite;
}

// Entries point into the pages' textures, so both go together. An Entry obtained earlier may
// dangle afterwards and has to be looked up again.
void IconAtlas::Clear() {
    pages_.clear();
    entries_.clear();
}

}  // namespace vorlin
