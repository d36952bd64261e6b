/*
 * Draws a clip at a given time into an RGBA byte buffer on the CPU. Each render wraps the caller's
 * buffer in a Canvas, which maps clip units to pixels and paints shapes from their signed distance
 * in pixels. The picture is built in layers, background, rects, strokes, then markers, so later
 * ones cover earlier ones. RenderVideoStill makes the first two layers, and RenderVideoMotion adds
 * the rest on a copy of them or after redrawing them. The renderers don't call Problem, so that
 * check is left to the caller.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cmath>

namespace vorlin {

// Keys must be in ascending time order, as the first segment ending at or after time is used. Two
// keys with the same time make a jump: at that moment the earlier position holds, just after it
// the later one.
glm::vec2 VideoPath::At(float time) const {
    if (keys.empty()) return glm::vec2(0.0f);
    if (time <= keys.front().time) return keys.front().position;
    for (size_t i = 1; i < keys.size(); ++i) {
        const VideoKey& a = keys[i - 1];
        const VideoKey& b = keys[i];
        if (time <= b.time) {
            const float span = b.time - a.time;
            const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.position + (b.position - a.position) * t;
        }
    }
    return keys.back().position;
}

int VideoClip::FrameCount() const {
    // Rounding up counts a partial last frame: 1.01 seconds at 30 frames per second gives 31
    // frames.
    return std::max(1, int(std::ceil(length * frameRate)));
}

std::string VideoClip::Problem() const {
    if (width <= 0 || height <= 0 || width > 2048 || height > 2048) return "bad picture size";
    // The test is written as a negation so that NaN fails it too; infinity would pass it, hence
    // isfinite.
    if (!(length > 0.0f) || !std::isfinite(length)) return "clip has no length";
    if (!(frameRate > 0.0f)) return "bad frame rate";
    if (!(viewMax.x > viewMin.x) || !(viewMax.y > viewMin.y)) return "empty view";
    return {};
}

namespace {

// Borrows the pixel buffer by reference, so the buffer must outlive the canvas and keep its size
// while it draws.
struct Canvas {
    std::vector<uint8_t>& px;
    int w, h;
    glm::vec2 viewMin, scale;  // clip units to pixels

    // Flips y because row 0 is the top: with a view from 0 to 10 on 256 pixels, (5, 10) maps to
    // (128, 0).
    glm::vec2 ToPixel(const glm::vec2& p) const {
        return glm::vec2((p.x - viewMin.x) * scale.x, float(h) - (p.y - viewMin.y) * scale.y);
    }
    // Has no bounds check and relies on Fill to keep x and y inside the picture. Like Clear it
    // writes alpha 255, so the picture stays opaque under translucent colours.
    void Blend(int x, int y, const Color& c, float coverage) {
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0.0f) return;
        uint8_t* d = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        const float src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            const float v = float(d[k]) / 255.0f * (1.0f - a) + std::clamp(src[k], 0.0f, 1.0f) * a;
            d[k] = uint8_t(std::lround(v * 255.0f));
        }
        d[3] = 255;
    }
    void Clear(const Color& c) {
        const uint8_t r = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
        const uint8_t g = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
        const uint8_t b = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
    }
    // Any shape given by its signed distance in pixels (negative inside), over its pixel bounds.
    template <typename Distance>
    void Fill(glm::vec2 lo, glm::vec2 hi, const Color& c, Distance distance) {
        // Both ends are inclusive. The extra pixel each way holds the soft edge, and the clamp
        // clips shapes that reach past the picture.
        const int x0 = std::max(0, int(std::floor(lo.x)) - 1), x1 = std::min(w - 1, int(std::ceil(hi.x)) + 1);
        const int y0 = std::max(0, int(std::floor(lo.y)) - 1), y1 = std::min(h - 1, int(std::ceil(hi.y)) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Distance is taken at the pixel centre, so coverage falls from 1 at half a pixel
                // inside to 0 at half a pixel outside.
                const float d = distance(glm::vec2(float(x) + 0.5f, float(y) + 0.5f));
                Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
    }
    void Rect(const glm::vec2& a, const glm::vec2& b, const Color& c) {
        const glm::vec2 p0 = ToPixel(a), p1 = ToPixel(b);
        // The y flip swaps top and bottom, so the corners are sorted again after conversion.
        const glm::vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
        const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        Fill(lo, hi, c, [&](glm::vec2 p) {
            const glm::vec2 q = glm::abs(p - centre) - half;
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
        });
    }
    void Capsule(const glm::vec2& a, const glm::vec2& b, float radiusPx, const Color& c) {
        const glm::vec2 pa = ToPixel(a), pb = ToPixel(b);
        const glm::vec2 lo = glm::min(pa, pb) - radiusPx, hi = glm::max(pa, pb) + radiusPx;
        const glm::vec2 ab = pb - pa;
        const float len2 = glm::dot(ab, ab);
        Fill(lo, hi, c, [&](glm::vec2 p) {
            // Equal ends make len2 zero; t then stays 0 and the shape is a circle, which Disc
            // relies on.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - pa, ab) / len2, 0.0f, 1.0f) : 0.0f;
            return glm::length(p - (pa + ab * t)) - radiusPx;
        });
    }
    void Disc(const glm::vec2& centre, float radiusPx, const Color& c) {
        Capsule(centre, centre, radiusPx, c);
    }
};

// A pointing hand, its fingertip at `tip`, `size` pixels high: a raised finger over a palm.
void DrawHand(Canvas& canvas, const glm::vec2& tipClip, float sizePx, const Color& color) {
    const glm::vec2 tip = canvas.ToPixel(tipClip);
    // Every proportion of the hand is a multiple of u, and positive y runs down from the tip.
    const float u = sizePx / 10.0f;
    const Color outline(0.1f, 0.15f, 0.3f, color.a);
    auto shape = [&](float grow, const Color& c) {
        // finger
        const glm::vec2 f0 = tip + glm::vec2(0.0f, 0.9f * u), f1 = tip + glm::vec2(0.0f, 4.5f * u);
        const glm::vec2 palm = tip + glm::vec2(1.2f * u, 6.8f * u);
        auto dist = [&](glm::vec2 p) {
            auto capsule = [&](glm::vec2 a, glm::vec2 b, float r) {
                const glm::vec2 ab = b - a;
                const float t =
                    std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                return glm::length(p - (a + ab * t)) - r;
            };
            // The finger's upper end lies 0.9 u below the tip and has radius 0.9 u, so without
            // grow its edge just touches the tip.
            float d = capsule(f0, f1, 0.9f * u + grow);
            d = std::min(d, capsule(palm + glm::vec2(-1.0f * u, 0.0f), palm + glm::vec2(2.0f * u, 0.0f),
                                    2.2f * u + grow));
            d = std::min(d, capsule(palm + glm::vec2(2.6f * u, -1.6f * u),
                                    palm + glm::vec2(3.6f * u, -3.0f * u), 0.8f * u + grow));
            return d;
        };
        canvas.Fill(tip - glm::vec2(2.0f * u), tip + glm::vec2(7.0f * u, 10.0f * u), c, dist);
    };
    // The grown copy goes first and the plain one covers its middle, which leaves an outline at
    // least one pixel wide even on a tiny hand.
    shape(std::max(1.0f, 0.35f * u), outline);
    shape(0.0f, color);
}

}  // namespace

namespace {

// Resizes only when the byte count differs, so a reused buffer keeps its old contents until they
// are overwritten. Negative sizes count as 0, giving an empty buffer that the callers test for,
// and the 1e-6 floor avoids dividing by a zero view span.
Canvas MakeCanvas(const VideoClip& clip, std::vector<uint8_t>& rgba) {
    const size_t bytes = size_t(std::max(clip.width, 0)) * size_t(std::max(clip.height, 0)) * 4;
    if (rgba.size() != bytes) rgba.resize(bytes);
    const glm::vec2 span = clip.viewMax - clip.viewMin;
    return Canvas{
        rgba, clip.width, clip.height, clip.viewMin,
        glm::vec2(float(clip.width) / std::max(span.x, 1e-6f), float(clip.height) / std::max(span.y, 1e-6f))};
}

void DrawMotion(const VideoClip& clip, float time, Canvas& canvas) {
    for (const VideoStroke& s : clip.strokes) {
        if (time < s.visibleFrom || s.pen.keys.empty()) continue;
        const float radius = 0.5f * s.width * canvas.scale.x;
        glm::vec2 from = s.pen.keys.front().position;
        // Draws whole segments up to the pen's present place, where the last one is cut short.
        // With keys at 0, 1 and 2 and time 1.5, the first segment is complete and the second ends
        // halfway. The round ends of the capsules close the joints.
        for (size_t i = 1; i < s.pen.keys.size() && s.pen.keys[i - 1].time < time; ++i) {
            const glm::vec2 to = s.pen.At(std::min(time, s.pen.keys[i].time));
            canvas.Capsule(from, to, radius, s.color);
            from = to;
        }
        // A pen with a single key has no segment to draw, so it leaves a dot.
        if (s.pen.keys.size() == 1) canvas.Disc(from, radius, s.color);
    }
    for (const VideoMarker& m : clip.markers) {
        // Both limits are inclusive: a marker still shows at exactly visibleTo.
        if (time < m.visibleFrom || time > m.visibleTo || m.path.empty()) continue;
        const glm::vec2 p = m.path.At(time);
        switch (m.shape) {
            case VideoMarkerShape::Disc:
                canvas.Disc(p, m.size * canvas.scale.x, m.color);
                break;
            case VideoMarkerShape::Hand:
                DrawHand(canvas, p, m.size * canvas.scale.y, m.color);
                break;
            case VideoMarkerShape::Bar:
                // The ends are offset in clip units before conversion, but the radius is in
                // pixels: size 1 at 25.6 pixels per unit gives 5.12.
                canvas.Capsule(p - glm::vec2(m.size, 0.0f), p + glm::vec2(m.size, 0.0f),
                               0.2f * m.size * canvas.scale.x, m.color);
                break;
        }
    }
}

}  // namespace

void RenderVideoStill(const VideoClip& clip, std::vector<uint8_t>& rgba) {
    Canvas canvas = MakeCanvas(clip, rgba);
    if (rgba.empty()) return;
    canvas.Clear(clip.background);
    for (const VideoRect& r : clip.rects) canvas.Rect(r.min, r.max, r.color);
}

void RenderVideoMotion(const VideoClip& clip, float time, const std::vector<uint8_t>& still,
                       std::vector<uint8_t>& rgba) {
    Canvas canvas = MakeCanvas(clip, rgba);
    if (rgba.empty()) return;
    // Only the size is compared, so the caller must pass the still of this same clip; another
    // clip's still of equal size would be copied unnoticed.
    if (still.size() == rgba.size()) {
        std::copy(still.begin(), still.end(), rgba.begin());
    } else {
        canvas.Clear(clip.background);
        for (const VideoRect& r : clip.rects) canvas.Rect(r.min, r.max, r.color);
    }
    DrawMotion(clip, time, canvas);
}

void RenderVideoFrame(const VideoClip& clip, float time, std::vector<uint8_t>& rgba) {
    // An empty still never matches a buffer with pixels in it, so RenderVideoMotion draws the
    // background and rects itself.
    static const std::vector<uint8_t> none;
    RenderVideoMotion(clip, time, none, rgba);
}

}  // namespace vorlin
