#pragma once
// A short clip recorded as a scene and its motion rather than as pixels: flat shapes that stay,
// strokes that appear as a pen moves along them, and markers (a disc, a pointing hand) that
// follow key-framed paths. The player renders any moment of it into a texture, so a clip of a
// few seconds weighs a few hundred bytes and looks the same at every size.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

struct VideoKey {
    float time = 0.0f;
    glm::vec2 position{0.0f};
};

// A position over time: held before the first key and after the last, linear in between.
struct VideoPath {
    std::vector<VideoKey> keys;
    glm::vec2 At(float time) const;
    bool empty() const { return keys.empty(); }
};

struct VideoRect {
    glm::vec2 min{0.0f}, max{0.0f};
    Color color = Color::White();
};

// A thick line that follows its pen: at time t it runs from the pen's first key to At(t).
struct VideoStroke {
    VideoPath pen;
    float width = 0.5f;
    Color color = Color::White();
    float visibleFrom = 0.0f;  // drawn from this time on
};

// Disc: radius `size`. Hand: `size` high, fingertip on the path. Bar: a rounded bar `size` long
// each side of the path, a fifth of that thick.
enum class VideoMarkerShape { Disc, Hand, Bar };

struct VideoMarker {
    VideoPath path;
    VideoMarkerShape shape = VideoMarkerShape::Disc;
    float size = 1.0f;
    Color color = Color::White();
    float visibleFrom = 0.0f, visibleTo = 1e9f;
};

struct VideoClip {
    std::string name;
    int width = 256, height = 256;  // pixels
    float frameRate = 30.0f;
    float length = 0.0f;  // seconds
    Color background = Color(0.8f, 0.9f, 1.0f, 1.0f);
    // The part of the clip's plane that fills the picture (y up).
    glm::vec2 viewMin{0.0f}, viewMax{10.0f};
    std::vector<VideoRect> rects;
    std::vector<VideoStroke> strokes;
    std::vector<VideoMarker> markers;

    int FrameCount() const;
    // Empty when the clip can be played, else what is wrong with it.
    std::string Problem() const;
};

// Renders the clip at `time` into rgba (width * height * 4 bytes, top row first); rgba is resized
// only when its size is wrong.
void RenderVideoFrame(const VideoClip& clip, float time, std::vector<uint8_t>& rgba);
// The same in two steps, for players that keep the part that does not move: the background and
// the rects once, then per frame a copy of that with the strokes and markers of the moment.
void RenderVideoStill(const VideoClip& clip, std::vector<uint8_t>& rgba);
void RenderVideoMotion(const VideoClip& clip, float time, const std::vector<uint8_t>& still,
                       std::vector<uint8_t>& rgba);

}  // namespace vorlin
