#pragma once
// Size and density of the screen the game draws to, in physical pixels. The window keeps it
// current; headless runs set it from --screen (540 x 960 by default).
namespace vorlin {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Dots per inch of the display; 160 when the platform cannot tell.
    static float dpi() { return dpi_; }
    // Physical pixels per window point (2 on a high-density display).
    static float pixelScale() { return pixelScale_; }
    static float aspect() { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }

    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : 160.0f; }
    static void SetPixelScale(float scale) { pixelScale_ = scale > 0.0f ? scale : 1.0f; }
    static void Reset();

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = 160.0f;
    static inline float pixelScale_ = 1.0f;
};

}  // namespace vorlin
