#pragma once
// The end screen's skin offer after a level: the skin turning in the photo booth inside its
// rarity's frame, a video button that gives it, and a "no thanks" shown two seconds later.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/shop/SkinLabels.h"

namespace vorlin {

class CustomButton;
class Image;
class RectTransform;

class UnlockSkinPopUp : public Component {
public:
    static inline UnlockSkinPopUp* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init(const SkinObject& skin);
    void Show();
    void Hide();
    // The take-it button: a video, then the end screen's unlock.
    void OnTakeItPressed();
    bool IsShown() const { return gameObject().activeSelf(); }
    const std::string& UnlockableSkin() const { return unlockableSkin_; }

    Image* Skin3DPicto = nullptr;
    Image* BG = nullptr;
    Image* Outline = nullptr;
    RectTransform* SkinRoot = nullptr;
    RectTransform* Sun = nullptr;
    float RotSpeed = 5.0f;
    SkinLabels Labels;  // the skin's name and rarity
    CustomButton* NoThanksButton = nullptr;
    CustomButton* TakeItButton = nullptr;
    GameObject* InternetNeeded = nullptr;
    RectTransform* RVButtonWiggleRoot = nullptr;
    float NoThanksDelay = 2.0f;

    // The end screen's two answers and the services (set when the scene is built).
    std::function<void()> OnTakeIt = [] {};
    std::function<void()> OnRefuse = [] {};
    std::function<bool()> HasInternet = [] { return true; };
    std::function<void(const std::string&, std::function<void()>)> WatchVideo =
        [](const std::string&, std::function<void()> done) { done(); };
    std::function<std::string(const std::string&)> Localize = [](const std::string& k) { return k; };

private:
    std::string unlockableSkin_;
    Tween noThanks_, wiggle_;
};

}  // namespace vorlin
