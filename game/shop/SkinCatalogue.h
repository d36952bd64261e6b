#pragma once
// The skin catalogue: every character and ramp skin the game sells or gives, their rarities and
// the unlock orders of the gifts, read from assets/data/shop.json. A character skin is a rider
// template (its look and hats); a ramp skin is one of the ramp skins of ramp_skins.json. The
// rules about owning, proposing and pricing skins are pure functions of a catalogue and a save
// (SkinRules.h), so the chest room, the daily missions and rewards and the codes share them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "game/character/RiderModel.h"

namespace vorlin {

class Sprite;
class Template;
struct RampSkin;

enum class SkinKind { Character, Ramp };

// The look of one rarity in the shop and the popups; indexed by rarity.
struct SkinRarity {
    std::string Name;  // localization key ("Common", "Rare", ...)
    Color BGColor = Color::White();
    Color TextColor = Color::White();
};

struct SkinObject {
    virtual ~SkinObject() = default;
    std::string Name;  // the identifier stored in the save
    int Rarity = 0;
    SkinKind Kind = SkinKind::Character;
    std::string NameLocKey;             // what the player reads
    std::shared_ptr<Sprite> ShopPicto;  // painted by the photo booth at start-up (null before)
};

struct CharacterSkinObject : SkinObject {
    CharacterSkinObject();
    ~CharacterSkinObject() override;
    RiderLook Look;
    // Body colour and hats (CharacterSkinModifier's text form).
    std::string Description;
    // The rider template of this skin; built with the catalogue, lives as long as it.
    std::unique_ptr<Template> Skin;
};

struct RampSkinObject : SkinObject {
    std::shared_ptr<RampSkin> Skin;
};

struct ShopItems {
    std::vector<std::unique_ptr<CharacterSkinObject>> CharacterSkins;  // catalogue order
    std::vector<std::unique_ptr<RampSkinObject>> RampSkins;
    std::vector<SkinRarity> Rarities;
    std::string StartCharacterSkin = "Base";
    std::string StartRampSkin = "Ice";
    std::vector<int> CharacterSkinCosts{3000, 6000, 10000};
    std::vector<int> RampSkinCosts{3000, 6000, 10000};
    int FreeButtonValue = 1000;
    std::string DailyLoginSkinUnlockOrder, DailyMissionsSkinUnlockOrder, ChestRoomSkinUnlockOrder;
    // Character skins only present for tests and the hidden-skin command, never sold.
    std::vector<std::unique_ptr<CharacterSkinObject>> HiddenSkins;
};

// Loading. Parse fails with one line naming the entry (an unknown rarity, a ramp skin whose
// template is not in ramp_skins.json, a name used twice, a start skin not in the catalogue).
bool ParseShopItems(std::string_view json, ShopItems& out, std::string& error);
// Loads assets/data/shop.json once; the error names the file and the entry.
bool LoadShopItems(std::string& error);
// The loaded catalogue (loads it on first use; an empty catalogue when that fails).
ShopItems& CurrentShopItems();
// Replaces the loaded catalogue (tests).
void SetShopItems(std::unique_ptr<ShopItems> items);

// The rider template built for a look and a description (hats). The default rider uses it too.
std::unique_ptr<Template> MakeCharacterSkinTemplate(const std::string& name, const RiderLook& look,
                                                    const std::string& description);

}  // namespace vorlin
