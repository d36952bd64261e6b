#pragma once
// The settings popup of the start screen: sound, music and vibration switches kept in the save and
// applied at once, the privacy policy through the publisher SDK and, on the channel that has
// one, the store's feedback panel.
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "game/ui/PopUp.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;

class PopUpSettings : public PopUp {
public:
    static inline PopUpSettings* Instance = nullptr;

    struct Switch {
        CustomButton* button = nullptr;
        Text* state = nullptr;  // "On" / "Off"
    };
    Switch SoundButton, MusicButton, HapticsButton;
    CustomButton* YsBtn = nullptr;  // privacy policy
    CustomButton* FbBtn = nullptr;  // feedback (vivo channel only)
    GameObject* Root = nullptr;
    CustomButton* CrossButton = nullptr;
    GameObject* TitleText = nullptr;
    GameObject* BottomText = nullptr;
    Color ActiveColor, UnactiveColor;

    // Subscribes the buttons (the feedback button only on its channel) once the builder set them.
    void Wire();
    void OnDestroy() override;

    void Show();
    bool Shown() const;
    void OnSoundButtonClicked();
    void OnMusicButtonClicked();
    void OnHapticsButtonClicked();
    void OpenYs();
    void OpenVivoFeedback();
    void OnCloseButtonClicked();
    void Close() override { OnCloseButtonClicked(); }
    void CloseWithBackButton() override { OnCloseButtonClicked(); }
    DarkBackKind darkBackKind() const override { return DarkBackKind::Settings; }
    void CloseFromDarkBackground() override { OnCloseButtonClicked(); }

    void DisplayButtonsColors();

private:
    void Apply();
    Tween title_, cross_;
};

// Builds the popup under the popup root, hidden; the start screen's gear opens it.
PopUpSettings& BuildSettingsPopup(RectTransform& popupRoot);

}  // namespace vorlin
