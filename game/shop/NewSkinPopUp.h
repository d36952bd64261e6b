#pragma once
// The popup that celebrates every unlocked skin: the skin dancing in the photo booth over the
// rarity's colour, its name and rarity badge, and two answers — equip it now, or keep the
// current one. Any screen that gives a skin shows it through ShopManager::UnlockSkin.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/shop/SkinLabels.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;

class NewSkinPopUp : public Component {
public:
    static inline NewSkinPopUp* Instance = nullptr;
    using Callback = std::function<void(bool equip)>;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Shows the skin; callback(true) for yes, (false) for no. A popup already open is answered
    // with no first.
    void Show(const SkinObject& skin, Callback callback);
    void OnYesButtonClicked();
    void OnNoButtonClicked();
    bool IsShown() const;
    const std::string& ShownSkin() const { return shownSkin_; }

    GameObject* Root = nullptr;
    Image* SkinBG = nullptr;
    Image* SkinPicture = nullptr;  // shows the booth's render texture
    Text* TitleText = nullptr;
    SkinLabels Labels;  // the skin's name and rarity
    RectTransform* JapaneseSunRoot = nullptr;
    float RotSpeed = 30.0f;
    CustomButton* YesButton = nullptr;
    CustomButton* NoButton = nullptr;
    bool EquipSkinByDefault = true;
    // Seconds of the celebration music after which closing leaves it alone.
    float MusicSkipTo = 8.0f;

    // What the popup reaches outside the shop (set when the scene is built).
    std::function<void(const std::string&, float, float)> PlaySound = [](const std::string&, float, float) {};
    std::function<void(const std::string&)> Haptic = [](const std::string&) {};
    std::function<std::string(const std::string&)> Localize = [](const std::string& k) { return k; };
    std::function<void(float volume)> PlayCelebration = [](float) {};
    // The celebration's position in seconds, or < 0 when it does not play; and a jump in it.
    std::function<float()> CelebrationTime = [] { return -1.0f; };
    std::function<void(float seconds)> SkipCelebrationTo = [](float) {};
    std::function<void(GameObject&, bool subscribe)> DarkBackground = [](GameObject&, bool) {};

private:
    void Close(bool equip);
    Callback callback_;
    std::string shownSkin_;
    Tween titleTween_;
};

}  // namespace vorlin
