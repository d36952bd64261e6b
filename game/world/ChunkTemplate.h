#pragma once
// A chunk template: the recipe that builds one 10-unit block of a level, plus the settings the
// level generator reads from the template itself before placing it.
#include <string>

#include "engine/core/Template.h"

namespace vorlin {

struct AppearanceProbabilityRanges;
struct GpeTutorial;

enum class ChunkKind { Plain, IceFloor, IceRamp, UpDownFloor, InversionSpike, PassThrough };

// The template values of a chunk record.
struct ChunkSettings {
    bool IsDownSpike = false;
    bool IsUpSpike = false;
    bool HaveFloor = true;
    bool SafeSpot = true;
    const ::vorlin::AppearanceProbabilityRanges* AppearanceProbabilityRanges = nullptr;
    const GpeTutorial* Tutorial = nullptr;
    // Kind-specific tunables.
    float SlopeFactor = 0.02f;     // ice ramp
    float MoveAmount = 5.0f;       // up-down floor
    float MoveDuration = 5.0f;     // up-down floor
    float InversionTiming = 5.0f;  // inversion spike
};

class ChunkTemplate : public Template {
public:
    ChunkTemplate(std::string name, ChunkKind kind, ChunkSettings settings, Builder builder)
        : Template(std::move(name), std::move(builder)), Kind(kind), Settings(settings) {}

    const ChunkKind Kind;
    const ChunkSettings Settings;
};

}  // namespace vorlin
