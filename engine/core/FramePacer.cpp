#include "engine/core/FramePacer.h"

#include <algorithm>
#include <thread>

namespace vorlin {

void FramePacer::SetTargetRate(int fps) {
    fps_ = fps <= 0 ? 0 : std::clamp(fps, 1, 1000);
    started_ = false;
}

void FramePacer::Wait() {
    if (fps_ <= 0) return;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_));
    const auto now = Clock::now();
    if (!started_) {
        started_ = true;
        next_ = now + period;
        return;
    }
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        next_ += period;
    } else {
        // Late by more than a slot: start again from now rather than run the next frames back to back.
        next_ = now - next_ > period ? now + period : next_ + period;
    }
}

}  // namespace vorlin
