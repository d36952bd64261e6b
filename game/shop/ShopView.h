#pragma once
// The shop screen's controls over the shop's state: tabs, one panel of skin buttons per rarity
// sliding side by side, page dots, arrows, the random-unlock and free-coins buttons and the
// preview ramp. The shop tells it what changed; it reads the rest from ShopManager.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class RectTransform;
class ShopManager;
struct SkinObject;

class ShopView : public Component {
public:
    ~ShopView() override = default;
    // Rebuilds the panels of a page and places the current panel in front.
    virtual void BuildPage(int page, const std::vector<std::vector<SkinObject*>>& groups, int panel) = 0;
    // Shows or hides the whole screen; fromStart slides it up from below.
    virtual void SetVisible(bool shown, bool fromStart) = 0;
    // Tabs, dots, arrows, buttons, texts and every skin button from the shop's state.
    virtual void Refresh() = 0;
    // Slides the panels to the shop's current panel in 0.2 s; done runs when it stops.
    virtual void Slide(bool towardsLeft, std::function<void()> done) = 0;
    virtual bool Sliding() const = 0;
    // The wheel of the random unlock: every button of `candidates` in the locked colour, the
    // chosen one (if any) in the selection colour.
    virtual void WheelHighlight(const std::vector<SkinObject*>& candidates, const SkinObject* chosen) = 0;
    virtual void BlinkWinner(const SkinObject* winner) = 0;
    // The button press feedback on a named control ("Tab0", "Tab1", "Left", "Right", "Close",
    // "Unlock", "FreeCoins").
    virtual void Press(const char* control, bool bump) = 0;
    // Builds or removes the sample ramp shown in the shop (with the selected ramp skin).
    virtual void SetPreviewRamp(bool shown) = 0;
    // The panel at the bottom of the screen; the world shows above it.
    virtual const RectTransform* PanelRoot() const = 0;
};

}  // namespace vorlin
