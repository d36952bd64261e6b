/*
 * Keeps both screen sides at one pixel or more, and restores the defaults.
 */
#include "engine/platform/Screen.h"

namespace vorlin {

void Screen::SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Screen::Reset() {
    width_ = 540;
    height_ = 960;
    dpi_ = 160.0f;
    pixelScale_ = 1.0f;
}

}  // namespace vorlin
