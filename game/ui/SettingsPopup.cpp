/*
 * Shows the settings and writes the player's three switches into the save. Each switch handler
 * fetches the record holding its flag, flips it and goes through Apply, which saves, repaints the
 * buttons and lets the controller check the values. Show and OnCloseButtonClicked are a pair: what
 * one does to DarkBG, the push item and the delayed reveals in title_ and cross_, the other
 * undoes. BuildSettingsPopup fills the widget pointers, calls Wire and leaves the popup hidden.
 */
#include "game/ui/SettingsPopup.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxManagers.h"
#include "game/services/KxAudioManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {

// Holds the sound and music flags, while the haptics flag sits in GameController::GameSave(). The
// result is null without a controller, so callers test it first.
GenericSaveBase* Whole() {
    return GameController::Instance ? GameController::Instance->GetSave() : nullptr;
}

void ShowPushItem(bool show) {
    if (KxManager::Instance) KxManager::Instance->ShowPushItem(show);
}

// The start scale need not be uniform: the title comes in from (1, 0.1, 1), unfolding in height
// only, and the cross from 0.1 on all axes.
void PopScale(Transform& t, glm::vec3 from) {
    t.SetLocalScale(from);
    Tweens::Scale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true).SetLink(t.gameObject());
}

}  // namespace

void PopUpSettings::Wire() {
    Instance = this;
    if (SoundButton.button)
        SoundButton.button->OnButtonClicked.Subscribe(*this, [this] { OnSoundButtonClicked(); });
    if (MusicButton.button)
        MusicButton.button->OnButtonClicked.Subscribe(*this, [this] { OnMusicButtonClicked(); });
    if (HapticsButton.button)
        HapticsButton.button->OnButtonClicked.Subscribe(*this, [this] { OnHapticsButtonClicked(); });
    if (YsBtn) YsBtn->OnButtonClicked.Subscribe(*this, [this] { OpenYs(); });
    if (CrossButton) CrossButton->OnButtonClicked.Subscribe(*this, [this] { OnCloseButtonClicked(); });
    // The channel is read once, at wiring. On any channel but vivo the feedback button is hidden
    // and gets no handler.
    const bool vivo = KxChannel::Instance().channel() == Channel::vivo;
    if (FbBtn) {
        FbBtn->gameObject().SetActive(vivo);
        if (vivo) FbBtn->OnButtonClicked.Subscribe(*this, [this] { OpenVivoFeedback(); });
    }
}

void PopUpSettings::OnDestroy() {
    PopUp::OnDestroy();
    if (Instance == this) Instance = nullptr;
}

bool PopUpSettings::Shown() const {
    return gameObject().activeInHierarchy();
}

void PopUpSettings::Show() {
    // Ignoring a repeated Show keeps one DarkBG subscription for the one Unsubscribe made on
    // closing.
    if (Shown()) return;
    UIUtility::OnPopupShow();
    ShowPushItem(false);
    DisplayButtonsColors();
    if (GameController* gc = GameController::Instance) gc->CheckSettingsValue();
    gameObject().SetActive(true);
    if (Root) Root->SetActive(true);
    if (DarkBG::Instance) DarkBG::Instance->Subscribe(transform());
    if (Root) {
        Root->transform().SetLocalScale(glm::vec3(0.8f));
        Tweens::Scale(Root->transform(), 1.0f, 0.2f).SetUpdate(true).SetLink(*Root);
    }
    // Both are hidden before their timers start, so they do not flash at full size. A missing
    // cross button becomes a null entry that the loop skips.
    for (GameObject* o : {TitleText, CrossButton ? &CrossButton->gameObject() : nullptr})
        if (o) o->SetActive(false);
    // Title and cross both appear at 0.1 s and scale for 0.2 s, so the popup is complete about 0.3
    // s after opening.
    title_ = Tweens::DelayedCall(0.1f, [this] {
                 if (!TitleText) return;
                 TitleText->SetActive(true);
                 PopScale(TitleText->transform(), glm::vec3(1.0f, 0.1f, 1.0f));
             }).SetLink(gameObject());
    cross_ = Tweens::DelayedCall(0.1f, [this] {
                 if (!CrossButton) return;
                 CrossButton->gameObject().SetActive(true);
                 PopScale(CrossButton->transform(), glm::vec3(0.1f));
             }).SetLink(gameObject());
    const GameController* gc = GameController::Instance;
    // The line names both the privacy policy and the terms, so it is shown only when both
    // addresses are set.
    if (BottomText) BottomText->SetActive(gc && !gc->PrivacyURL.empty() && !gc->TermsOfUseURL.empty());
}

void PopUpSettings::DisplayButtonsColors() {
    const GenericSaveBase* whole = Whole();
    const VorlinSave* save = GameController::GameSave();
    // Needs both records: if either is missing, no switch is repainted, not even those whose flag
    // could be read.
    if (!whole || !save) return;
    auto face = [this](Switch& s, bool on) {
        if (!s.button) return;
        // Both button colours get the same value, so the on or off look does not depend on whether
        // the button counts as active. The image is painted as well, to show the change at once.
        s.button->ActiveColor = s.button->UnactiveColor = on ? ActiveColor : UnactiveColor;
        if (Image* img = s.button->gameObject().GetComponent<Image>())
            img->color = on ? ActiveColor : UnactiveColor;
        if (s.state) s.state->SetText(UiText::Get(on ? "SettingOn" : "SettingOff"));
    };
    face(MusicButton, whole->MusicActive);
    face(SoundButton, whole->SoundActive);
    face(HapticsButton, save->HapticsActive);
}

// Called after the flag has been flipped, so the save, the repaint and the controller's check all
// see the new value.
void PopUpSettings::Apply() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    gc->SaveGame();
    DisplayButtonsColors();
    gc->CheckSettingsValue();
}

// Flips the flag before the click feedback, unlike the other two switches. Turning the sound off
// therefore skips the feedback call altogether.
void PopUpSettings::OnSoundButtonClicked() {
    GenericSaveBase* whole = Whole();
    if (!whole) return;
    whole->SoundActive = !whole->SoundActive;
    // The click is heard only once the sound is back on.
    if (whole->SoundActive && SoundButton.button)
        UIUtility::OnButtonClicked(&SoundButton.button->transform());
    Apply();
}

void PopUpSettings::OnHapticsButtonClicked() {
    VorlinSave* save = GameController::GameSave();
    if (!save) return;
    // Runs before the flip, so the feedback is given under the old setting, whichever way the
    // switch goes.
    if (HapticsButton.button) UIUtility::OnButtonClicked(&HapticsButton.button->transform());
    save->HapticsActive = !save->HapticsActive;
    Apply();
}

void PopUpSettings::OnMusicButtonClicked() {
    GenericSaveBase* whole = Whole();
    if (!whole) return;
    if (MusicButton.button) UIUtility::OnButtonClicked(&MusicButton.button->transform());
    whole->MusicActive = !whole->MusicActive;
    Apply();
    // The audio manager is handed the new music flag directly, after Apply. The sound flag is not
    // passed on here.
    if (KxAudioManager::instance) KxAudioManager::instance->SetSound(whole->MusicActive);
}

void PopUpSettings::OpenYs() {
    if (YsBtn) UIUtility::OnButtonClicked(&YsBtn->transform());
    Kx::CoreManager::Instance().OpenPrivacyPolicy();
}

void PopUpSettings::OpenVivoFeedback() {
    if (FbBtn) UIUtility::OnButtonClicked(&FbBtn->transform());
    if (KxManager::Instance) KxManager::Instance->ShowVivoFeedback();
}

void PopUpSettings::OnCloseButtonClicked() {
    // A second close would unsubscribe from DarkBG again and bring the push item back under
    // another screen, so it stops here.
    if (!Shown()) return;
    if (CrossButton) UIUtility::OnButtonClicked(&CrossButton->transform(), true);
    if (GameController* gc = GameController::Instance) gc->SaveGame();
    // Closing within 0.1 s leaves the reveals pending. Left alive, they could fire during a quick
    // reopening and show the title and cross too early.
    title_.Kill();
    cross_.Kill();
    if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
    gameObject().SetActive(false);
    ShowPushItem(true);
}

// ---------------------------------------------------------------- look

PopUpSettings& BuildSettingsPopup(RectTransform& popupRoot) {
    const UiStyle& st = UiStyle::Get();
    PopupFrame f = MakePopupFrame(popupRoot, "PopUpSettings", glm::vec2(860, 1080), UiText::Get("Settings"));
    // Added before the rows, because the table below stores the addresses of this component's
    // switches.
    auto* popup = f.root->AddComponent<PopUpSettings>();
    popup->ActiveColor = st.Play;
    popup->UnactiveColor = Color(0.62f, 0.66f, 0.74f);
    popup->Root = &f.content->gameObject();
    // Found by name, so it must match the object made by MakePopupFrame. Without a match TitleText
    // stays null and Show skips the title's reveal.
    if (Transform* ribbon = f.content->transform().Find("Ribbon")) popup->TitleText = &ribbon->gameObject();

    // Each key serves as the localization key and as the prefix of the object names: "Sound" gives
    // SoundIcon, SoundLabel and SoundButton.
    struct Row {
        const char* key;
        Icon icon;
        PopUpSettings::Switch* out;
    } rows[] = {{"Sound", Icon::Play, &popup->SoundButton},
                {"Music", Icon::Star, &popup->MusicButton},
                {"Vibration", Icon::Hand, &popup->HapticsButton}};
    // The rows land at -220, -390 and -560. A fourth would go to -730, so check the space above
    // the bottom buttons before adding one.
    float y = -220;
    for (const Row& row : rows) {
        IconImage(*f.content, std::string(row.key) + "Icon", row.icon, kTop, glm::vec2(-300, y), 90);
        Label(*f.content, std::string(row.key) + "Label", UiText::Get(row.key), kTop, glm::vec2(-60, y),
              glm::vec2(340, 100), Body(56, st.TextDark));
        CustomButton& b = Button(*f.content, std::string(row.key) + "Button", kTop, glm::vec2(250, y),
                                 glm::vec2(240, 120), Style(st.Play, st.PlayShade, 60));
        // The popup colours these buttons itself, in DisplayButtonsColors.
        b.RefreshColors = false;
        row.out->button = &b;
        // DisplayButtonsColors writes the on or off caption through this pointer each time the
        // popup opens or a switch changes.
        row.out->state = &ButtonLabel(RectTransform::Of(b.gameObject()), "", 52, Icon::Tick, false);
        y -= 170;
    }
    CustomButton& ys = Button(*f.content, "YsBtn", kBottom, glm::vec2(0, 250), glm::vec2(560, 130),
                              Style(st.Neutral, st.NeutralShade, 50));
    ButtonLabel(RectTransform::Of(ys.gameObject()), UiText::Get("PrivacyPolicy"), 52, Icon::Lock, false);
    popup->YsBtn = &ys;
    // Built on every channel; Wire decides whether it is visible.
    CustomButton& fb = Button(*f.content, "FbBtn", kBottom, glm::vec2(0, 100), glm::vec2(560, 130),
                              Style(st.Neutral, st.NeutralShade, 50));
    ButtonLabel(RectTransform::Of(fb.gameObject()), UiText::Get("Feedback"), 52, Icon::Star, false);
    popup->FbBtn = &fb;
    Text& bottom =
        Label(*f.content, "BottomText", UiText::Get("PrivacyPolicy") + " · " + UiText::Get("TermsOfUse"),
              kBottom, glm::vec2(0, 30), glm::vec2(760, 60), Body(36, st.TextDark));
    popup->BottomText = &bottom.gameObject();
    CustomButton& close = Button(*f.content, "CrossButton", kTopRight, glm::vec2(-20, -20),
                                 glm::vec2(110, 110), Style(st.Danger, Color(0.7f, 0.15f, 0.18f), 55));
    IconImage(RectTransform::Of(close.gameObject()), "Icon", Icon::Cross, kCenter, glm::vec2(0, 4), 70);
    popup->CrossButton = &close;
    // Comes after all pointers are set, because Wire skips the buttons that are null. Hiding
    // follows, as Show does nothing on a popup that is already active.
    popup->Wire();
    f.root->SetActive(false);
    return *popup;
}

}  // namespace vorlin
