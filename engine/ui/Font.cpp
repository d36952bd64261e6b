/*
 * Loads fonts through FreeType and turns characters into glyph images packed in an atlas. Fonts
 * are shared by path and face index, and each keeps its own metrics and glyph caches. A glyph
 * request goes from the cache to rasterising and then to storing the bitmap, which may empty the
 * cache to make room. Where a font, size or glyph is unavailable, a drawn box or estimated metrics
 * take its place, so text can still be laid out.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace vorlin {

namespace {
FT_Library Library() {
    // Initialised once. A failure is kept as null, so it is logged once and every later load fails
    // as well.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not start; texts are drawn as boxes");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& Cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    return cache;
}

uint64_t Key(char32_t cp, int px) {
    // The size takes the low 16 bits and the character the bits above: U+0041 at 24 px gives
    // 0x410018. Glyph limits sizes to 512, so they fit.
    return (uint64_t(cp) << 16) | uint64_t(px & 0xFFFF);
}
constexpr int kMaxMissingReports = 16;
}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    auto& cache = Cache();
    if (auto it = cache.find({path, faceIndex}); it != cache.end()) return it->second;
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    FT_Face face = nullptr;
    FT_Library lib = Library();
    const FT_Error err =
        lib ? FT_New_Face(lib, path.c_str(), faceIndex, &face) : FT_Err_Invalid_Library_Handle;
    if (err != 0 || !face) {
        Log::Error("Font \"{}\" (face {}) could not be loaded (FreeType error {}); texts are drawn as boxes",
                   path, faceIndex, int(err));
        font->family_ = "placeholder";
    } else {
        font->face_ = face;
        font->family_ = face->family_name ? face->family_name : "";
    }
    // Failed loads are cached too, so a missing file is tried and logged once until the cache is
    // cleared.
    cache[{path, faceIndex}] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    return Load(kDefaultPath, 0);
}

void Font::ClearCache() {
    // Fonts still held elsewhere stay alive, and loading the same path afterwards creates a
    // separate Font.
    Cache().clear();
}

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

bool Font::SetSize(int px) {
    if (!face_) return false;
    // A face has one active size, shared by metrics and glyphs, so both go through here before
    // reading from it.
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, FT_UInt(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

bool Font::HasGlyph(char32_t cp) const {
    return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), FT_ULong(cp)) != 0;
}

FontMetrics Font::Metrics(int px) {
    px = std::max(px, 1);
    if (auto it = metrics_.find(px); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (SetSize(px)) {
        // FreeType gives these in 1/64 pixel: 1216 means 19 pixels.
        const FT_Size_Metrics& sm = static_cast<FT_Face>(face_)->size->metrics;
        m.ascender = float(sm.ascender) / 64.0f;
        m.descender = float(sm.descender) / 64.0f;
        m.lineHeight = float(sm.height) / 64.0f;
    } else {
        // Estimates for use without a face: 20 px gives 16 up, -4 down and a line height of 24.
        m.ascender = std::round(px * 0.8f);
        m.descender = -std::round(px * 0.2f);
        m.lineHeight = float(px) * 1.2f;
    }
    metrics_[px] = m;
    return m;
}

GlyphInfo Font::Glyph(char32_t cp, int px) {
    // A request for 600 px gets the 512 px glyph, with that glyph's size and advance.
    px = std::clamp(px, 1, 512);
    const uint64_t key = Key(cp, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Storing may clear the glyph cache, so the new entry is added only after this returns.
    GlyphInfo g = Rasterise(cp, px);
    glyphs_[key] = g;
    return g;
}

bool Font::Store(GlyphInfo& g, const uint8_t* bitmap, int pitch) {
    // An empty glyph such as a space needs no room in the atlas and counts as stored.
    if (g.size.x <= 0 || g.size.y <= 0) return true;
    glm::ivec2 origin;
    if (!atlas_.Allocate(g.size.x, g.size.y, origin)) {
        // Full: start over in a larger atlas, or the same one at its largest; texts see the new
        // generation and ask again.
        glyphs_.clear();
        // The cached glyphs had to go first, as their coordinates were fractions of the old atlas
        // size. Growth repeats until the glyph fits or the atlas can grow no more.
        bool placed = false;
        while (!placed && atlas_.Grow()) placed = atlas_.Allocate(g.size.x, g.size.y, origin);
        if (!placed) {
            atlas_.Clear();
            // Fails only if the glyph does not fit even in the emptied atlas.
            if (!atlas_.Allocate(g.size.x, g.size.y, origin)) return false;
        }
    }
    atlas_.Write(origin, g.size.x, g.size.y, bitmap, pitch);
    // Read after allocation, which may have changed the size. The order is left, bottom, right,
    // top: a 32x64 glyph at (64, 128) in a 512 atlas gives 0.125, 0.375, 0.1875, 0.25.
    const float s = float(atlas_.size());
    g.uv = {float(origin.x) / s, float(origin.y + g.size.y) / s, float(origin.x + g.size.x) / s,
            float(origin.y) / s};
    return true;
}

GlyphInfo Font::MakeBox(int px) {
    GlyphInfo g;
    g.missing = true;
    // At 28 px the box is 15 wide and 20 high, with a 2 px border and 2 px on each side, so it
    // advances by 19. The minimums keep tiny sizes drawable.
    const int w = std::max(3, int(std::lround(px * 0.55f)));
    const int h = std::max(4, int(std::lround(px * 0.72f)));
    const int t = std::max(1, px / 14);
    const int side = std::max(1, int(std::lround(px * 0.08f)));
    g.size = {w, h};
    g.bearing = {side, h};
    g.advance = float(w + 2 * side);
    std::vector<uint8_t> bits(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < t || y < t || x >= w - t || y >= h - t) bits[size_t(y) * size_t(w) + size_t(x)] = 255;
    // Without room in the atlas the box is not drawn, but its advance stays, so the text keeps its
    // spacing.
    if (!Store(g, bits.data(), w)) g.size = {0, 0};
    return g;
}

GlyphInfo Font::Rasterise(char32_t cp, int px) {
    if (cp == U'\n' || cp == U'\r') return {};
    if (!SetSize(px)) {
        if (cp == U' ') return GlyphInfo{float(px) * 0.3f, {0, 0}, {0, 0}, {}, false};
        return MakeBox(px);
    }
    FT_Face face = static_cast<FT_Face>(face_);
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    if (index == 0) {
        // Each character is reported once per font, up to 16 different ones. Repeats fail the
        // insert.
        if (reportedMissing_.size() < kMaxMissingReports && reportedMissing_.insert(cp).second)
            Log::Warning("Font \"{}\" has no glyph for U+{:04X}; drawn as a box", path_, uint32_t(cp));
        return MakeBox(px);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return MakeBox(px);
    // The slot belongs to the face and is overwritten by the next load, so its bitmap is stored
    // before returning.
    const FT_GlyphSlot slot = face->glyph;
    GlyphInfo g;
    g.advance = float(slot->advance.x) / 64.0f;
    g.bearing = {slot->bitmap_left, slot->bitmap_top};
    g.size = {int(slot->bitmap.width), int(slot->bitmap.rows)};
    // The atlas takes one byte per pixel. Other formats get size 0, which Store skips, leaving
    // only the advance.
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) g.size = {0, 0};
    if (!Store(g, slot->bitmap.buffer, slot->bitmap.pitch)) g.size = {0, 0};
    return g;
}

}  // namespace vorlin
