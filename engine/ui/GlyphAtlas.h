#pragma once
// One channel of glyph coverage, packed in shelves. Filled on the CPU as texts need glyphs; the
// renderer uploads the rows that changed. It starts small and, when full, doubles up to its
// largest size, then is cleared; either way its generation grows, so texts lay themselves out
// again with fresh glyphs.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int maxSize = 2048, int startSize = 512);

    int size() const { return size_; }
    const uint8_t* pixels() const { return pixels_.data(); }
    uint64_t generation() const { return generation_; }
    // Unique among all atlases ever made (GPU copies are keyed by it).
    uint64_t id() const { return id_; }

    // Reserves a w x h area with a one-pixel gap; false when full.
    bool Allocate(int w, int h, glm::ivec2& origin);
    // Writes coverage rows (pitch bytes apart) into an allocated area.
    void Write(glm::ivec2 origin, int w, int h, const uint8_t* src, int pitch);
    void Clear();
    // Clears into an atlas twice as large; false (nothing changed) at the largest size.
    bool Grow();

    // Rows changed since the last upload: [dirtyMin, dirtyMax), empty when equal.
    int dirtyMin() const { return dirtyMin_; }
    int dirtyMax() const { return dirtyMax_; }
    void MarkUploaded() { dirtyMin_ = dirtyMax_ = 0; }
    // Grows every time anything is written (uploaders compare it).
    uint64_t contentVersion() const { return contentVersion_; }

private:
    int size_;
    int maxSize_;
    std::vector<uint8_t> pixels_;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int cursorX_ = 0;
    int dirtyMin_ = 0;
    int dirtyMax_ = 0;
    uint64_t generation_ = 1;
    uint64_t contentVersion_ = 1;
    uint64_t id_;
};

}  // namespace vorlin
