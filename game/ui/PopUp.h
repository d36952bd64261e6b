#pragma once
// Popups: the base every popup derives from (it registers with the interface while shown), the
// generic message box and its variant over the dark background.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class Sprite;
class Text;

class PopUp : public Component {
public:
    // The completion action handed to popups that report back (skin unlocks).
    using AfterPopUpDelegate = std::function<void(bool success)>;

    // Which popups the dark background closes on the back key, in the order it looks for them.
    enum class DarkBackKind { None, DailyMissions, DailyRewards, Settings };

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual bool CanBeClosed() { return true; }
    virtual void CloseWithBackButton() { Close(); }
    virtual void Close();

    virtual DarkBackKind darkBackKind() const { return DarkBackKind::None; }
    // How the dark background's back operation closes this popup.
    virtual void CloseFromDarkBackground() { Close(); }
};

class PopUpInfo : public PopUp {
public:
    using PopupCompleteCallback = std::function<void(bool accepted)>;

    Text* TitleText = nullptr;
    Image* Image_ = nullptr;  // the optional picture
    Text* DescriptionText = nullptr;
    Text* AcceptButtonText = nullptr;
    Text* DeclineButtonText = nullptr;
    CustomButton* AcceptButton = nullptr;
    CustomButton* DeclineButton = nullptr;
    GameObject* BG = nullptr;

    // Wires the two buttons (the popup's start).
    void Start() override;
    virtual void Open(const std::string& title, const std::string& description,
                      const std::string& acceptButton, const std::string& declineButton,
                      std::shared_ptr<Sprite> image, PopupCompleteCallback callback);
    virtual void ClosePopup(bool accepted);

protected:
    PopupCompleteCallback _callback;
    bool wired_ = false;
    bool closing_ = false;
};

// The message box over the dark background, with the popup opening feedback.
class PopUpInfoVariant : public PopUpInfo {
public:
    void Open(const std::string& title, const std::string& description, const std::string& acceptButton,
              const std::string& declineButton, std::shared_ptr<Sprite> image,
              PopupCompleteCallback callback) override;
    void ClosePopup(bool accepted) override;
};

}  // namespace vorlin
