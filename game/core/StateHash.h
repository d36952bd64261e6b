#pragma once
// A fingerprint of the run that follows from its inputs alone: the state dump reduced to the
// level, the rider, the camera, the ramps, the items and obstacles, the finish and the saved
// level and keys, with floats rounded to 1e-4. Recordings store it every 60 frames and replays
// compare it; the determinism tests chain it over whole levels.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlin {

struct StateHash {
    static constexpr uint64_t kStart = 14695981039346656037ull;  // FNV-1a offset basis
    // The reduced dump as JSON text.
    static std::string HashedText();
    // 64-bit FNV-1a of text, continuing from h.
    static uint64_t Fnv1a(uint64_t h, std::string_view text);
    // Fnv1a(kStart, HashedText()).
    static uint64_t Now();
};

}  // namespace vorlin
