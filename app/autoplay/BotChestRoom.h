#pragma once
// What the bot taps in the chest room: a closed chest while a key is held, the great button once
// every chest is open, the refusal once it shows; it never watches the refill video.
// Header only, like BotScreens.h.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/core/Save.h"
#include "game/shop/ChestRoom.h"

namespace vorlin {

enum class BotChestTap { None, Chest, Great, Refuse };

// `control` finds a control's screen point when it is shown and on top (BotScreens' rule).
template <typename ControlPoint>
BotChestTap NextChestRoomTap(glm::vec2& screen, ControlPoint control) {
    const ChestRoom* room = ChestRoom::Instance;
    if (!room || !room->IsShown()) return BotChestTap::None;
    if (room->GreatButtonRoot && room->GreatButtonRoot->activeInHierarchy() &&
        control(*room->GreatButtonRoot, screen))
        return BotChestTap::Great;
    const VorlinSave* s = GameController::GameSave();
    if (s && s->KeyAmount > 0) {
        for (const ChestCell* c : room->Cells())
            if (!c->Opened() && control(c->gameObject(), screen)) return BotChestTap::Chest;
        return BotChestTap::None;
    }
    if (room->NoThanksText) {
        const GameObject& refusal = room->NoThanksText->transform().Parent()->gameObject();
        if (refusal.activeInHierarchy() && control(refusal, screen)) return BotChestTap::Refuse;
    }
    return BotChestTap::None;
}

}  // namespace vorlin
