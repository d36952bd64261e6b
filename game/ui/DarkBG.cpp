/*
 * Moves a single background object between popups. Subscribe and Unsubscribe edit the list and
 * reparent the object, and Refresh derives both visuals from the list and the current parent. The
 * back key relies on that parent, searching upwards from it for a popup to close.
 */
#include "game/ui/DarkBG.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopUp.h"
#include "game/ui/UiKit.h"

namespace vorlin {

void DarkBG::Awake() {
    Instance = this;
}

void DarkBG::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DarkBG::MoveUnder(Transform& parent, bool first) {
    transform().SetParent(&parent, false);
    // First sibling puts it behind the popup's own content.
    if (first) {
        transform().SetAsFirstSibling();
    } else {
        transform().SetAsLastSibling();
    }
    RectTransform::Of(gameObject()).Stretch(uikit::kScreenBleed);  // past the popup's frame, as built
}

void DarkBG::Subscribe(Transform& popup) {
    // A popup that subscribes again keeps its place in the list, yet the background still moves to
    // it.
    if (std::find(bgs.begin(), bgs.end(), &popup) == bgs.end()) bgs.push_back(&popup);
    MoveUnder(popup, true);
    Refresh();
}

void DarkBG::Unsubscribe(Transform& popup) {
    std::erase(bgs, &popup);
    if (bgs.empty()) {
        bgs = {};
        if (HomeParent) MoveUnder(*HomeParent, false);
    } else {
        // The popup subscribed last among those left gets the background, whichever one closed.
        MoveUnder(*bgs.back(), true);
    }
    Refresh();
}

void DarkBG::Refresh() {
    if (DarkBGVisual) DarkBGVisual->SetActive(!bgs.empty());
    const Transform* parent = transform().Parent();
    if (AsyncRoot) AsyncRoot->SetActive(parent && parent->gameObject().CompareTag("Handle"));
}

void DarkBG::Update() {
    Refresh();
}

bool DarkBG::OnBackButtonClicked() {
    if (!DarkBGVisual || !DarkBGVisual->activeSelf()) return false;
    const Transform* parent = transform().Parent();
    // While the waiting indicator is up, the key closes nothing here.
    if (parent && parent->gameObject().CompareTag("Handle")) return false;
    struct Step {
        PopUp::DarkBackKind kind;
        const char* line;
    };
    static constexpr Step kOrder[] = {
        {PopUp::DarkBackKind::DailyMissions, "Try to close Daily Mission PopUp"},
        {PopUp::DarkBackKind::DailyRewards, "Try to close Daily Reward PopUp"},
        {PopUp::DarkBackKind::Settings, "Try to close Settingser PopUp"}};
    // The kind outranks the distance: daily missions higher up the hierarchy close before settings
    // nearer by.
    for (const Step& step : kOrder) {
        for (Transform* t = transform().Parent(); t; t = t->Parent()) {
            std::vector<PopUp*> popups;
            t->gameObject().GetComponents(popups);
            for (PopUp* p : popups) {
                if (p->darkBackKind() != step.kind) continue;
                Log::Info("{}", step.line);
                p->CloseFromDarkBackground();
                return true;
            }
        }
    }
    return false;
}

}  // namespace vorlin
