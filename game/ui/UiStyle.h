#pragma once
// The look and the tunables of the interface: the palette, the key and gauge colours, the click
// ripple, spam guards and the score-panel tiers, read from assets/data/ui.json at start-up.
// Every value has a default, so a missing file still gives a working interface.
#include <array>
#include <string>

#include "engine/render/Color.h"

namespace vorlin {

struct UiStyle {
    // ---- palette
    Color Play{0.36f, 0.80f, 0.22f};       // main action buttons (green)
    Color PlayShade{0.20f, 0.55f, 0.10f};  // their lower edge
    Color Video{1.00f, 0.62f, 0.10f};      // video offers (orange)
    Color VideoShade{0.80f, 0.38f, 0.02f};
    Color Chest{0.62f, 0.36f, 0.95f};  // chest-room look (purple)
    Color ChestShade{0.40f, 0.18f, 0.70f};
    Color Neutral{0.25f, 0.55f, 0.95f};  // secondary buttons (blue)
    Color NeutralShade{0.12f, 0.33f, 0.70f};
    Color Danger{0.95f, 0.30f, 0.30f};
    Color Panel{1.00f, 1.00f, 1.00f};
    Color PanelEdge{0.80f, 0.87f, 0.96f};
    Color PanelHeader{0.25f, 0.55f, 0.95f};
    Color Pill{0.05f, 0.10f, 0.25f, 0.45f};  // translucent HUD pills
    Color TextDark{0.16f, 0.20f, 0.33f};
    Color TextLight{1.0f, 1.0f, 1.0f};
    Color TextShadow{0.05f, 0.10f, 0.25f, 0.55f};
    Color Gold{1.00f, 0.82f, 0.20f};
    Color DarkBackground{0.02f, 0.04f, 0.12f, 0.72f};
    Color EndBackground{0.02f, 0.04f, 0.12f, 1.0f};  // its alpha is tweened to 0.5

    // ---- screen controller
    Color ActiveKeyColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color UnactiveKeyColor{0.10f, 0.14f, 0.30f, 0.45f};
    Color BoostPictoUnactiveColor{0.55f, 0.60f, 0.70f, 1.0f};
    float RiddleTime = 0.35f;
    float RiddleSizeMin = 1.0f;
    float RiddleSizeMax = 2.5f;
    bool RiddleUseCursorPos = false;
    float IphoneXHeaderOffset = -90.0f;
    float ButtonSpamDelay = 0.2f;
    int NbSteps = 5;

    // ---- score-panel tiers of the end screen: a score above Threshold[i] is in the top Percent[i]
    std::array<float, 4> ScoreForTopScorePanel{300, 250, 200, 100};  // top 1 .. top 4
    std::array<float, 4> TopScorePanelPercent{1, 5, 25, 50};

    static UiStyle& Get();
    // Reads AssetsPath()/data/ui.json; on failure error names the problem and defaults stay.
    static bool Load(std::string& error);
    static bool LoadFromText(const std::string& text, std::string& error);
};

}  // namespace vorlin
