#pragma once
// The game's button: a face image, a label and extra images recoloured with its clickable look,
// and a click event raised on pointer up. A button that is not clickable still clicks; only its
// colours change. After its handlers ran the game is saved.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Color.h"

namespace vorlin {

class EventTrigger;
class Image;
class Text;

class CustomButton : public Component {
public:
    using ButtonclickedDelegate = std::function<void()>;

    bool RefreshColors = true;
    Text* LabelText = nullptr;
    std::vector<Image*> imagesToDeActivate;
    Image* ButtonImage = nullptr;  // the face; the image on the button itself when unset
    Event<> OnButtonClicked;
    Color ActiveColor = Color::White();
    Color UnactiveColor = Color::White();
    Color ButtonTextActiveColor = Color::Black();
    Color ButtonTextInactiveColor = Color::Black();
    Color ActiveBevelColor = Color::Gray();
    Color UnactiveBevelColor = Color::Gray();

    bool IsClickable() const { return _IsClickable; }
    void SetIsClickable(bool clickable);

    void Awake() override;
    virtual void Refresh();
    virtual void OnClick();
    virtual void OnButtonDown() {}
    void Init(const std::string& label);

    Image* face() const { return _bgImage; }

protected:
    // The plain click: handlers, then a save, then the press feedback.
    void BaseClick();

    Image* _bgImage = nullptr;
    EventTrigger* _eventTrigger = nullptr;
    bool _IsClickable = true;
};

// A button whose click counts only after a rewarded video was watched to its end.
class AdButton : public CustomButton {
public:
    bool RequireAd = true;
    bool ShowIV = false;
    bool OverrideDefaultColor = false;
    Color OverridenColor = Color::White();
    bool OverrideDefaultUnactiveColor = false;
    Color OverridenUnactiveColor = Color::White();
    Image* AdImage = nullptr;
    std::string AdName = "rewardedVideo";
    bool active = true;
    Event<> OnAdTriggered;  // at once when the video is requested (the caller's feedback)

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick() override;
    void Init(const std::string& label, const std::string& adId);

    bool _proposed = false, _triggered = false, _watched = false;
};

}  // namespace vorlin
