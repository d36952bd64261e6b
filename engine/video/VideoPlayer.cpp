/*
 * Plays a VideoClip into a texture by keeping a playback time and drawing the frame that belongs
 * to it. Prepare checks the clip and has to succeed before anything is rendered; Play calls it
 * when needed. Update feeds unscaled frame time to Advance, which moves the time and handles the
 * end of the clip. Rendering goes through RenderCurrentFrame, which skips frames already shown.
 * Callbacks run synchronously inside these calls.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"

namespace vorlin {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetClip(const VideoClip* clip) {
    // The clip is kept as a plain pointer and must stay alive while set. Passing the same pointer
    // again changes nothing.
    if (clip == clip_) return;
    clip_ = clip;
    stillOf_ = nullptr;
    prepared_ = false;
    playing_ = false;
    time_ = 0.0;
}

void VideoPlayer::Prepare() {
    if (!clip_) {
        if (errorReceived) errorReceived("no clip to play");
        return;
    }
    const std::string problem = clip_->Problem();
    if (!problem.empty()) {
        prepared_ = false;
        playing_ = false;
        if (errorReceived) errorReceived(clip_->name + ": " + problem);
        return;
    }
    if (prepared_) return;
    prepared_ = true;
    stillOf_ = nullptr;
    RenderCurrentFrame();
    if (prepareCompleted) prepareCompleted();
}

void VideoPlayer::Play() {
    if (!prepared_) Prepare();
    // Still unprepared means Prepare reported an error. Testing playing_ here also covers a
    // prepareCompleted callback that called Play itself, so started isn't sent twice.
    if (!prepared_ || playing_) return;
    playing_ = true;
    RenderCurrentFrame();
    if (started) started();
}

void VideoPlayer::Pause() {
    playing_ = false;
}

// Rewinds without rendering, so the texture keeps its last picture for now.
void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
}

double VideoPlayer::length() const {
    return clip_ ? double(clip_->length) : 0.0;
}

int VideoPlayer::frame() const {
    if (!clip_) return 0;
    // At the very end the time equals the length: 1 second at 30 frames per second would give
    // frame 30, but the last is 29.
    return std::min(clip_->FrameCount() - 1, int(std::floor(time_ * double(clip_->frameRate))));
}

void VideoPlayer::SetTime(double seconds) {
    // NaN would pass through clamp, so non-finite times become 0 first.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, length());
    if (prepared_) RenderCurrentFrame();
}

void VideoPlayer::SetFrame(int frame) {
    if (!clip_) return;
    SetTime(double(std::max(frame, 0)) / double(clip_->frameRate));
}

void VideoPlayer::Clear(const Color& color) {
    const int w = clip_ ? clip_->width : emptyWidth, h = clip_ ? clip_->height : emptyHeight;
    pixels_.resize(size_t(w) * size_t(h) * 4);
    const uint8_t c[4] = {uint8_t(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255.0f)),
                          uint8_t(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255.0f)),
                          uint8_t(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255.0f)),
                          uint8_t(std::lround(std::clamp(color.a, 0.0f, 1.0f) * 255.0f))};
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = c[i % 4];
    if (texture_)
        texture_->SetPixels(w, h, pixels_);
    else
        texture_ = Texture::FromPixels(w, h, pixels_, "video");
    // No frame has number -1, so the next render can't mistake the cleared texture for a finished
    // frame.
    renderedFrame_ = -1;
}

void VideoPlayer::Advance(double seconds) {
    if (!playing_ || !clip_ || !(seconds > 0.0)) return;
    time_ += seconds;
    const double len = length();
    if (time_ >= len) {
        if (isLooping && len > 0.0) {
            // The overshoot is kept: with length 2, a time of 2.2 goes on at 0.2. A step spanning
            // several laps still reports one loop point.
            time_ = std::fmod(time_, len);
        } else {
            time_ = len;
            playing_ = false;
        }
        RenderCurrentFrame();
        // Sent last, when time and state are settled, and also at the end of a clip that doesn't
        // loop.
        if (loopPointReached) loopPointReached();
        return;
    }
    RenderCurrentFrame();
}

void VideoPlayer::Update() {
    Advance(double(Time::unscaledDeltaTime()));
}

// Time keeps advancing while rendering is off, so switching it on draws the frame reached
// meanwhile.
void VideoPlayer::SetRendering(bool on) {
    if (rendering_ == on) return;
    rendering_ = on;
    if (on) RenderCurrentFrame();
}

void VideoPlayer::RenderCurrentFrame() {
    if (!clip_ || !prepared_ || !rendering_) return;
    const int f = frame();
    if (f == renderedFrame_ && texture_) return;
    if (stillOf_ != clip_) {
        RenderVideoStill(*clip_, still_);
        stillOf_ = clip_;
    }
    // Uses the frame's start time rather than time_, so a given frame number always shows the same
    // moment.
    RenderVideoMotion(*clip_, float(f) / clip_->frameRate, still_, pixels_);
    if (texture_)
        texture_->SetPixels(clip_->width, clip_->height, pixels_);
    else
        texture_ = Texture::FromPixels(clip_->width, clip_->height, pixels_, "video");
    renderedFrame_ = f;
}

}  // namespace vorlin
