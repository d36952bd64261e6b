#pragma once
// What the bot sees of the interface: the popup or screen waiting for a tap, and where on the
// screen the control to tap is. Only shown controls that are on top under their own centre
// (what the event system would hit there) are offered.
// Header only, like BotHand.h.
#include <cmath>

#include <glm/glm.hpp>

#include "app/autoplay/Autoplay.h"
#include "app/autoplay/BotChestRoom.h"
#include "app/autoplay/BotCodes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/GameController.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/ending/EndWidget.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/ui/CollectButton.h"
#include "game/ui/CustomButton.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"

namespace vorlin {

struct AutoplayOptions;
class Component;

enum class BotTapKind {
    None,
    TutorialVideo,     // the close button of a tutorial clip
    SuperPowerTake,    // the video button of the super-power offer
    SuperPowerRefuse,  // its close button
    Resume,            // the pause popup's resume button
    EndWidget,         // the timing gauge of a short finish run
    ReviveTake,
    ReviveRefuse,
    Collect,
    CollectRefuseVideo,  // the refusal under the five-fold collect by video
    TapToContinue,
    StartLevel,
    ChestOpen,         // a closed chest of the chest room
    ChestLeave,        // its great button or its refusal
    BonusLevelTake,    // the video button of the bonus-level offer
    BonusLevelRefuse,  // its refusal (shown after 2 s)
    OfflineCollect,    // the offline-earning popup's collect (by video when offered)
    OpenEgg,           // the end screen's button for an easter egg found in a chest
    CodeViewClose,     // the close button of the redemption codes' view
    NewWorld,          // the new-world screen's tap to go on
    DailyClaim,        // the daily rewards' claim button (its cross shows once nothing is left)
    DailyClose,        // the cross of a daily popup
    NewSkinEquip,      // the yes of the new-skin popup a daily reward opens
};

const char* BotTapName(BotTapKind kind);

// Where a control shows on screen now (pixels, origin at the top left), if it is shown and on
// top under that point.
bool ScreenPointOfControl(const Component& control, glm::vec2& screen);

// The next tap the interface asks for; `waiting` is set when something on screen holds the game
// (a locked clip, a video playing) and nothing should be tapped yet.
BotTapKind NextTap(const AutoplayOptions& options, glm::vec2& screen, bool& waiting);

namespace {

inline bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

inline bool Within(const Transform* t, const Transform* root) {
    for (; t; t = t->Parent())
        if (t == root) return true;
    return false;
}

inline bool Control(const Component* c, glm::vec2& screen) {
    return c && ScreenPointOfControl(*c, screen);
}

}  // namespace

inline const char* BotTapName(BotTapKind kind) {
    switch (kind) {
        case BotTapKind::None:
            return "nothing";
        case BotTapKind::TutorialVideo:
            return "tutorial clip close";
        case BotTapKind::SuperPowerTake:
            return "super-power video";
        case BotTapKind::SuperPowerRefuse:
            return "super-power close";
        case BotTapKind::Resume:
            return "resume";
        case BotTapKind::EndWidget:
            return "end widget";
        case BotTapKind::ReviveTake:
            return "revive";
        case BotTapKind::ReviveRefuse:
            return "no thanks (revive)";
        case BotTapKind::Collect:
            return "collect";
        case BotTapKind::CollectRefuseVideo:
            return "no thanks (five-fold)";
        case BotTapKind::TapToContinue:
            return "tap to continue";
        case BotTapKind::StartLevel:
            return "tap to play";
        case BotTapKind::ChestOpen:
            return "chest";
        case BotTapKind::ChestLeave:
            return "leave the chest room";
        case BotTapKind::BonusLevelTake:
            return "bonus level";
        case BotTapKind::BonusLevelRefuse:
            return "no thanks (bonus level)";
        case BotTapKind::OfflineCollect:
            return "offline earnings collect";
        case BotTapKind::OpenEgg:
            return "open the easter egg";
        case BotTapKind::CodeViewClose:
            return "close the codes";
        case BotTapKind::NewWorld:
            return "new world";
        case BotTapKind::DailyClaim:
            return "daily reward claim";
        case BotTapKind::DailyClose:
            return "daily popup close";
        case BotTapKind::NewSkinEquip:
            return "new skin yes";
    }
    return "?";
}

inline bool ScreenPointOfControl(const Component& control, glm::vec2& screen) {
    const GameObject& object = control.gameObject();
    if (!object.activeInHierarchy()) return false;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();
    glm::vec2 centre(0.0f);
    for (const glm::vec3& c : corners) centre += glm::vec2(c) * 0.25f;
    const EventSystem* events = EventSystem::current();
    for (const glm::vec2 p :
         {RectTransformUtility::CanvasToScreenPoint(centre), RectTransformUtility::PivotScreenPoint(*rect)}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (events) {
            const GameObject* hit = events->RaycastTop(p);
            if (!hit || !Within(&hit->transform(), &object.transform())) continue;
        }
        screen = p;
        return true;
    }
    return false;
}

inline BotTapKind NextTap(const AutoplayOptions& options, glm::vec2& screen, bool& waiting) {
    waiting = false;
    // A tutorial clip holds the game until it is closed; its button may be locked for a while.
    if (const TutorialManager* tm = TutorialManager::Instance;
        tm && tm->Popup && tm->Popup->IsActive && Shown(&tm->Popup->gameObject())) {
        waiting = true;
        if (TutorialManager::VideoClosable() && Control(tm->Popup->Button, screen))
            return BotTapKind::TutorialVideo;
        return BotTapKind::None;
    }
    // The codes' view lies over every screen until it is closed.
    bool codesOpen = false;
    if (NextCodeViewTap(screen, codesOpen, [](const Component& c, glm::vec2& p) { return Control(&c, p); }) ==
        BotCodeTap::CloseView)
        return BotTapKind::CodeViewClose;
    if (codesOpen) {
        waiting = true;
        return BotTapKind::None;
    }
    const UIController* ui = UIController::Instance;
    if (!ui) return BotTapKind::None;
    const UIRefs& r = ui->refs();
    if (Shown(r.SuperPowerPopup)) {
        waiting = true;
        if (options.takeSuperPower && r.SpVideoBtn && r.SpVideoBtn->IsClickable() &&
            Control(r.SpVideoBtn, screen))
            return BotTapKind::SuperPowerTake;
        if (Control(r.SpCloseBtn, screen)) return BotTapKind::SuperPowerRefuse;
        return BotTapKind::None;
    }
    if (Shown(r.PausePopUp)) {
        waiting = true;
        return Control(r.ResumeButton, screen) ? BotTapKind::Resume : BotTapKind::None;
    }
    const GameController* gc = GameController::Instance;
    if (gc && gc->IsLevelPlaying) {
        if (const EndWidget* w = EndWidget::Instance; w && w->Shown() && !w->Complete()) {
            waiting = true;
            // The cursor swings over 90 degrees once a second; the tap lands a frame later.
            if (w->HotZone && std::fabs(w->CursorAngle() - 45.5f) < 3.0f) {
                Component* zone = w->HotZone->GetComponent<RectTransform>();
                if (zone && ScreenPointOfControl(*zone, screen)) return BotTapKind::EndWidget;
            }
        }
        return BotTapKind::None;
    }
    if (const BonusLevelPopup* bonus = BonusLevelPopup::Instance; bonus && bonus->Shown()) {
        waiting = true;
        if (options.takeBonusLevels && Control(bonus->UnlockButton, screen))
            return BotTapKind::BonusLevelTake;
        if (!options.takeBonusLevels && Control(bonus->NoThanksButton, screen))
            return BotTapKind::BonusLevelRefuse;
        return BotTapKind::None;
    }
    if (const OfflineEarningPopUp* offline = OfflineEarningPopUp::Instance;
        offline && offline->Shown() && !offline->Collecting()) {
        waiting = true;
        if (Control(offline->MultiplyButton, screen) || Control(offline->normalBtn, screen))
            return BotTapKind::OfflineCollect;
        return BotTapKind::None;
    }
    if (const NewSkinPopUp* skin = NewSkinPopUp::Instance; skin && skin->IsShown()) {
        waiting = true;
        return Control(skin->YesButton, screen) ? BotTapKind::NewSkinEquip : BotTapKind::None;
    }
    // The daily popups the start screen brings up: the rewards are taken (their cross shows only
    // then), the missions left as they are.
    if (const DailyRewardPopup* rewards = DailyRewardPopup::Instance; rewards && rewards->Shown()) {
        waiting = true;
        if (rewards->EarningCoins) return BotTapKind::None;
        if (Control(rewards->CrossButton, screen)) return BotTapKind::DailyClose;
        return Control(rewards->NextRewardButton, screen) ? BotTapKind::DailyClaim : BotTapKind::None;
    }
    if (const DailyMissionPopup* missions = DailyMissionPopup::Instance; missions && missions->Shown()) {
        waiting = true;
        if (missions->EarningCoins) return BotTapKind::None;
        return Control(missions->CrossButton, screen) ? BotTapKind::DailyClose : BotTapKind::None;
    }
    if (Shown(r.NewWorldScreen)) {
        waiting = true;
        return Control(r.NewWorldButton, screen) ? BotTapKind::NewWorld : BotTapKind::None;
    }
    if (Shown(r.EndScreen)) {
        if (Control(r.openEgg, screen)) return BotTapKind::OpenEgg;
        if (Shown(r.ReviveWidget)) {
            waiting = true;
            if (options.takeRevives && Control(r.ReviveButton, screen)) return BotTapKind::ReviveTake;
            if (!options.takeRevives && Control(r.NoThanksObject, screen)) return BotTapKind::ReviveRefuse;
            return BotTapKind::None;
        }
        if (r.Collect && Shown(&r.Collect->gameObject())) {
            if (r.Collect->Type == CollectButtonType::Ad && !options.fiveFoldCollect &&
                Control(r.NoThanksForRVMultiplyObject, screen))
                return BotTapKind::CollectRefuseVideo;
            if (Control(r.Collect, screen)) return BotTapKind::Collect;
        }
        if (Control(r.TapToPlay, screen)) return BotTapKind::TapToContinue;
        return BotTapKind::None;
    }
    if (Shown(r.ChestRoomRoot)) {
        waiting = true;
        const BotChestTap chest = NextChestRoomTap(screen, [](const GameObject& o, glm::vec2& p) {
            const RectTransform* rt = o.GetComponent<RectTransform>();
            return rt && ScreenPointOfControl(*rt, p);
        });
        if (chest == BotChestTap::Chest) return BotTapKind::ChestOpen;
        if (chest != BotChestTap::None) return BotTapKind::ChestLeave;
        return BotTapKind::None;
    }
    if (Shown(r.StartScreen) && Control(r.StartTapArea, screen)) return BotTapKind::StartLevel;
    return BotTapKind::None;
}

}  // namespace vorlin
