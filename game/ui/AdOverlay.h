#pragma once
// What the publisher's furniture looks like on the desktop: the full-screen rewarded video or
// interstitial of the desktop stand-in (with its countdown and skip or close control), the native
// ad and banner rectangles, and the floating message of the publisher shell.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;

namespace Kx {
class DesktopKxPlatform;
}

class AdOverlay : public Component {
public:
    GameObject* VideoRoot = nullptr;
    Text* TitleText = nullptr;
    Text* HintText = nullptr;
    Text* CountdownText = nullptr;
    Image* Progress = nullptr;
    CustomButton* SkipButton = nullptr;
    Text* SkipText = nullptr;
    RectTransform* NativeAd = nullptr;
    RectTransform* Banner = nullptr;
    // The floating message: its object, text and background.
    RectTransform* FloatRoot = nullptr;
    Text* FloatText = nullptr;

    int ExecutionOrder() const override { return 200; }
    void Start() override;
    void Update() override;

    void ShowFloatTxt(const std::string& text);

private:
    Kx::DesktopKxPlatform* desk_ = nullptr;
    int shownSeconds_ = -1;
    int shownKind_ = -1;
    bool shownClosable_ = false;
    float floatStartY_ = 0.0f;
    Tween floatMove_;
};

// Builds the overlay's own canvas (drawn above the game's interface).
AdOverlay& BuildAdOverlay(class Scene& scene);

}  // namespace vorlin
