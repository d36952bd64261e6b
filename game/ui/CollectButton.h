#pragma once
// The end screen's collect button and its looks: plain collect, chest room, or a five-fold
// collect by video with a refusal control under it.
#include "game/ui/CustomButton.h"

namespace vorlin {

class GameObject;
class Text;

enum class CollectButtonType { Classic = 0, Ad = 1, ChestRoom = 2 };

class CollectButton : public CustomButton {
public:
    GameObject* ClassicRoot = nullptr;
    GameObject* ChestRoomRoot = nullptr;
    GameObject* AdRoot = nullptr;
    Text* AdText = nullptr;
    GameObject* NoThanksRoot = nullptr;
    CollectButtonType Type = CollectButtonType::Classic;

    void Show(CollectButtonType type);
    void Hide();
    void OnClick() override;
    // Face colours of each look (the face is shared).
    Color ClassicColor = Color::White(), AdColor = Color::White(), ChestColor = Color::White();
    Color ClassicShade = Color::Gray(), AdShade = Color::Gray(), ChestShade = Color::Gray();
};

}  // namespace vorlin
