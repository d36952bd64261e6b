/*
 * Packs glyph bitmaps left to right on shelves of a square image with one byte per pixel. Allocate
 * hands out a place, Write copies coverage there and widens the dirty row range, and Clear and
 * Grow drop all glyphs at once and raise the generation.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace vorlin {

namespace {
uint64_t g_nextAtlasId = 1;
}

// size_ is declared first, so it is clamped against the parameter, not the still unset maxSize_.
GlyphAtlas::GlyphAtlas(int maxSize, int startSize)
    : size_(std::clamp(startSize, 1, std::max(maxSize, 1))),
      maxSize_(std::max(maxSize, 1)),
      pixels_(size_t(size_) * size_t(size_), 0),
      id_(g_nextAtlasId++) {
    dirtyMax_ = size_;  // the first upload sends everything
}

bool GlyphAtlas::Allocate(int w, int h, glm::ivec2& origin) {
    const int gw = w + 1, gh = h + 1;
    if (gw > size_ || gh > size_) return false;
    // A 20 x 30 glyph takes 21 x 31 here; a new shelf starts below the tallest glyph of the last
    // one.
    if (cursorX_ + gw > size_) {
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
        cursorX_ = 0;
    }
    if (shelfY_ + gh > size_) return false;
    origin = {cursorX_, shelfY_};
    cursorX_ += gw;
    shelfHeight_ = std::max(shelfHeight_, gh);
    return true;
}

void GlyphAtlas::Write(glm::ivec2 origin, int w, int h, const uint8_t* src, int pitch) {
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels_[size_t(origin.y + y) * size_t(size_) + size_t(origin.x)],
                    src + ptrdiff_t(y) * pitch, size_t(w));
    // Writes to rows 10-20 and then 40-50 leave 10-50 dirty.
    if (dirtyMin_ == dirtyMax_) {
        dirtyMin_ = origin.y;
        dirtyMax_ = origin.y + h;
    } else {
        dirtyMin_ = std::min(dirtyMin_, origin.y);
        dirtyMax_ = std::max(dirtyMax_, origin.y + h);
    }
    ++contentVersion_;
}

bool GlyphAtlas::Grow() {
    if (size_ >= maxSize_) return false;
    // Set before Clear(), which marks size_ rows dirty.
    size_ = std::min(size_ * 2, maxSize_);
    pixels_.assign(size_t(size_) * size_t(size_), 0);
    pixels_.shrink_to_fit();
    Clear();
    return true;
}

void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
    shelfY_ = shelfHeight_ = cursorX_ = 0;
    dirtyMin_ = 0;
    dirtyMax_ = size_;
    ++generation_;
    ++contentVersion_;
}

}  // namespace vorlin
