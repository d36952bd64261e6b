#pragma once
// The progress bar of the game screen: it fills as the rider advances through the level, with a
// running man riding along it. The fill only grows within a level; Reset() at each level start.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/LevelEvent.h"

namespace vorlin {

class Image;
class RectTransform;

class MiniMap : public Component {
public:
    static inline MiniMap* Instance = nullptr;

    std::vector<Image*> BarFills;  // all show the same fill amount
    RectTransform* RunningMan = nullptr;
    float barHalfLength = 0.0f;
    float runningManOffsetY = 10.0f;
    // The controller's level start, which puts the bar back (set by BuildMiniMap).
    LevelEvent* LevelStarted = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Reset();
    void Refresh(float ratio);
    void SetFill(float amount);
    float Progress() const;
};

// The bar of the game screen, under the boost gauge and the key pill.
MiniMap& BuildMiniMap(RectTransform& gameScreen, LevelEvent& levelStarted);

}  // namespace vorlin
