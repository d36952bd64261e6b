/*
 * Runs the tutorial video popup in three steps: PrepareVideo loads a clip while hidden, ShowVideo
 * reveals it from the first frame, and CloseVideo hides it and runs the stored callback. After a
 * failure the close button is locked briefly, and a player error unlocks it and closes the popup.
 * The parts are optional pointers, checked before use.
 */
#include "game/ui/TutoPopUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/GameController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

void TutoPopUp::Awake() {
    WirePlayer();
}

void TutoPopUp::OnDestroy() {
    unlockCall_.Kill();
    scaleIn_.Kill();
}

void TutoPopUp::WirePlayer() {
    // The flag is set even when Button or Player is null, so both must be assigned before the
    // first call; a later one will not wire them.
    if (wired_) return;
    wired_ = true;
    if (Button) Button->OnButtonClicked.Subscribe(*this, [this] { CloseVideo(); });
    if (!Player) return;
    Player->isLooping = false;
    Player->loopPointReached = [this] { OnPlayerLooped(); };
    Player->errorReceived = [this](const std::string& message) { OnPlayerError(message); };
    Player->started = [] { Log::Info("Video player started to play video"); };
    Player->prepareCompleted = [] { Log::Info("Video player prepared successfully"); };
}

void TutoPopUp::PrepareVideo(const VideoClip* clip) {
    WirePlayer();
    Log::Info("Prepare video");
    ToggleVisualRoot(false);
    if (!Player) return;
    Player->Clear(Color::White());
    Log::Info("Player cleared");
    _currentClip = clip;
    Player->SetClip(clip);
    Player->Prepare();
    // If preparation is not finished yet, playback is left to ShowVideo.
    if (!Player->isPrepared()) return;
    Player->SetFrame(0);
    Player->Play();
}

void TutoPopUp::ShowVideo(bool afterFail, AfterVideoDelegate callback) {
    WirePlayer();
    Log::Info("Show video");
    // Replaces a callback that has not run yet; the earlier one is then dropped.
    _callback = std::move(callback);
    if (VisualRoot) {
        Transform& t = VisualRoot->transform();
        scaleIn_.Kill();
        t.SetLocalScale(glm::vec3(0.9f));
        scaleIn_ = Tweens::Scale(t, 1.0f, 0.1f).SetEase(Ease::InQuad).SetUpdate(true).SetLink(*VisualRoot);
    }
    ToggleVisualRoot(true);
    unlockCall_.Kill();
    if (!afterFail) {
        ChangeButtonAvailability(true);
    } else {
        ChangeButtonAvailability(false);
        const float length = Player ? float(Player->length()) : 0.0f;
        // A clip of 0.6 s locks the button for 0.6 s, one of 5 s for 1 s, and without a player the
        // wait is zero.
        const float wait = std::min(length, AfterFailLockSeconds);
        unlockCall_ = Tweens::DelayedCall(wait, [this] { ChangeButtonAvailability(true); }).SetLink(*this);
    }
    // Last, so that a clip that cannot play closes the popup it has just opened.
    if (Player) {
        Player->SetFrame(0);
        Player->Play();
    }
}

void TutoPopUp::CloseVideo() {
    GameController* gc = GameController::Instance;
    // While the game is paused or the button is locked, the call changes nothing and the callback
    // stays stored.
    if (gc && gc->GameInPause) return;
    Log::Info("Video closed");
    if (Button && !Button->IsClickable()) return;
    if (Button) UIUtility::OnButtonClicked(&Button->transform(), true);
    ToggleVisualRoot(false);
    if (_callback) {
        // Taken out of the member before it runs, so a callback that calls ShowVideo can store a
        // new one without losing it.
        AfterVideoDelegate callback = std::move(_callback);
        _callback = nullptr;
        callback();
    }
}

void TutoPopUp::ToggleVisualRoot(bool show) {
    const Color c(1.0f, 1.0f, 1.0f, show ? 1.0f : 0.0f);
    if (BGImage) BGImage->color = c;
    if (PlayerImage) PlayerImage->color = c;
    if (Button) Button->gameObject().SetActive(show);
    if (VisualRoot) VisualRoot->SetActive(show);
    // A hidden clip keeps playing but draws nothing.
    if (Player) Player->SetRendering(show);
    IsActive = show;
}

void TutoPopUp::ChangeButtonAvailability(bool available) {
    if (!Button) return;
    Button->SetIsClickable(available);
    if (Image* face = Button->face()) face->color = available ? Button->ActiveColor : Button->UnactiveColor;
}

void TutoPopUp::OnPlayerLooped() {
    if (!_currentClip || !Player) return;
    Log::Info("Player Looped");
    // Looping is off on the player, so the clip is restarted by hand here.
    Player->SetFrame(0);
    Player->Play();
}

void TutoPopUp::OnPlayerError(const std::string& message) {
    Log::Error("Tuto video error with message : {}", message);
    // A clip that cannot play never keeps the player waiting behind a locked button.
    unlockCall_.Kill();
    // Has to come before CloseVideo, which returns early while the button is locked.
    ChangeButtonAvailability(true);
    CloseVideo();
    Log::Info("Simplified tuto shown");
}

}  // namespace vorlin
