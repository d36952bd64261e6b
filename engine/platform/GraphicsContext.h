#pragma once
// Whether a GL context is current. Everything that would call GL checks Available() first, so
// headless runs (no window, no context) never touch GL. Generation() changes each time a context
// is created or destroyed, so GPU objects made in an old context are dropped instead of deleted.
#include <cstdint>

namespace vorlin {

class GraphicsContext {
public:
    static bool Available() { return available_; }
    static uint64_t Generation() { return generation_; }
    // Called by the window when it makes or loses its context.
    static void SetAvailable(bool available) {
        available_ = available;
        ++generation_;
    }

private:
    static inline bool available_ = false;
    static inline uint64_t generation_ = 1;
};

}  // namespace vorlin
