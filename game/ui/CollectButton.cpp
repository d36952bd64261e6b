/*
 * Dresses one button face in one of three looks. Show switches the content roots and repaints the
 * shared face, storing the colours in the inherited active fields so that a later Refresh keeps
 * the look. Clicks go through the base class.
 */
#include "game/ui/CollectButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiText.h"

namespace vorlin {

void CollectButton::Show(CollectButtonType type) {
    Type = type;
    if (AdText) AdText->SetText(UiText::Get("CollectX5"));
    if (ClassicRoot) ClassicRoot->SetActive(type == CollectButtonType::Classic);
    if (ChestRoomRoot) ChestRoomRoot->SetActive(type == CollectButtonType::ChestRoom);
    if (AdRoot) AdRoot->SetActive(type == CollectButtonType::Ad);
    if (NoThanksRoot) NoThanksRoot->SetActive(type == CollectButtonType::Ad);
    // The face is found in Awake; before that, Show only switches the roots.
    if (_bgImage) {
        ActiveColor = type == CollectButtonType::Ad          ? AdColor
                      : type == CollectButtonType::ChestRoom ? ChestColor
                                                             : ClassicColor;
        _bgImage->color = ActiveColor;
        ActiveBevelColor = type == CollectButtonType::Ad          ? AdShade
                           : type == CollectButtonType::ChestRoom ? ChestShade
                                                                  : ClassicShade;
        if (auto* lip = _bgImage->gameObject().GetComponent<Shadow>()) lip->SetEffectColor(ActiveBevelColor);
        UiShape shape = _bgImage->shape();
        if (shape.borderWidth > 0.0f) {
            // Moves the face colour 35% towards white: a channel of 0.2 becomes 0.48.
            shape.borderColor = Color::Lerp(ActiveColor, Color::White(), 0.35f);
            _bgImage->SetShape(shape);
        }
    }
}

// Hides the contents only; the face, its colours and Type stay as the last Show left them.
void CollectButton::Hide() {
    if (ClassicRoot) ClassicRoot->SetActive(false);
    if (ChestRoomRoot) ChestRoomRoot->SetActive(false);
    if (AdRoot) AdRoot->SetActive(false);
    if (NoThanksRoot) NoThanksRoot->SetActive(false);
}

void CollectButton::OnClick() {
    CustomButton::OnClick();
    // The base click has already given feedback with false; this call passes true.
    UIUtility::OnButtonClicked(ButtonImage ? &ButtonImage->transform() : &transform(), true);
}

}  // namespace vorlin
