/*
 * Presents one skin as an offer: Init fills in the labels, frame colour and photo-booth picture,
 * Show activates the object and starts the entry animations, and Hide deactivates it and closes
 * the booth's view. Init hands BG's colour to the booth, and Show then fades that same image.
 * Accepting goes through WatchVideo, whose callback leads to OnTakeIt.
 */
#include "game/shop/UnlockSkinPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

void UnlockSkinPopUp::Awake() {
    Instance = this;
}

void UnlockSkinPopUp::OnTakeItPressed() {
    if (TakeItButton) UIUtility::OnButtonClicked(&TakeItButton->transform(), true);
    // OnTakeIt is looked up when the video's callback runs, so a handler replaced meanwhile is the
    // one called. The default WatchVideo calls back at once.
    WatchVideo("dj_kvrn", [this] { OnTakeIt(); });
}

void UnlockSkinPopUp::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    noThanks_.Kill();
    wiggle_.Kill();
    // Another popup may have claimed Instance in its own Awake; that one must stay registered.
    if (Instance == this) Instance = nullptr;
}

void UnlockSkinPopUp::Init(const SkinObject& skin) {
    unlockableSkin_ = skin.Name;
    if (const SkinRarity* rarity = Labels.Show(skin, Localize); rarity && Outline)
        Outline->color = rarity->TextColor;
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) {
        booth->Display3DSkin(skin, BG ? BG->color : Color::White(), Skin3DDiplayMode::Classic);
        if (Skin3DPicto) Skin3DPicto->SetSprite(booth->PictureSprite());
    }
}

void UnlockSkinPopUp::Show() {
    UIUtility::OnPopupShow();
    gameObject().SetActive(true);
    if (NoThanksButton) NoThanksButton->gameObject().SetActive(false);
    if (SkinRoot) {
        SkinRoot->transform().SetLocalScale(glm::vec3(0.5f));
        Tweens::Scale(SkinRoot->transform(), 1.0f, 0.2f)
            .SetEase(Ease::OutBack)
            .SetUpdate(true)
            .SetLink(gameObject());
    }
    if (BG) {
        BG->color.a = 0.0f;
        Image* bg = BG;
        Tweens::Value(0.0f, 0.5f, 0.2f, [bg](float a) { bg->color.a = a; })
            .SetUpdate(true)
            .SetLink(gameObject());
    }
    // A call left from an earlier Show would reveal the button before this one's delay has run
    // out, so it is killed first.
    noThanks_.Kill();
    noThanks_ = Tweens::DelayedCall(NoThanksDelay, [this] {
                    if (NoThanksButton) NoThanksButton->gameObject().SetActive(true);
                }).SetLink(*this);
    wiggle_.Kill();
    if (RVButtonWiggleRoot) {
        RectTransform* root = RVButtonWiggleRoot;
        wiggle_ = Tweens::PunchRotation(root->transform(), glm::vec3(6.0f), 0.5f, 10, 1.0f)
                      .SetDelay(1.0f)
                      .SetLoops(-1)
                      .SetUpdate(true)
                      .SetLink(gameObject());
    }
}

void UnlockSkinPopUp::Hide() {
    gameObject().SetActive(false);
    noThanks_.Kill();
    wiggle_.Kill();
    if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) booth->Close3DSkin();
}

void UnlockSkinPopUp::Update() {
    if (InternetNeeded) {
        const bool need = !HasInternet();
        // Checked every frame so the notice follows the connection, but SetActive runs only on a
        // change.
        if (InternetNeeded->activeSelf() != need) InternetNeeded->SetActive(need);
    }
    // RotSpeed is in degrees per second: at 5, a frame of 0.02 s adds 0.1 degrees. Unscaled time
    // keeps it turning while the time scale is 0.
    if (Sun)
        Sun->transform().SetLocalEulerAngles(Sun->transform().LocalEulerAngles() +
                                             glm::vec3(0.0f, 0.0f, RotSpeed * Time::unscaledDeltaTime()));
}

}  // namespace vorlin
