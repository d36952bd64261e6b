/*
 * Helpers that format a countdown, show a skin's rarity and picture, hide the start screen and
 * animate a title and close cross. They keep no state: they work on the widgets passed in and on
 * shared game objects, and pass over those that are null.
 */
#include "game/daily/DailyPopupParts.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"

namespace vorlin {

// Hours are not folded into days: 90061 seconds gives 25:01:01. A countdown already past shows
// 00:00:00.
std::string HoursMinutesSeconds(long long seconds) {
    seconds = std::max(0LL, seconds);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void ShowRarity(int rarity, Image* box, Text* boxText, Image* outline) {
    const ShopItems& items = CurrentShopItems();
    // An unknown rarity leaves the widgets as they were.
    if (rarity < 0 || size_t(rarity) >= items.Rarities.size()) return;
    const SkinRarity& r = items.Rarities[size_t(rarity)];
    if (box) box->color = r.TextColor;
    if (outline) outline->color = r.TextColor;
    if (boxText) boxText->SetText(UiText::Get(r.Name));
}

void ShowInBooth(const SkinObject& skin, const Image* background, Image* picture) {
    SkinPhotoBooth* booth = SkinPhotoBooth::Instance;
    if (!booth) return;
    // The booth is given the background's colour, or white without one. Display comes before the
    // sprite is taken for picture.
    booth->Display3DSkin(skin, background ? background->color : Color::White(), Skin3DDiplayMode::Classic);
    if (picture) picture->SetSprite(booth->PictureSprite());
}

void HideStartScreenUnder() {
    UIController* ui = UIController::Instance;
    if (!ui) return;
    ui->mapHooks.WorldMapClose();
    if (ui->refs().SettingsButton) ui->refs().SettingsButton->gameObject().SetActive(false);
    if (ui->refs().StartScreen) ui->refs().StartScreen->SetActive(false);
}

// Both objects are hidden at once and grow to full size after 0.2 seconds, the title from a flat
// strip, the cross from a tenth of its size. The caller's tweens hold only the delay, not the
// growth, and must outlive this call.
void PopInTitleAndCross(GameObject* title, GameObject* cross, Component& owner, Tween& titleTween,
                        Tween& crossTween) {
    auto pop = [&owner](GameObject* o, glm::vec3 from, Tween& tween) {
        if (!o) return;
        o->SetActive(false);
        // Drops a delay still pending from an earlier opening, so the pop does not run twice.
        tween.Kill();
        tween =
            Tweens::DelayedCall(0.2f, [o, from] {
                o->SetActive(true);
                o->transform().SetLocalScale(from);
                Tweens::Scale(o->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true).SetLink(*o);
            }).SetLink(owner.gameObject());
    };
    pop(title, glm::vec3(1.0f, 0.1f, 1.0f), titleTween);
    pop(cross, glm::vec3(0.1f), crossTween);
}

}  // namespace vorlin
