/*
 * Looks up a skin's rarity in the current catalogue and fills whichever labels are set, leaving
 * the rarity labels alone when the index is out of range.
 */
#include "game/shop/SkinLabels.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shop/SkinCatalogue.h"

namespace vorlin {

const SkinRarity* SkinLabels::Show(const SkinObject& skin,
                                   const std::function<std::string(const std::string&)>& localize) const {
    const ShopItems& items = CurrentShopItems();
    const SkinRarity* rarity = skin.Rarity >= 0 && size_t(skin.Rarity) < items.Rarities.size()
                                   ? &items.Rarities[size_t(skin.Rarity)]
                                   : nullptr;
    if (RarityBox && rarity) RarityBox->color = rarity->TextColor;
    if (RarityText && rarity) RarityText->SetText(localize(rarity->Name));
    if (NameText) NameText->SetText(localize(skin.NameLocKey));
    // Points into the loaded catalogue, so it must not be kept after the catalogue is replaced.
    return rarity;
}

}  // namespace vorlin
