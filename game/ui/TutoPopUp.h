#pragma once
// The tutorial video popup: the clip playing into a picture over a white card, and a close button
// that is locked for the clip's length when the player comes back to a zone after a failure.
// Closing it runs the zone's callback (the drawing hint).
#include <functional>

#include "engine/tween/Tween.h"
#include "game/ui/PopUp.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class VideoPlayer;
struct VideoClip;

class TutoPopUp : public PopUp {
public:
    using AfterVideoDelegate = std::function<void()>;

    VideoPlayer* Player = nullptr;
    CustomButton* Button = nullptr;
    GameObject* VisualRoot = nullptr;
    Image* BGImage = nullptr;
    Image* PlayerImage = nullptr;
    bool IsActive = false;
    AfterVideoDelegate _callback;
    const VideoClip* _currentClip = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void PrepareVideo(const VideoClip* clip);
    void ShowVideo(bool afterFail, AfterVideoDelegate callback);
    void CloseVideo();
    void ToggleVisualRoot(bool show);
    void ChangeButtonAvailability(bool available);

    // The popup is not a regular one: the back key reaches it through the screen controller.
    bool CanBeClosed() override { return false; }

private:
    void OnPlayerLooped();
    void OnPlayerError(const std::string& message);
    void WirePlayer();
    Tween unlockCall_;
    Tween scaleIn_;
    bool wired_ = false;
};

}  // namespace vorlin
