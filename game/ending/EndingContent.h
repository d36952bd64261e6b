#pragma once
// The tunables of the level's ending (the finish run, the end widget, the score panels and the
// landing wave) and of the revive, read from assets/data/ending.json.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace vorlin {

struct EndingContent {
    // ---- the finish run
    bool UseIntercativeEnding = true;
    int MinCapacityToTriggerInteractiveEnd = 50;
    int BoostFinalRampBonus = 15;
    float EndRampMultiplier = 1.0f;
    float SecondPerRamp = 0.04f;
    float MaxAnimDuration = 3.5f;
    float FinishRampOffset = 1.0f;
    float EndingElevationDivider = 300.0f;
    float JumpDurationMultiplier = 1.0f;
    float EndJumpMultiplier = 1.0f;
    float JumpForceHeightMultiplier = 0.3f;
    float JumpInBoostMultiplier = 0.1f;
    // Game seconds a rider may spend on its final stroke before it jumps anyway (a stroke that
    // traps it would otherwise never end the level).
    float FinalStrokeRideLimit = 8.0f;

    // ---- the end widget (shown in short runs with some ice left)
    bool ShowEndWidgetOnShortRuns = true;
    int EndWidgetMinCapacity = 1;
    float EndWidgetMissAfter = 3.0f;  // real seconds without a tap count as a miss
    int EasyWidgetBeforeThisLevel = 2;
    float BlinkingDuration = 0.5f;
    float FeedBackQTEDuration = 1.0f;
    Color PerfectColor{0.30f, 0.95f, 0.45f, 1.0f};
    Color GoodColor{1.0f, 0.85f, 0.25f, 1.0f};
    Color NotBadColor{1.0f, 0.55f, 0.25f, 1.0f};
    Color BaseArrowColor{1.0f, 0.35f, 0.35f, 1.0f};

    // ---- score panels and the landing
    int EndingPanelStartValue = 10;
    int EndingPanelStepValue = 10;
    std::vector<Color> EndingColors{Color(0.25f, 0.62f, 1.0f, 1.0f), Color(0.62f, 0.40f, 1.0f, 1.0f),
                                    Color(1.0f, 0.40f, 0.62f, 1.0f), Color(1.0f, 0.62f, 0.25f, 1.0f),
                                    Color(0.30f, 0.82f, 0.55f, 1.0f)};
    float WaveDuration = 5.0f;
    // How the camera shows the panel landed on: world units of margin around it and of rider
    // standing on it, the screen edges kept clear (interface units, 1080 to the screen's width)
    // for the counters above and the edge below, and the blend's seconds of real time.
    struct LandingView {
        float margin = 1.5f;
        float riderHeight = 2.5f;
        float insetTop = 430.0f, insetBottom = 160.0f, insetSides = 60.0f;
        float blendSeconds = 0.6f;
    } Landing;

    // ---- revive
    float ReviveInvincibleTime = 5.0f;
};

// Parses the file's text into out (missing entries keep their defaults). On failure, error holds
// one line naming the entry and out is left as it was.
bool ParseEndingContent(std::string_view json, EndingContent& out, std::string& error);
// The values from AssetsPath()/data/ending.json, read once; defaults (and a logged error) when the
// file is missing or wrong.
const EndingContent& LoadedEndingContent();

}  // namespace vorlin
