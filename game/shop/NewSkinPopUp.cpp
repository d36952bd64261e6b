/*
 * Shows a newly unlocked skin and passes the player's answer to the caller exactly once. The
 * stored callback doubles as the open flag: Show sets it, the buttons do nothing without it, and
 * Close clears it before calling it. Sound, music and background go through replaceable functions,
 * while the photo booth is reached through its instance.
 */
#include "game/shop/NewSkinPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

void NewSkinPopUp::Awake() {
    Instance = this;
}

void NewSkinPopUp::OnDestroy() {
    titleTween_.Kill();
    if (Instance == this) Instance = nullptr;
}

bool NewSkinPopUp::IsShown() const {
    return Root && Root->activeSelf();
}

void NewSkinPopUp::Show(const SkinObject& skin, Callback callback) {
    // A popup still open is answered with no before its callback is overwritten. The new callback
    // must not be empty, or neither button would close the popup.
    if (callback_) Close(false);
    callback_ = std::move(callback);
    shownSkin_ = skin.Name;
    PlaySound("PopupShow", 1.0f, 1.0f);
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance)
        booth->Display3DSkin(skin, SkinBG ? SkinBG->color : Color::White(), Skin3DDiplayMode::Fiesta);
    if (SkinPicture && SkinPhotoBooth::Instance)
        SkinPicture->SetSprite(SkinPhotoBooth::Instance->PictureSprite());
    Labels.Show(skin, Localize);
    Haptic("SelectionChange");
    if (Root) {
        Root->SetActive(true);
        DarkBackground(*Root, true);
        Root->transform().SetLocalScale(glm::vec3(0.8f));
        Tweens::Scale(Root->transform(), 1.0f, 0.2f).SetUpdate(true).SetLink(*Root);
    }
    PlayCelebration(0.5f);
    if (TitleText) {
        TitleText->gameObject().SetActive(false);
        // A timer left from an earlier Show is killed so that it cannot reveal the title too soon.
        titleTween_.Kill();
        Text* title = TitleText;
        titleTween_ = Tweens::DelayedCall(0.2f, [title] {
                          title->gameObject().SetActive(true);
                          title->transform().SetLocalScale(glm::vec3(1.0f, 0.1f, 1.0f));
                          Tweens::Scale(title->transform(), 1.0f, 0.2f)
                              .SetEase(Ease::OutBack)
                              .SetUpdate(true)
                              .SetLink(title->gameObject());
                      }).SetLink(*this);
    }
}

void NewSkinPopUp::Update() {
    // Uses unscaled time, so the sun keeps turning while the game is paused.
    if (JapaneseSunRoot && IsShown())
        JapaneseSunRoot->transform().SetLocalEulerAngles(
            JapaneseSunRoot->transform().LocalEulerAngles() +
            glm::vec3(0.0f, 0.0f, RotSpeed * Time::unscaledDeltaTime()));
}

void NewSkinPopUp::OnYesButtonClicked() {
    if (!callback_) return;
    if (YesButton) UIUtility::OnButtonClicked(&YesButton->transform(), true);
    Close(true);
}

void NewSkinPopUp::OnNoButtonClicked() {
    if (!callback_) return;
    Close(false);
}

// The callback is moved out first and called last, when the popup is already hidden and the booth
// closed. It may therefore call Show again without being answered twice.
void NewSkinPopUp::Close(bool equip) {
    Callback cb = std::move(callback_);
    callback_ = nullptr;
    if (Root) {
        Root->SetActive(false);
        DarkBackground(*Root, false);
    }
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) booth->Close3DSkin();
    const float t = CelebrationTime();
    // With MusicSkipTo at 8, closing at second 3 jumps to 8, closing at 9 changes nothing, and a
    // negative time means no music plays.
    if (t >= 0.0f && t < MusicSkipTo) SkipCelebrationTo(MusicSkipTo);
    if (cb) cb(equip);
}

}  // namespace vorlin
