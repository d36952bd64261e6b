#pragma once
// Plays a VideoClip into a texture on real time (a clip is not slowed by the game's time scale):
// prepare, play, pause, stop, seek, an optional loop, and notifications when playback starts,
// when preparation succeeds, when the end is reached and when the clip cannot be played.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class Texture;
struct VideoClip;
struct Color;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    bool isLooping = false;
    // The picture's size while no clip is set.
    int emptyWidth = 256, emptyHeight = 256;

    std::function<void()> prepareCompleted;
    std::function<void()> started;
    std::function<void()> loopPointReached;
    std::function<void(const std::string& message)> errorReceived;

    const VideoClip* clip() const { return clip_; }
    // A new clip stops playback and drops the preparation.
    void SetClip(const VideoClip* clip);
    // Checks the clip and readies its first frame; errorReceived on failure.
    void Prepare();
    bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds, clamped to the clip.
    void SetTime(double seconds);
    void SetFrame(int frame);
    double time() const { return time_; }
    int frame() const;
    double length() const;

    // The picture; made with the first frame and kept across clips.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Fills the picture with one colour.
    void Clear(const Color& color);
    // The frame last written to the texture, -1 after a clear.
    int renderedFrame() const { return renderedFrame_; }

    // Whether pictures are made. A player whose picture nobody sees keeps its time running and
    // draws nothing; switching back on draws the current frame at once.
    bool rendering() const { return rendering_; }
    void SetRendering(bool on);

    // Advances by real seconds (the frame's unscaled time in Update).
    void Advance(double seconds);
    void Update() override;

private:
    void RenderCurrentFrame();

    const VideoClip* clip_ = nullptr;
    bool prepared_ = false;
    bool playing_ = false;
    bool rendering_ = true;
    double time_ = 0.0;
    int renderedFrame_ = -1;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> still_;  // the clip's unmoving part
    const VideoClip* stillOf_ = nullptr;
    std::shared_ptr<Texture> texture_;
};

}  // namespace vorlin
