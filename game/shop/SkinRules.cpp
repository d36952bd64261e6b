/*
 * Answers questions about skins from a catalogue and a save: finding them by name, whether they
 * are unlocked, what they cost and which one to give next. Lookups search the character skins
 * before the ramp skins and ignore the hidden ones. The returned pointers belong to the catalogue
 * and last only as long as it does. GetLockedItemInRarityRange is the one function here that
 * changes the save, when it gives a skin from an unlock order.
 */
#include "game/shop/SkinRules.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Random.h"
#include "game/core/Save.h"

namespace vorlin::skins {

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Keeps catalogue order and adds to what out already holds, so callers can chain several lists or
// rarities.
template <typename List>
void AppendLocked(const List& list, const VorlinSave& save, int rarity, std::vector<SkinObject*>& out) {
    for (const auto& s : list)
        if (s->Rarity == rarity && !IsSkinUnlocked(save, s.get())) out.push_back(s.get());
}

}  // namespace

// Drops all white space and lowers the case, so " Ice Cube" and "icecube" compare equal. The casts
// to unsigned char are needed because isspace and tolower are undefined for negative char values.
std::string StandardizeName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Turns a loosely typed name into the catalogue's exact spelling, which the other lookups need. No
// match gives an empty string.
std::string CheckName(const ShopItems& items, std::string_view name) {
    const std::string wanted = StandardizeName(name);
    for (const auto& s : items.CharacterSkins)
        if (StandardizeName(s->Name) == wanted) return s->Name;
    for (const auto& s : items.RampSkins)
        if (StandardizeName(s->Name) == wanted) return s->Name;
    return {};
}

SkinObject* GetSkinWithName(const ShopItems& items, std::string_view name) {
    for (const auto& s : items.CharacterSkins)
        if (s->Name == name) return s.get();
    for (const auto& s : items.RampSkins)
        if (s->Name == name) return s.get();
    return nullptr;
}

// The index counts within the skin's own list, so a character and a ramp can both answer 2; the
// caller has to know the kind. An unknown name gives -1.
int GetSkinIndexWithName(const ShopItems& items, std::string_view name) {
    for (size_t i = 0; i < items.CharacterSkins.size(); ++i)
        if (items.CharacterSkins[i]->Name == name) return int(i);
    for (size_t i = 0; i < items.RampSkins.size(); ++i)
        if (items.RampSkins[i]->Name == name) return int(i);
    return -1;
}

bool IsSkinUnlocked(const VorlinSave& save, const SkinObject* skin) {
    if (!skin) return false;
    return Contains(skin->Kind == SkinKind::Character ? save.UnlockedCharacterSkins : save.UnlockedRampSkins,
                    skin->Name);
}

bool IsSkinSelected(const VorlinSave& save, const SkinObject* skin) {
    if (!skin) return false;
    return skin->Name ==
           (skin->Kind == SkinKind::Character ? save.SelectedCharacterSkin : save.SelectedRampSkin);
}

std::vector<SkinObject*> GetAllLockedItems(const ShopItems& items, const VorlinSave& save, int rarity) {
    std::vector<SkinObject*> out;
    AppendLocked(items.CharacterSkins, save, rarity, out);
    AppendLocked(items.RampSkins, save, rarity, out);
    return out;
}

// Sorted by rarity, then by catalogue order. It covers rarities 0 to 2, the ones the price lists
// have.
std::vector<SkinObject*> GetAllLocked(const ShopItems& items, const VorlinSave& save, SkinKind kind) {
    std::vector<SkinObject*> out;
    for (int r = 0; r <= 2; ++r) {
        if (kind == SkinKind::Character)
            AppendLocked(items.CharacterSkins, save, r, out);
        else
            AppendLocked(items.RampSkins, save, r, out);
    }
    return out;
}

// The rarity is clamped to the prices there are: with three prices, rarity 5 costs as much as
// rarity 2, and -1 as much as 0. The empty list returns first, since the clamp's upper bound would
// otherwise be -1, below its lower bound.
int PriceOf(const ShopItems& items, SkinKind kind, int rarity) {
    const std::vector<int>& costs =
        kind == SkinKind::Character ? items.CharacterSkinCosts : items.RampSkinCosts;
    if (costs.empty()) return 0;
    return costs[size_t(std::clamp(rarity, 0, std::min(2, int(costs.size()) - 1)))];
}

bool HasPurchasable(const ShopItems& items, const VorlinSave& save, SkinKind kind) {
    for (SkinObject* s : GetAllLocked(items, save, kind))
        if (PriceOf(items, kind, s->Rarity) <= save.CurrencyAmount) return true;
    return false;
}

// Answers 1 when a ramp skin is affordable, otherwise 0 for a character skin and -1 for neither,
// so ramps win when both are. A price equal to the money held counts as affordable.
int EnoughMoneyToBuyFromPage(const ShopItems& items, const VorlinSave& save) {
    if (HasPurchasable(items, save, SkinKind::Ramp)) return 1;
    if (HasPurchasable(items, save, SkinKind::Character)) return 0;
    return -1;
}

// Tries the unlock order first and falls back to a random locked skin with a rarity from topRarity
// down to min. Returns null when nothing is left to give.
SkinObject* GetLockedItemInRarityRange(const ShopItems& items, VorlinSave& save, int min, int /*max*/,
                                       std::string_view order, const GiftReservations& reserved, Rng& rng,
                                       int topRarity) {
    // Names promised to other gifts, collected only for the flags that are set. Both the order and
    // the random pool skip them, so the same skin is not given twice.
    std::vector<std::string> held;
    if (reserved.ignoreDailyMissionGift && save.dailyMissionsGift) held.push_back(*save.dailyMissionsGift);
    if (reserved.ignoreNextProgressionGift && save.nextProgressionGift)
        held.push_back(*save.nextProgressionGift);
    if (reserved.ignoreDailyRewardGift && save.DailyRewards && save.DailyRewards->size() == 3 &&
        (*save.DailyRewards)[2].SkinGift)
        held.push_back(*(*save.DailyRewards)[2].SkinGift);

    if (!order.empty()) {
        size_t start = 0;
        // Entries are split at commas or semicolons, so "Ice, Base;Gold" gives three, and blank
        // ones are skipped. The first entry that exists and is not held, unlocked or already
        // proposed wins, whatever its rarity. It is recorded in ProposedItems, so the next call
        // moves on to a later entry even if the player never took this one.
        while (start <= order.size()) {
            size_t end = order.find_first_of(",;", start);
            if (end == std::string_view::npos) end = order.size();
            const std::string_view entry = order.substr(start, end - start);
            start = end + 1;
            if (StandardizeName(entry).empty()) continue;
            SkinObject* skin = GetSkinWithName(items, CheckName(items, entry));
            if (!skin || Contains(held, skin->Name) || IsSkinUnlocked(save, skin) ||
                Contains(save.ProposedItems, skin->Name))
                continue;
            save.ProposedItems.push_back(skin->Name);
            return skin;
        }
    }
    std::vector<SkinObject*> pool;
    // All rarities share one pool, so a rarity with more locked skins fills more of it.
    // ProposedItems plays no part here: a skin proposed earlier can come up again, and the pick is
    // not recorded.
    for (int r = topRarity; r >= min; --r)
        for (SkinObject* s : GetAllLockedItems(items, save, r))
            if (!Contains(held, s->Name)) pool.push_back(s);
    if (pool.empty()) return nullptr;
    // A single candidate is returned without drawing from rng, so the generator's sequence does
    // not advance.
    if (pool.size() == 1) return pool.front();
    return pool[size_t(rng.Range(0, int(pool.size())))];
}

}  // namespace vorlin::skins
