/*
 * Builds tutorial clips as drawing data instead of recorded video: rectangles for the terrain, a
 * stroke for the ice, and markers that move along timed paths. MakeStrokeClip frames the move,
 * adds the chunks through AddChunk, works out one timeline from distances and speeds, and hangs
 * the ice, rider and hand on it. Because they share those times, changing one duration shifts what
 * follows and keeps the parts in step.
 */
#include "game/ui/TutorialClips.h"

#include <algorithm>

#include "engine/video/VideoClip.h"
#include "game/content/WorldContentData.h"

namespace vorlin {

namespace {

constexpr float kRunSpeed = 5.0f;
constexpr float kSlideSpeed = 7.0f;
constexpr float kDrawSeconds = 1.2f;
constexpr float kRiderRadius = 0.8f;
const Color kSpikeColor(0.85f, 0.25f, 0.3f, 1.0f);
const Color kIceColor(0.62f, 0.9f, 1.0f, 1.0f);
const Color kRiderColor(1.0f, 0.55f, 0.2f, 1.0f);
const Color kBoardColor(0.16f, 0.2f, 0.45f, 1.0f);
const Color kHeadColor(1.0f, 0.87f, 0.74f, 1.0f);

Color FromVec(const glm::vec4& v) {
    return Color(v.x, v.y, v.z, 1.0f);
}

void AddChunk(VideoClip& clip, const ClipChunk& c) {
    if (!c.layout) return;
    const Color side = c.layout->look ? FromVec(c.layout->look->side) : Color(0.36f, 0.5f, 0.68f, 1.0f);
    const Color top = c.layout->look ? FromVec(c.layout->look->top) : Color(0.95f, 0.97f, 1.0f, 1.0f);
    auto blocks = [&](const std::vector<Box2>& list) {
        for (const Box2& b : list) {
            const glm::vec2 lo = c.centre + b.min, hi = c.centre + b.max;
            clip.rects.push_back({lo, hi, side});
            // A top band 0.35 high over the body. The max keeps it inside thin blocks: one only
            // 0.2 high is covered by the band entirely.
            clip.rects.push_back({glm::vec2(lo.x, std::max(lo.y, hi.y - 0.35f)), hi, top});
        }
    };
    blocks(c.layout->blocks);
    blocks(c.layout->flipBlocks);  // an inversion spike, shown the way up it starts
    std::vector<SpikeStrip> spikes = c.layout->spikes;
    spikes.insert(spikes.end(), c.layout->flipSpikes.begin(), c.layout->flipSpikes.end());
    for (const SpikeStrip& s : spikes) {
        // Teeth: a row of narrow strips, tallest in the middle of each tooth.
        const glm::vec2 lo = c.centre + s.box.min, hi = c.centre + s.box.max;
        const float tooth = 0.5f;
        // The 0.01 tolerance stops rounding in x from adding a sliver of a tooth at the end; a
        // strip 1.0 wide gives two teeth.
        for (float x = lo.x; x < hi.x - 0.01f; x += tooth) {
            const float x1 = std::min(hi.x, x + tooth);
            // For a full tooth of 0.5 this base is 0.4 wide and 55% of the height, and the strip
            // after it is 0.16 wide and full height.
            clip.rects.push_back({glm::vec2(x + 0.05f, lo.y),
                                  glm::vec2(x1 - 0.05f, lo.y + (hi.y - lo.y) * 0.55f), kSpikeColor});
            clip.rects.push_back({glm::vec2(x + 0.17f, lo.y), glm::vec2(x1 - 0.17f, hi.y), kSpikeColor});
        }
    }
}

}  // namespace

std::shared_ptr<VideoClip> MakeStrokeClip(const StrokeClipScene& s) {
    auto clip = std::make_shared<VideoClip>();
    clip->name = s.name;
    clip->width = clip->height = kTutorialClipSize;
    clip->frameRate = 30.0f;
    clip->background = Color(0.78f, 0.89f, 0.99f, 1.0f);

    // The view: every point of the move with a margin, square.
    glm::vec2 lo = glm::min(glm::min(s.riderStart, s.riderExit), glm::min(s.strokeStart, s.strokeEnd));
    glm::vec2 hi = glm::max(glm::max(s.riderStart, s.riderExit), glm::max(s.strokeStart, s.strokeEnd));
    // Raised by 1 to leave room for the rider, whose head is centred 2.6 above the path.
    const glm::vec2 centre = (lo + hi) * 0.5f + glm::vec2(0.0f, 1.0f);
    // Half the larger span plus 3: points 10 wide and 4 high give 8, a view of 16 by 16. Only the
    // four points of the move count, so chunks and balls may reach past the frame.
    const float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + 3.0f;
    clip->viewMin = centre - glm::vec2(half);
    clip->viewMax = centre + glm::vec2(half);

    for (const ClipChunk& c : s.chunks) AddChunk(*clip, c);
    for (const glm::vec2& b : s.balls) {
        // A single key keeps the ball in place, and the huge end time keeps it visible for the
        // whole clip.
        clip->markers.push_back(
            {VideoPath{{{0.0f, b}}}, VideoMarkerShape::Disc, 1.0f, kSpikeColor, 0.0f, 1e9f});
    }

    // Timeline: the rider runs up to the stroke, stops while the hand draws, rides the new ice,
    // and runs on to the far side.
    const float tArrive = glm::length(s.strokeStart - s.riderStart) / kRunSpeed;
    const float tDrawStart = tArrive + 0.3f;
    const float tDrawEnd = tDrawStart + kDrawSeconds;
    const float tRide = tDrawEnd + 0.3f;
    const float tRideEnd = tRide + glm::length(s.strokeEnd - s.strokeStart) / kSlideSpeed;
    const float tExit = tRideEnd + glm::length(s.riderExit - s.strokeEnd) / kRunSpeed;
    clip->length = tExit + 0.7f;

    VideoStroke ice;
    ice.pen.keys = {{tDrawStart, s.strokeStart}, {tDrawEnd, s.strokeEnd}};
    ice.width = 0.8f;
    ice.color = kIceColor;
    ice.visibleFrom = tDrawStart;
    clip->strokes.push_back(ice);

    // The rider: a board on the ice, a body and a head above it, all on one path.
    auto riderPart = [&](glm::vec2 lift, VideoMarkerShape shape, float size, const Color& color) {
        VideoMarker m;
        // The two keys at the stroke's start hold the rider still while the hand draws. The lift
        // is the same in every key, so the parts move as one figure.
        m.path.keys = {{0.0f, s.riderStart + lift},
                       {tArrive, s.strokeStart + lift},
                       {tRide, s.strokeStart + lift},
                       {tRideEnd, s.strokeEnd + lift},
                       {tExit, s.riderExit + lift}};
        m.shape = shape;
        m.size = size;
        m.color = color;
        clip->markers.push_back(m);
    };
    riderPart(glm::vec2(0.0f, 0.5f), VideoMarkerShape::Bar, 1.2f, kBoardColor);
    riderPart(glm::vec2(0.0f, 0.5f + kRiderRadius + 0.15f), VideoMarkerShape::Disc, kRiderRadius,
              kRiderColor);
    riderPart(glm::vec2(0.15f, 0.5f + 2.0f * kRiderRadius + 0.5f), VideoMarkerShape::Disc, 0.48f, kHeadColor);

    VideoMarker hand;
    // Same keys as the ice pen, so the hand stays at the growing end of the line. It appears when
    // the rider arrives, 0.3 s before drawing, and stays 0.4 s after.
    hand.path.keys = {{tDrawStart, s.strokeStart}, {tDrawEnd, s.strokeEnd}};
    hand.shape = VideoMarkerShape::Hand;
    hand.size = 2.4f;
    hand.color = Color::White();
    hand.visibleFrom = tArrive;
    hand.visibleTo = tDrawEnd + 0.4f;
    clip->markers.push_back(hand);
    return clip;
}

}  // namespace vorlin
