/*
 * Stands between the game and the publisher's SDK: it opens and closes ads through the Kx
 * managers, and keeps the state of the quit dialog, feedback panel and promotion tile. Update
 * drives the platform, times out an unanswered rewarded video and keeps the tile's visibility
 * current. One rewarded request can be pending at a time; its id links the platform's answer, or
 * the timeout, to the right callback. The game supplies pausing and screen checks through hooks.
 */
#include "game/publisher/KxManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/platform/CrashReporter.h"
#include "game/core/GameManager.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManagers.h"
#include "game/publisher/PublisherContent.h"
#include "game/services/LocalizationManager.h"

namespace vorlin {

void KxManager::Awake() {
    // A second manager destroys its object and leaves before registering anything, so the first
    // keeps its commands and its place as Instance.
    if (Instance && Instance != this) {
        scene().Destroy(&gameObject());
        return;
    }
    Instance = this;
    gameObject().DontDestroyOnLoad();
    CrashReporter::Install(DataFolder::Path() + "/crashes", PublisherContent::Game().crashReporterAppId);
    CommandRegistry::Instance().Add(this, "CrashNow", [] {
        Log::Warning("CrashNow: writing through a null pointer");
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    CommandRegistry::Instance().Add(this, "ShowVivoFeedback", [this] { ShowVivoFeedback(); });
    CommandRegistry::Instance().Add(this, "ShowQuit", [this] { ShowQuit(); });
    CommandRegistry::Instance().Add(this, "ShowFloatText", [this](std::string text) { ShowFloatText(text); });
    OpenEgg = true;
    ShowPushItem(false);
    load_msgActive = false;
    showQuitGame = false;
    // The furniture pointers are filled in after the component is added, so they may still be null
    // here.
    if (quitObj) quitObj->SetActive(false);
    if (vivoFeedback) vivoFeedback->SetActive(false);
}

void KxManager::OnDestroy() {
    // The registered commands capture this object's raw pointer and must go before it does.
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

// One press closes one layer, the quit dialog before the feedback panel. It goes through CloseQuit
// so that the game is also unpaused.
bool KxManager::HandleBack() {
    if (showQuitGame) {
        CloseQuit();
        return true;
    }
    if (FeedbackShown()) {
        HideVivoFeedback();
        return true;
    }
    return false;
}

void KxManager::ShowVivoFeedback() {
    if (vivoFeedback) vivoFeedback->SetActive(true);
}

void KxManager::HideVivoFeedback() {
    if (vivoFeedback) vivoFeedback->SetActive(false);
}

bool KxManager::FeedbackShown() const {
    return vivoFeedback && vivoFeedback->activeSelf();
}

void KxManager::OnApplicationFocus(bool /*focused*/) {
    // Audio pauses and resumes with focus through the audio manager.
}

void KxManager::Update() {
    // The platform runs first, so an answer it delivers in this frame counts before the timeout is
    // checked. Real time keeps the countdown going while the game is paused: with the default 60 s
    // and a margin of 10, a silent request fails after 70 s.
    Kx::Platform().Update(Time::unscaledDeltaTime());
    if (pending_.active) {
        pending_.remaining -= Time::unscaledDeltaTime();
        if (pending_.remaining <= 0.0f) {
            Log::Warning("Rewarded video gave no answer in time; counted as not watched");
            Answer(pending_.id, false);
        }
    }
    if (pushItem) {
        const bool show = pushItemVisible_ && !StartPanelCovered();
        if (pushItem->activeSelf() != show) pushItem->SetActive(show);
    }
}

bool KxManager::IsADReady(const std::string& adName) {
    if (KxChannel::Instance().isPingCe) return false;
    return Kx::ADManager::Instance().IsAdReady(adName);
}

void KxManager::Answer(unsigned id, bool watched) {
    if (!pending_.active || pending_.id != id) return;  // late or repeated answers do nothing
    // The request is cleared before the callback runs, so the callback may start another video at
    // once. The id guards the opposite case: if request 5 timed out and 6 is pending, a late
    // answer to 5 matches nothing.
    auto cb = std::move(pending_.callback);
    const LifeLink owner = pending_.owner;
    pending_ = Pending{};
    // An empty owner means none was given and the callback runs regardless; a given owner must
    // still be alive.
    if (owner && !owner.Alive()) return;
    if (cb) cb(watched);
}

void KxManager::ShowRewardVideo(const std::string& adName, std::function<void(bool)> onComplete,
                                const Object* owner) {
    if (KxChannel::Instance().isPingCe) {
        if (onComplete) onComplete(true);
        return;
    }
    HideNativeAd();
    if (pending_.active) {
        Log::Warning("Rewarded video \"{}\" refused: another one is playing", adName);
        return;
    }
    if (!Kx::ADManager::Instance().IsAdReady(adName)) {
        ShowFloatText(LocalizationManager::Text("NoVideoReady"));
        return;
    }
    // The whole request is recorded before OpenAd, so an answer given inside that call already
    // finds it.
    const unsigned id = nextId_++;
    pending_.active = true;
    pending_.id = id;
    pending_.remaining = Kx::Platform().ExpectedVideoSeconds() + RewardedAnswerMargin;
    pending_.callback = std::move(onComplete);
    pending_.owner = owner ? owner->Life() : nullptr;
    // The platform outlives this manager (a scene reload while a video plays): its answer then goes nowhere.
    Kx::ADManager::Instance().OpenAd(adName, [self = Ref<KxManager>(this), id](bool watched) {
        if (KxManager* kx = self.Get()) kx->Answer(id, watched);
    });
}

void KxManager::ShowAD(const std::string& adName) {
    Kx::ADManager::Instance().OpenAd(adName, [](bool) {});
}

void KxManager::ShowBanner() {
    if (showBanner) return;
    Kx::ADManager::Instance().OpenAd("banner");
    showBanner = true;
}

void KxManager::HideBanner() {
    if (!showBanner) return;
    Kx::ADManager::Instance().CloseAd("banner");
    showBanner = false;
}

// The native ad replaces the banner. The caller sets load_msg's position and width beforehand; the
// height follows from the width, so 500 gives 280. While the quit dialog is open, nothing is
// opened.
void KxManager::ShowNativeAd() {
    HideBanner();
    if (showQuitGame) return;
    load_msgActive = true;
    load_msg.height = 0.56f * load_msg.width;
    Kx::ADManager::Instance().OpenAdYs(load_msg, "load_msg");
}

void KxManager::HideNativeAd() {
    load_msgActive = false;
    Kx::ADManager::Instance().CloseAd("load_msg");
}

void KxManager::ShowFloatText(const std::string& txt) {
    // Stored before the event fires, so a listener that reads LastFloatText gets the new message.
    lastFloatText_ = txt;
    ++floatTextsShown_;
    Log::Info("Float text: {}", txt);
    OnFloatText.Invoke(txt);
}

void KxManager::ShowQuit() {
    // A platform with its own exit screen takes over here: the shell's dialog stays closed and the
    // game is not paused by this method.
    if (Kx::PayManager::Instance().IsSupportExit()) {
        Kx::ADManager::Instance().CloseAd("load_msg");
        Kx::PayManager::Instance().OpenExitGame();
        ShowAD("exit_game");
        return;
    }
    if (showQuitGame) return;
    HideNativeAd();
    ShowAD("exit_game");
    ShowPushItem(false);
    // Set while the dialog is up, this flag makes ShowNativeAd refuse and sends the back key to
    // CloseQuit.
    showQuitGame = true;
    SetGamePaused(true);
    if (quitObj) quitObj->SetActive(true);
}

void KxManager::CloseQuit() {
    if (quitObj) quitObj->SetActive(false);
    showQuitGame = false;
    ShowPushItem(OnStartScreen());
    SetGamePaused(false);
}

void KxManager::QuitGame() {
    SetGamePaused(false);
    // There may be no game manager yet, for example while the loading scene runs. Saving comes
    // before the quit request.
    if (GameManagerBase::Instance) GameManagerBase::Instance->SaveGame();
    Application::Instance().RequestQuit();
}

// Records the wish and applies it at once; Update then also hides the tile while the start panel
// is covered. The platform is asked last, and not at all when show is false.
void KxManager::ShowPushItem(bool show) {
    pushItemVisible_ =
        show && !KxChannel::Instance().isPingCe && Kx::XyxManager::Instance().IsHaveHotPushItem();
    if (pushItem && pushItem->activeSelf() != pushItemVisible_) pushItem->SetActive(pushItemVisible_);
}

}  // namespace vorlin
