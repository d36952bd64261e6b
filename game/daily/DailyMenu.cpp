// The daily popups' place on the start screen: their two menu buttons with marks, and the
// start screen's chain, which shows a popup by itself when it has something to claim.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyPopups.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

// A day of the rewards may open, or a mission complete, while the player looks at the menu:
// the marks look again once a second.
class DailyMarks : public Component {
public:
    StartMenu* Menu = nullptr;
    GameObject* StartScreen = nullptr;

    void Update() override {
        since_ += Time::unscaledDeltaTime();
        if (since_ < 1.0f) return;
        since_ = 0.0f;
        if (Menu && StartScreen && StartScreen->activeInHierarchy()) Menu->RefreshMarks();
    }

private:
    float since_ = 0.0f;
};

}  // namespace

void AddDailyMenuButtons(UIController& ui, DailyMissionPopup& missions, DailyRewardPopup& rewards) {
    DailyMissionPopup* m = &missions;
    DailyRewardPopup* r = &rewards;
    StartScreenHooks& chain = ui.startHooks;
    chain.DailyMissionsShown = [m] { return m->Shown(); };
    chain.DailyMissionsHasReward = [m] { return m->IsRewardToClaim(); };
    chain.ShowDailyMissions = [m] { m->Show(); };
    chain.DailyRewardsShown = [r] { return r->Shown(); };
    chain.DailyRewardsHasReward = [r] { return r->IsRewardToClaim(true); };
    chain.ShowDailyRewards = [r] { r->Show(); };

    StartMenu* menu = ui.refs().Menu;
    if (!menu) return;
    const UiStyle& st = UiStyle::Get();
    menu->AddButton("dailyMissions", UiText::Get("DailyMissions"), Icon::Tick, st.Neutral, st.NeutralShade,
                    [m] { m->Show(); });
    menu->Find("dailyMissions")->marked = [m] { return m->IsRewardToClaim(); };
    menu->AddButton("dailyRewards", UiText::Get("DailyRewards"), Icon::Chest, st.Neutral, st.NeutralShade,
                    [r] { r->Show(); });
    menu->Find("dailyRewards")->marked = [r] { return r->IsRewardToClaim(false); };
    // The debug commands that reset or complete the save's missions or rewards show it at once.
    ui.dailyHooks.RebuildDailyMissions = [m, menu] {
        if (m->Shown()) m->RefreshProgression(true);
        menu->RefreshMarks();
    };
    ui.dailyHooks.RebuildDailyRewards = [r, menu] {
        if (r->Shown()) r->RefreshRewards(true);
        menu->RefreshMarks();
    };
    auto* marks = m->gameObject().scene().CreateGameObject("DailyMarks")->AddComponent<DailyMarks>();
    marks->Menu = menu;
    marks->StartScreen = ui.refs().StartScreen;
}

}  // namespace vorlin
