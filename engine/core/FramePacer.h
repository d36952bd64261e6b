#pragma once
// Keeps a real-time loop at its target frame rate: Wait() at the end of a frame sleeps until the
// frame's slot is over. Where the swap already blocks on vsync the slot is over by then and
// nothing is slept; where it does not (software rasterisers, offscreen drivers, some laptops)
// the loop would otherwise spin at hundreds of frames a second. A frame that ran late moves the
// schedule on instead of making the next frames hurry to catch up.
#include <chrono>

namespace vorlin {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less turns pacing off. Clamped to [1, 1000] otherwise.
    void SetTargetRate(int fps);
    int TargetRate() const { return fps_; }
    // Sleeps until the end of the current frame's slot, then starts the next slot.
    void Wait();
    // Forgets the schedule (after a pause, a load, a resumed window).
    void Restart() { started_ = false; }

private:
    int fps_ = 60;
    bool started_ = false;
    Clock::time_point next_{};
};

}  // namespace vorlin
