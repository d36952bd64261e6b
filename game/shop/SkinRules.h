#pragma once
// What the player owns, may buy and may be given: pure functions of a catalogue and a save.
// A name that is not in the catalogue resolves to nothing everywhere.
#include <string>
#include <string_view>
#include <vector>

#include "game/shop/SkinCatalogue.h"

namespace vorlin {

class Rng;
class VorlinSave;

namespace skins {

// Trimmed, lower case, every space removed.
std::string StandardizeName(std::string_view name);
// The catalogue Name of the first character skin, then ramp skin, whose standardized name
// equals the standardized name; empty when none.
std::string CheckName(const ShopItems& items, std::string_view name);
// The first character skin named exactly so, else the first ramp skin, else null.
SkinObject* GetSkinWithName(const ShopItems& items, std::string_view name);
// Index in the character list, else in the ramp list, else -1 (the ranges overlap).
int GetSkinIndexWithName(const ShopItems& items, std::string_view name);

bool IsSkinUnlocked(const VorlinSave& save, const SkinObject* skin);
bool IsSkinSelected(const VorlinSave& save, const SkinObject* skin);

// Locked character skins of that rarity, then locked ramp skins of it.
std::vector<SkinObject*> GetAllLockedItems(const ShopItems& items, const VorlinSave& save, int rarity);
// Locked skins of rarities 0..2 of one kind.
std::vector<SkinObject*> GetAllLocked(const ShopItems& items, const VorlinSave& save, SkinKind kind);
// The price of a skin of that rarity of that kind (rarities above 2 cost the rarity-2 price).
int PriceOf(const ShopItems& items, SkinKind kind, int rarity);
// Whether some locked skin of rarity 0..2 of that kind costs no more than the coins held.
bool HasPurchasable(const ShopItems& items, const VorlinSave& save, SkinKind kind);
// 1 when a ramp skin is affordable, else 0 when a character skin is, else -1.
int EnoughMoneyToBuyFromPage(const ShopItems& items, const VorlinSave& save);

// The names gifts hold back for themselves: the daily-missions gift, the next progression gift
// and the third daily reward's skin, each only when its flag asks for it.
struct GiftReservations {
    bool ignoreDailyMissionGift = true;
    bool ignoreNextProgressionGift = true;
    bool ignoreDailyRewardGift = true;
};

// A skin to give away. With an order ("A, B; C"), the first listed skin that is in the
// catalogue, not reserved, not owned and not proposed yet (its name is then added to
// ProposedItems; the caller saves). Otherwise a random locked, unreserved skin of rarity
// topRarity down to min (max is not used); null when there is none.
SkinObject* GetLockedItemInRarityRange(const ShopItems& items, VorlinSave& save, int min, int max,
                                       std::string_view order, const GiftReservations& reserved, Rng& rng,
                                       int topRarity = 2);

}  // namespace skins
}  // namespace vorlin
