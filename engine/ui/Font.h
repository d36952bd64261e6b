#pragma once
// A TrueType/OpenType font rasterised by FreeType into a glyph atlas, one glyph and pixel size
// at a time as texts need them. The default font is WenQuanYi Micro Hei, which covers Chinese
// and Latin.
//
// A font file that is missing or unreadable logs one error with its path and gives a placeholder
// font that draws every character as a hollow box, so the fault shows on screen. Characters a
// real font lacks are drawn as the same box.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "engine/ui/GlyphAtlas.h"

namespace vorlin {

struct GlyphInfo {
    float advance = 0.0f;   // pixels
    glm::ivec2 bearing{0};  // left and top of the bitmap from the pen position on the baseline
    glm::ivec2 size{0};     // bitmap size in pixels (0 for spaces)
    glm::vec4 uv{0.0f};     // atlas coordinates (u0, v0, u1, v1), v0 at the bitmap's bottom
    bool missing = false;   // drawn as a box
};

struct FontMetrics {
    float ascender = 0.0f;   // pixels above the baseline
    float descender = 0.0f;  // pixels below (negative)
    float lineHeight = 0.0f;
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // Never null; a placeholder font when the file cannot be used. Loads of the same path and
    // face share one font.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    static std::shared_ptr<Font> Default();
    // Forgets shared fonts (tests).
    static void ClearCache();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    bool isPlaceholder() const { return face_ == nullptr; }
    const std::string& familyName() const { return family_; }

    // The glyph of a character at a pixel size, rasterised into the atlas on first use. Its
    // atlas coordinates hold until the atlas is cleared (its generation changes).
    GlyphInfo Glyph(char32_t codepoint, int pixelSize);
    FontMetrics Metrics(int pixelSize);
    bool HasGlyph(char32_t codepoint) const;

    GlyphAtlas& atlas() { return atlas_; }

private:
    Font() = default;
    bool SetSize(int pixelSize);
    GlyphInfo Rasterise(char32_t codepoint, int pixelSize);
    GlyphInfo MakeBox(int pixelSize);
    bool Store(GlyphInfo& g, const uint8_t* bitmap, int pitch);

    std::string path_;
    std::string family_;
    void* face_ = nullptr;  // FT_Face
    int currentSize_ = 0;
    GlyphAtlas atlas_;
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
    std::unordered_set<char32_t> reportedMissing_;
};

}  // namespace vorlin
