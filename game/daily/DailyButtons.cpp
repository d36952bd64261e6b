/*
 * Builds the two daily buttons on the start screen and keeps their marks in step with what the
 * popups have to claim. BuildDailyButtons creates the component, fills in its buttons and marks
 * and then calls Wire, which subscribes the click handlers. From then on Update polls the popups
 * about once a second through RefreshMarks, and a click opens the matching popup. The popups are
 * looked up through their Instance pointers at each use, so they may appear later than the buttons
 * or be gone.
 */
#include "game/daily/DailyButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyPopups.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"
#include "game/ui/Widgets.h"

namespace vorlin {

using namespace uikit;

// Call this after both button pointers are set: a button that is still null here gets no click
// handler.
void DailyButtons::Wire() {
    Instance = this;
    if (DailyMissionButton)
        DailyMissionButton->OnButtonClicked.Subscribe(*this, [this] { OnDailyMissionsButtonClicked(); });
    if (DailyRewardButton)
        DailyRewardButton->OnButtonClicked.Subscribe(*this, [this] { OnDailyRewardButtonClicked(); });
}

void DailyButtons::OnDestroy() {
    // Clears the pointer only if it is still this object, so a newer instance that took over stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

void DailyButtons::OnEnable() {
    RefreshMarks();
    // Each slides in from its edge of the screen.
    for (CustomButton* b : {DailyMissionButton, DailyRewardButton}) {
        // The component can exist before its buttons are assigned, so an unset one is skipped.
        if (!b) continue;
        RectTransform& rt = RectTransform::Of(b->gameObject());
        // The resting place is read from the button itself just below. A slide left over from an
        // earlier enable has to be ended first, or its halfway position would be taken as home and
        // the button would drift.
        Tweens::Kill(&rt, true);
        const glm::vec2 home = rt.anchoredPosition();
        // The sign of x tells the side of the screen. The missions button rests at 110 and starts
        // at -90; the rewards button rests at -110 and starts at 90.
        const glm::vec2 away(home.x < 0.0f ? 200.0f : -200.0f, 0.0f);
        rt.SetAnchoredPosition(home + away);
        // The offset shrinks as f grows: at f = 0.5 the button is still 100 units from home, and
        // at 1 it is exactly there.
        Tweens::Value(0.0f, 1.0f, 0.2f,
                      [&rt, home, away](float f) { rt.SetAnchoredPosition(home + away * (1.0f - f)); })
            .SetTarget(&rt)
            .SetUpdate(true)
            .SetLink(b->gameObject());
    }
}

void DailyButtons::Update() {
    // A day of the rewards may open while the player looks at the menu.
    sinceRefresh_ += Time::unscaledDeltaTime();
    // RefreshMarks resets the timer itself, so a refresh from OnEnable also postpones the next
    // poll by a full second.
    if (sinceRefresh_ < 1.0f) return;
    RefreshMarks();
}

void DailyButtons::RefreshMarks() {
    sinceRefresh_ = 0.0f;
    const bool missions = DailyMissionPopup::Instance && DailyMissionPopup::Instance->IsRewardToClaim();
    const bool rewards = DailyRewardPopup::Instance && DailyRewardPopup::Instance->IsRewardToClaim(false);
    // SetActive is called only on a change, so a mark that is already right is left alone by the
    // polling.
    if (DailyMissionsNotif && DailyMissionsNotif->activeSelf() != missions)
        DailyMissionsNotif->SetActive(missions);
    if (DailyRewardNotif && DailyRewardNotif->activeSelf() != rewards) DailyRewardNotif->SetActive(rewards);
}

void DailyButtons::OnDailyMissionsButtonClicked() {
    // Without the popup the click does nothing at all, not even the button's feedback.
    if (!DailyMissionPopup::Instance) return;
    if (DailyMissionButton) UIUtility::OnButtonClicked(&DailyMissionButton->transform());
    DailyMissionPopup::Instance->Show();
}

void DailyButtons::OnDailyRewardButtonClicked() {
    if (!DailyRewardPopup::Instance) return;
    if (DailyRewardButton) UIUtility::OnButtonClicked(&DailyRewardButton->transform());
    DailyRewardPopup::Instance->Show();
}

namespace {

// Returns the button and hands its mark back through the out parameter, which must not be null.
CustomButton& MenuButton(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         Icon icon, const std::string& label, GameObject** mark) {
    const UiStyle& st = UiStyle::Get();
    CustomButton& b =
        Button(parent, name, anchor, pos, glm::vec2(172, 172), Style(st.Neutral, st.NeutralShade, 46));
    RectTransform& face = RectTransform::Of(b.gameObject());
    IconImage(face, "Icon", icon, kCenter, glm::vec2(0, 26), 100);
    Label(face, "Label", label, kBottom, glm::vec2(0, 36), glm::vec2(190, 56), Headline(34));
    Image& dot = Panel(face, "Notif", kTopRight, glm::vec2(-14, -14), glm::vec2(64, 64), st.Danger, 32, true);
    dot.SetShape(UiShape::Circle(4, Color::White()));
    // The mark overlaps the button's corner and must not catch clicks meant for the button.
    dot.raycastTarget = false;
    Label(RT(dot), "Text", "!", kCenter, glm::vec2(0, 2), glm::vec2(60, 60), Headline(46));
    dot.gameObject().AddComponent<NotifBubble>();
    *mark = &dot.gameObject();
    return b;
}

}  // namespace

void BuildDailyButtons(UIController& ui) {
    GameObject* start = ui.refs().StartScreen;
    if (!start) return;
    RectTransform& screen = RectTransform::Of(*start);
    RectTransform& root = Stretched(screen, "DailyButtons");
    auto* buttons = root.gameObject().AddComponent<DailyButtons>();
    buttons->DailyMissionButton =
        &MenuButton(root, "DailyMissionButton", kTopLeft, glm::vec2(110, -450), Icon::Tick,
                    UiText::Get("DailyMissions"), &buttons->DailyMissionsNotif);
    buttons->DailyRewardButton =
        &MenuButton(root, "DailyRewardButton", kTopRight, glm::vec2(-110, -450), Icon::Chest,
                    UiText::Get("DailyRewards"), &buttons->DailyRewardNotif);
    // Comes last because Wire reads the two button pointers assigned above.
    buttons->Wire();
}

}  // namespace vorlin
