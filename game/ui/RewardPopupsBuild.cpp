// The look of the offline-earning and bonus-level popups, and their wiring to the controller,
// the end screen and the back key.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/UIController.h"
#include "game/ui/UiArt.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"
#include "game/ui/Widgets.h"

namespace vorlin {

using namespace uikit;

namespace {

// Creates the widgets first, then the component, because Wire subscribes only to buttons whose
// pointers are already set.
OfflineEarningPopUp& BuildOfflinePopup(RectTransform& popupRoot) {
    const UiStyle& st = UiStyle::Get();
    PopupFrame f =
        MakePopupFrame(popupRoot, "OfflineEarningPopUp", glm::vec2(860, 880), UiText::Get("OfflineEarnings"));
    Label(*f.content, "Desc", UiText::Get("OfflineEarningDesc"), kTop, glm::vec2(0, -200),
          glm::vec2(760, 120), Body(48, st.TextDark));
    Image& coin = IconImage(*f.content, "CoinPicto", Icon::Coin, kCenter, glm::vec2(-150, 40), 170);
    Text& amount = Label(*f.content, "Amount", "0", kCenter, glm::vec2(70, 40), glm::vec2(360, 150),
                         Headline(110, st.Gold));
    amount.SetFont(Bold());
    // Shares its anchor and offset with the plain button below. Show activates exactly one of the
    // two, so they never appear on top of each other.
    CustomButton& video = Button(*f.content, "MultiplyButton", kBottom, glm::vec2(0, 150),
                                 glm::vec2(600, 170), Style(st.Video, st.VideoShade, 60));
    // The caption comes from the fixed key CollectX3 and does not read MultiplierValue, so
    // changing the multiplier means changing this text too.
    ButtonLabel(RectTransform::Of(video.gameObject()), UiText::Get("CollectX3"), 62, Icon::VideoCamera, true);
    CustomButton& plain = Button(*f.content, "NormalButton", kBottom, glm::vec2(0, 150), glm::vec2(520, 170),
                                 Style(st.Play, st.PlayShade, 60));
    ButtonLabel(RectTransform::Of(plain.gameObject()), UiText::Get("Collect"), 66, Icon::Coin, false);

    auto* popup = f.root->AddComponent<OfflineEarningPopUp>();
    popup->MultiplyButton = &video;
    popup->normalBtn = &plain;
    popup->AmountText = &amount;
    // Collect uses this transform for press feedback on an unmultiplied collect, including one
    // made with the back key.
    popup->CloseButtonRoot = &plain.transform();
    popup->CoinPicto = &RT(coin);
    popup->Wire();
    f.root->SetActive(false);
    return *popup;
}

BonusLevelPopup& BuildBonusPopup(RectTransform& popupRoot) {
    const UiStyle& st = UiStyle::Get();
    PopupFrame f = MakePopupFrame(popupRoot, "BonusLevelPopup", glm::vec2(860, 960), "");
    // The popup keeps its own pointer to this label, since Show switches it off and brings it in
    // later, apart from the rest of the popup.
    Text& title = Label(*f.content, "TitleText", UiText::Get("BonusLevel"), kTop, glm::vec2(0, -110),
                        glm::vec2(780, 150), Headline(96, st.Gold));
    UseBoldFace(title);
    Image& glow =
        SpriteImage(*f.content, "Rays", UiArt::Get(UiPicture::Rays), kCenter, glm::vec2(0, 110), 380);
    glow.color = Color(1.0f, 0.8f, 0.3f, 0.9f);
    glow.gameObject().AddComponent<SpriteSpinner>()->RotSpeed = 25.0f;
    IconImage(*f.content, "Coins", Icon::Coin, kCenter, glm::vec2(0, 110), 200);
    // The text sits between the coin and the button; longer translations take a smaller size.
    Label(*f.content, "Desc", UiText::Get("BonusLevelDesc"), kCenter, glm::vec2(0, -95), glm::vec2(760, 120),
          Body(48, st.TextDark))
        .SetBestFit(true, 30, 48);
    // A parent of the same size as the button, there only to be rotated. Turning it shakes button,
    // caption and icon together without touching the button's own rotation.
    RectTransform& wiggle =
        Node(*f.content, "RVButtonWiggleRoot", kBottom, glm::vec2(0, 230), glm::vec2(600, 170));
    CustomButton& unlock = Button(wiggle, "UnlockButton", kCenter, glm::vec2(0), glm::vec2(600, 170),
                                  Style(st.Video, st.VideoShade, 60));
    ButtonLabel(RectTransform::Of(unlock.gameObject()), UiText::Get("PlayBonusLevel"), 58, Icon::VideoCamera,
                true);
    CustomButton& refuse = Button(*f.content, "BonusNoThanksButton", kBottom, glm::vec2(0, 70),
                                  glm::vec2(360, 90), Style(st.Neutral, st.NeutralShade, 45));
    ButtonLabel(RectTransform::Of(refuse.gameObject()), UiText::Get("NoThanks"), 46, Icon::Cross, false);

    auto* popup = f.root->AddComponent<BonusLevelPopup>();
    // Root is the object that also carries the component, so Show's scale-in covers the whole
    // popup. The settings popup differs here: it scales only its content.
    popup->Root = &RectTransform::Of(*f.root).gameObject();
    popup->TitleText = &title.gameObject();
    popup->UnlockButton = &unlock;
    popup->NoThanksButton = &refuse;
    popup->RVButtonWiggleRoot = &wiggle.transform();
    popup->Wire();
    f.root->SetActive(false);
    return *popup;
}

}  // namespace

// GameController must exist by the time this runs. Without it the popups are still built, but the
// offline hook stays unfilled and no offer reaches the popup from the controller.
BonusLevelPopup& BuildRewardPopups(RectTransform& popupRoot) {
    // The hook lives in the controller and may be called after the popup is gone. The handle is
    // therefore asked for the popup on every call, and a null answer does nothing.
    const Ref<OfflineEarningPopUp> offline(&BuildOfflinePopup(popupRoot));
    BonusLevelPopup& bonus = BuildBonusPopup(popupRoot);
    if (GameController* gc = GameController::Instance) {
        gc->incrementalHooks.ShowOfflineEarning = [offline](int amount) {
            if (OfflineEarningPopUp* popup = offline.Get()) popup->Show(amount);
        };
    }
    return bonus;
}

// Both hooks hold a copy of the handle rather than the reference passed in, so a destroyed popup
// turns them into no-ops. The screens may also ask to hide at any time, since Hide returns at once
// when the popup is not shown.
void WireBonusPopupToScreens(BonusLevelPopup& popup, ScreenBonusHooks& screens) {
    const Ref<BonusLevelPopup> bonus(&popup);
    screens.ShowBonusLevelPopup = [bonus] {
        if (BonusLevelPopup* p = bonus.Get()) p->Show();
    };
    screens.HideBonusLevelPopup = [bonus] {
        if (BonusLevelPopup* p = bonus.Get()) p->Hide();
    };
}

}  // namespace vorlin
