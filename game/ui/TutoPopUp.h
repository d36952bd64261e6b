#pragma once
// The tutorial video popup: the clip playing into a picture over a white card, and a close button
// that is locked for a moment when the player comes back to a zone after a failure.
// Closing it runs the zone's callback (the drawing hint).
#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class VideoPlayer;
class Transform;
struct VideoClip;

// Not one of the registered popups: the back key reaches it through the screen controller.
class TutoPopUp : public Component {
public:
    using AfterVideoDelegate = std::function<void()>;

    VideoPlayer* Player = nullptr;
    CustomButton* Button = nullptr;
    GameObject* VisualRoot = nullptr;
    Image* BGImage = nullptr;
    Image* PlayerImage = nullptr;
    bool IsActive = false;
    // After a failure the clip holds its close button this long (real seconds, at most the clip's
    // length): long enough to look at the move again, short enough not to feel stuck.
    float AfterFailLockSeconds = 1.0f;
    AfterVideoDelegate _callback;
    const VideoClip* _currentClip = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void PrepareVideo(const VideoClip* clip);
    void ShowVideo(bool afterFail, AfterVideoDelegate callback);
    void CloseVideo();
    void ToggleVisualRoot(bool show);
    void ChangeButtonAvailability(bool available);

private:
    void OnPlayerLooped();
    void OnPlayerError(const std::string& message);
    void WirePlayer();
    Tween unlockCall_;
    Tween scaleIn_;
    bool wired_ = false;
};

}  // namespace vorlin
