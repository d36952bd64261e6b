#pragma once
// The publisher shell's persistent manager: ad operations, the floating message, the quit
// dialog's state and the cross-promotion item. Survives scene loads.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/publisher/KxPlatform.h"

namespace vorlin {

class KxManager : public Component {
public:
    static inline KxManager* Instance = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    bool IsADReady(const std::string& adName);
    // Rewarded video: onComplete runs once, true only for a video watched to its end. When an
    // owner is given, the answer is dropped once that object is gone (its screen closed).
    void ShowRewardVideo(const std::string& adName, std::function<void(bool)> onComplete,
                         const Object* owner = nullptr);
    void ShowAD(const std::string& adName);
    void ShowBanner();
    void HideBanner();
    void ShowNativeAd();
    void HideNativeAd();
    bool RewardedPending() const { return pending_.active; }

    void ShowFloatText(const std::string& txt);
    Event<const std::string&> OnFloatText;  // the UI shows the message
    const std::string& LastFloatText() const { return lastFloatText_; }

    void ShowQuit();
    void CloseQuit();
    void QuitGame();
    void ShowPushItem(bool show);
    bool PushItemVisible() const { return pushItemVisible_; }
    void ShowVivoFeedback();
    void HideVivoFeedback();
    bool FeedbackShown() const;
    // The back key reaches the shell first: it closes the quit dialog or the feedback panel when
    // one is open (true), else it is left to the game.
    bool HandleBack();
    int FloatTextsShown() const { return floatTextsShown_; }

    // The shell's furniture (built with the manager, survives scene loads).
    GameObject* quitObj = nullptr;
    GameObject* vivoFeedback = nullptr;
    GameObject* pushItem = nullptr;

    bool OpenEgg = true;
    bool showBanner = false;
    bool showQuitGame = false;
    Kx::AdRect load_msg{0, 0, 0, 0};
    bool load_msgActive = false;
    // Extra seconds beyond the video's length before an unanswered request counts as failed.
    float RewardedAnswerMargin = 10.0f;

    // Hooks into the game that the game scene installs (screen and pause).
    std::function<void(bool)> SetGamePaused = [](bool) {};
    std::function<bool()> OnStartScreen = [] { return true; };
    // Whether a popup or the shop lies over the start panel (the cross-promotion item hides then).
    std::function<bool()> StartPanelCovered = [] { return false; };

private:
    struct Pending {
        bool active = false;
        unsigned id = 0;
        float remaining = 0;
        std::function<void(bool)> callback;
        LifeLink owner;
    };
    void Answer(unsigned id, bool watched);

    Pending pending_;
    unsigned nextId_ = 1;
    std::string lastFloatText_;
    int floatTextsShown_ = 0;
    bool pushItemVisible_ = false;
};

}  // namespace vorlin
