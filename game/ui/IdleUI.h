#pragma once
// The base of the screen controller: the device class, the registry of open popups, message
// popups, the back operation's last resort (close the top popup or ask to quit), popping texts
// and UI effects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/DeviceType.h"
#include "game/ui/PopUp.h"
#include "game/ui/ScreenServices.h"

namespace vorlin {

class CanvasScaler;
class GameObject;
class RectTransform;
class Sprite;
class Template;
class Text;
class Transform;

class IdleUI : public Component {
public:
    static inline IdleUI* Instance = nullptr;

    DeviceType deviceType = DeviceType::iPhone;
    CanvasScaler* scaler = nullptr;
    float IphoneXHeaderOffset = -90.0f;
    std::vector<PopUp*> OpenedPopUps;
    Transform* PopUpRoot = nullptr;
    const Template* InfoPopupTemplate = nullptr;
    const Template* CustomRatingPopUp = nullptr;
    // Popping texts: their parent and the recipe of one (a root with a Text child).
    RectTransform* ParentPoppingTexts = nullptr;
    const Template* PoppingTextTemplate = nullptr;
    Transform* FXBack = nullptr;
    Transform* FXFront = nullptr;
    bool _PoppingObjectsShouldPop = true;
    bool UiInitialized = false;  // the game manager marked the interface initialised
    // Texts, sounds and vibration for the screens and their popups (WireScreenServices).
    ScreenServices services;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RegisterPopup(PopUp* popup);
    void UnRegisterPopup(PopUp* popup);
    bool IsPopupOpened() const { return !OpenedPopUps.empty(); }

    PopUpInfo* ShowMessage(const std::string& title, const std::string& description,
                           const std::string& acceptButton, const std::string& declineButton,
                           std::shared_ptr<Sprite> image = nullptr,
                           PopUpInfo::PopupCompleteCallback callback = nullptr);
    PopUpInfo* ShowRatingMessage(const std::string& title, const std::string& description,
                                 const std::string& acceptButton, const std::string& declineButton,
                                 std::shared_ptr<Sprite> image = nullptr,
                                 PopUpInfo::PopupCompleteCallback callback = nullptr);

    virtual void HandleBackButton();
    // Closes the message box on top (a question, an ad's message), if one shows.
    bool CloseTopMessage();
    virtual void HandleAfterPopUps() {}
    // The click ripple at a control (the screen controller draws it).
    virtual void TriggerRiddle(Transform& /*button*/) {}

    // A short text that pops up and fades at a canvas point (screen pixels, y up), or at a point
    // of the 3D world.
    void PopText(const std::string& text, glm::vec3 position, const Color& color, const Color& bevelColor,
                 bool worldPos = false);
    // A UI effect from a template, at an anchored position or on a rectangle; it is destroyed
    // after timeToAutodestruct (times the time scale) when that is positive.
    GameObject* SpawnFX(const Template& fx, glm::vec2 anchoredPosition, bool displayedInBack,
                        float timeToAutodestruct);
    GameObject* SpawnFX(const Template& fx, const RectTransform& at, bool displayedInBack,
                        float timeToAutodestruct);
    void ToggleUI(bool on, bool force);
    void TogglePopping() { _PoppingObjectsShouldPop = !_PoppingObjectsShouldPop; }

    // Popping texts waiting in the pool, and in use.
    size_t PoppingTextsFree() const { return freeTexts_.size(); }
    size_t PoppingTextsInUse() const { return usedTexts_; }

protected:
    virtual void RegisterDebugCommands();
    PopUpInfo* OpenInfo(const Template& tpl, const std::string& title, const std::string& description,
                        const std::string& acceptButton, const std::string& declineButton,
                        std::shared_ptr<Sprite> image, PopUpInfo::PopupCompleteCallback callback);

private:
    GameObject* GrabText();
    void DropText(GameObject* text);

    std::vector<GameObject*> freeTexts_;
    size_t usedTexts_ = 0;
};

}  // namespace vorlin
