#pragma once
// One upgrade button of the start screen: the upgrade's picture, name and bonus, its price in
// coins (or "Max"), a pointing finger while it is affordable and, when it is not, a free upgrade
// by rewarded video.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class AdButton;
class CustomButton;
class GameObject;
class Image;
class RectTransform;
class Text;

class IncrementalButton : public Component {
public:
    static constexpr const char* kVideoPlacement = "fast_kvrn";

    int IncrementalIndex = 0;
    CustomButton* Button = nullptr;
    Image* ButtonImage = nullptr;
    Image* PictoImage = nullptr;
    Image* CoinImage = nullptr;
    Text* NameText = nullptr;
    Text* PriceText = nullptr;
    Text* LevelText = nullptr;
    GameObject* LevelRoot = nullptr;
    GameObject* FingerObj = nullptr;
    AdButton* AdButton_ = nullptr;
    Color ActiveButtonColor, UnactiveButtonColor;
    Color ActiveTextColor = Color::White(), UnactiveTextColor = Color(1, 1, 1, 0.7f);
    Color _activeImages = Color::White(), _unactiveImages = Color(1, 1, 1, 0.5f);
    bool active = false;
    bool completed = false;
    double _lastClickTime = -1e9;

    // Subscribes the two buttons once the builder has set them.
    void Wire();
    void Refresh();
    void OnClick();
    void OnVideoClick();

private:
    bool SpamGuarded();
};

// "1234" as the price shows it: plain below 1000, "1.2K" below a million, "1.23M" above.
std::string ConvertInBigNumbers(long long value);

// The row of upgrade buttons at the bottom of the start screen, one per upgrade of the controller;
// returns its root.
GameObject& BuildIncrementalButtons(RectTransform& startScreen, float y);

}  // namespace vorlin
