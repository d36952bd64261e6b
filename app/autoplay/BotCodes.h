#pragma once
// What the bot taps for the redemption codes: the end screen's egg button when an easter egg was
// found in a chest, then the close button of the code view that opens (the reveal view, or the
// keypad). It never watches the video that reveals a whole code.
// Header only, like BotScreens.h.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "game/publisher/CDKManager.h"
#include "game/ui/CustomButton.h"

namespace vorlin {

enum class BotCodeTap { None, CloseView };

// `control` finds a control's screen point when it is shown and on top (BotScreens' rule).
// `open` is set while a code view holds the screen.
template <typename ControlPoint>
BotCodeTap NextCodeViewTap(glm::vec2& screen, bool& open, ControlPoint control) {
    open = false;
    const CDKManager* codes = CDKManager::Instance;
    if (!codes || !codes->ViewsShown()) return BotCodeTap::None;
    open = true;
    for (const CustomButton* close : {codes->popupView.closeBtn, codes->rewardView.closeBtn})
        if (close && close->gameObject().activeInHierarchy() && control(*close, screen))
            return BotCodeTap::CloseView;
    return BotCodeTap::None;
}

}  // namespace vorlin
