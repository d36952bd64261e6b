/*
 * Turns the text of shop.json into a ShopItems catalogue and keeps the one loaded catalogue for
 * the program. The read helpers check one entry at a time and throw ParseError on the first
 * problem; ParseShopItems catches it and answers false with the message. Rarities are read before
 * the skins, because a skin's rarity is checked against their count. LoadShopItems adds the file
 * path to errors and stores the result behind Loaded(), which CurrentShopItems fills on first use.
 * Skin pointers taken from the catalogue die when LoadShopItems or SetShopItems replaces it.
 */
#include "game/shop/SkinCatalogue.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/render/Sprite.h"
#include "game/character/CharacterSkinModifier.h"
#include "game/character/RiderWiring.h"
#include "game/ramps/RampSkin.h"

namespace vorlin {

// Constructor and destructor are defined here because the header only forward-declares Template,
// and the unique_ptr member needs the complete type to delete it.
CharacterSkinObject::CharacterSkinObject() = default;
CharacterSkinObject::~CharacterSkinObject() = default;

namespace {

using nlohmann::json;

constexpr int kMaxRarities = 8;
// Small enough for an int, so a price that passed the check can be narrowed without loss.
constexpr int kMaxPrice = 10'000'000;

// Carries a message from any read helper up to ParseShopItems, which is the one place that catches
// it.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& message) {
    throw ParseError(message);
}

// An absent optional key gives an empty string, but a key that is present with another type, null
// included, fails even when it is optional. The presence test has to come first: operator[] on a
// const json object requires the key to exist.
std::string String(const json& j, const char* key, const std::string& where, bool required) {
    if (!j.contains(key)) {
        if (required) Fail(fmt::format("{}: needs \"{}\"", where, key));
        return {};
    }
    if (!j[key].is_string()) Fail(fmt::format("{}: \"{}\" must be a string", where, key));
    return j[key].get<std::string>();
}

// Only an absent key gives the fallback; a colour that is present but does not parse is an error,
// so a typing mistake cannot pass as the default.
Color ColorOf(const json& j, const char* key, const std::string& where, const Color& fallback) {
    if (!j.contains(key)) return fallback;
    const std::string text = String(j, key, where, true);
    auto c = Color::ParseHtml(text);
    if (!c) Fail(fmt::format("{}: \"{}\" is not a colour: {}", where, key, text));
    return *c;
}

// The list is taken whole or not at all: without the key the fallback stays, and a list of two or
// four prices is refused rather than padded or cut.
std::vector<int> Prices(const json& root, const char* key, std::vector<int> fallback) {
    if (!root.contains(key)) return fallback;
    const json& v = root[key];
    if (!v.is_array() || v.size() != 3)
        Fail(fmt::format("\"{}\" must list three prices (rarities 0..2)", key));
    std::vector<int> out;
    for (const json& p : v) {
        // The range is tested as long long before the value is narrowed to int, so an oversized
        // number is refused instead of wrapping to a small price.
        if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > kMaxPrice)
            Fail(fmt::format("\"{}\": prices are whole numbers from 0 to {}", key, kMaxPrice));
        out.push_back(p.get<int>());
    }
    return out;
}

// The fields every skin has; the rarity must name one of the catalogue's rarities.
void ReadCommon(const json& j, SkinObject& s, const std::string& where, int rarityCount) {
    if (!j.is_object()) Fail(where + ": must be an object");
    // The name is read first so that the messages below can quote it next to the entry's index.
    s.Name = String(j, "Name", where, true);
    if (s.Name.empty()) Fail(where + ": \"Name\" is empty");
    s.NameLocKey = String(j, "NameLocKey", where, false);
    // Without a localization key the identifier itself serves as the key, so NameLocKey is never
    // empty after this.
    if (s.NameLocKey.empty()) s.NameLocKey = s.Name;
    if (!j.contains("Rarity") || !j["Rarity"].is_number_integer())
        Fail(fmt::format("{} ({}): needs a whole \"Rarity\"", where, s.Name));
    // Compared in the wide type: 4294967296 would become 0 as a 32-bit int and pass for the first
    // rarity.
    const long long r = j["Rarity"].get<long long>();
    if (r < 0 || r >= rarityCount)
        Fail(fmt::format("{} ({}): unknown rarity {} (0..{})", where, s.Name, r, rarityCount - 1));
    s.Rarity = int(r);
}

// Builds one character skin in steps that depend on each other: the common fields give the name
// used in messages, the look and the description are checked, and only then is the rider template
// made from all three.
std::unique_ptr<CharacterSkinObject> ReadCharacter(const json& j, const std::string& where, int rarityCount) {
    auto s = std::make_unique<CharacterSkinObject>();
    s->Kind = SkinKind::Character;
    ReadCommon(j, *s, where, rarityCount);
    const std::string at = fmt::format("{} ({})", where, s->Name);
    if (!j.contains("Look") || !j["Look"].is_object()) Fail(at + ": needs its rider template \"Look\"");
    const json& look = j["Look"];
    RiderLook& l = s->Look;
    // Each colour passes its current value as the fallback, so a look may list only the colours
    // that differ from RiderLook's defaults.
    l.jacket = ColorOf(look, "jacket", at, l.jacket);
    l.pants = ColorOf(look, "pants", at, l.pants);
    l.skin = ColorOf(look, "skin", at, l.skin);
    l.helmet = ColorOf(look, "helmet", at, l.helmet);
    l.board = ColorOf(look, "board", at, l.board);
    l.bucket = ColorOf(look, "bucket", at, l.bucket);
    s->Description = String(j, "Description", at, true);
    // Hats named by the description must exist on the model.
    size_t start = 0;
    // Walks the fields between semicolons. In "ff0000;x;Cap:1", 14 characters long, the fields
    // start at 0, 7 and 9, and the next start, 15, ends the loop. Field 0 must be a colour written
    // without its hash sign, field 1 is not checked here, and later fields name hats unless they
    // are empty. Comparing with <= lets an empty last field be visited too.
    for (int field = 0; start <= s->Description.size(); ++field) {
        size_t end = s->Description.find(';', start);
        if (end == std::string::npos) end = s->Description.size();
        const std::string part = s->Description.substr(start, end - start);
        if (field == 0 && !Color::ParseHtml("#" + part))
            Fail(at + ": the description's body colour is not a colour");
        if (field >= 2 && !part.empty()) {
            // The hat's name is the text before the colon; without a colon find gives npos and the
            // whole field is the name.
            const std::string hat = part.substr(0, part.find(':'));
            const auto& names = RiderHatNames();
            if (std::find(names.begin(), names.end(), hat) == names.end())
                Fail(fmt::format("{}: unknown hat \"{}\"", at, hat));
        }
        start = end + 1;
    }
    s->Skin = MakeCharacterSkinTemplate(s->Name, s->Look, s->Description);
    return s;
}

// Name identifies the entry in the shop and the save, while "Skin" is the key for the lookup in
// RampSkins, so the two may differ. A failed lookup is an error here, so a parsed ramp skin has a
// non-null Skin.
std::unique_ptr<RampSkinObject> ReadRamp(const json& j, const std::string& where, int rarityCount) {
    auto s = std::make_unique<RampSkinObject>();
    s->Kind = SkinKind::Ramp;
    ReadCommon(j, *s, where, rarityCount);
    const std::string at = fmt::format("{} ({})", where, s->Name);
    const std::string skin = String(j, "Skin", at, true);
    s->Skin = RampSkins::Find(skin);
    if (!s->Skin) Fail(fmt::format("{}: the ramp skin \"{}\" is not in ramp_skins.json", at, skin));
    return s;
}

// Compares each entry with the ones before it, so the message points at the later of the two: for
// A, B, A it names index 2. The comparison is exact, including case and spaces, and covers one
// list at a time.
template <typename List>
void CheckUnique(const List& list, const char* kind) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (list[i]->Name == list[k]->Name)
                Fail(fmt::format("{} {} ({}): the name is used twice", kind, i, list[i]->Name));
}

// A static inside a function is created on the first call, so the catalogue can be asked for
// during start-up regardless of the order in which source files are initialised. It holds null
// until something is loaded or set.
std::unique_ptr<ShopItems>& Loaded() {
    static std::unique_ptr<ShopItems> items;
    return items;
}

}  // namespace

std::unique_ptr<Template> MakeCharacterSkinTemplate(const std::string& name, const RiderLook& look,
                                                    const std::string& description) {
    // The lambda captures the look and the description by value, because it runs when the template
    // is instantiated, long after the caller's arguments may be gone.
    return std::make_unique<Template>(name, [look, description](GameObject& root) {
        BuildRider(root, look);
        if (auto* modifier = root.GetComponent<CharacterSkinModifier>()) {
            // The description becomes the modifier's whole list of skins before it is selected, so
            // nothing from an earlier list remains to choose from.
            modifier->skins = {description};
            modifier->SetSkin(description);
        }
    });
}

// Everything is read into a local catalogue that is moved to out at the very end, so a failure
// leaves out as it was. On success error is not touched.
bool ParseShopItems(std::string_view text, ShopItems& out, std::string& error) {
    const json root = ParseJson(text);
    try {
        if (root.is_discarded() || !root.is_object()) Fail("not a JSON object");
        ShopItems items;
        if (!root.contains("Rarities") || !root["Rarities"].is_array() || root["Rarities"].empty() ||
            root["Rarities"].size() > kMaxRarities)
            Fail(fmt::format("\"Rarities\" must list 1 to {} rarities", kMaxRarities));
        // The position in the list is the rarity's number: the first entry is rarity 0, and skins
        // refer to it by that index.
        for (size_t i = 0; i < root["Rarities"].size(); ++i) {
            const json& r = root["Rarities"][i];
            const std::string where = fmt::format("rarity {}", i);
            if (!r.is_object()) Fail(where + ": must be an object");
            SkinRarity rarity;
            rarity.Name = String(r, "Name", where, true);
            rarity.BGColor = ColorOf(r, "BGColor", where, rarity.BGColor);
            rarity.TextColor = ColorOf(r, "TextColor", where, rarity.TextColor);
            items.Rarities.push_back(rarity);
        }
        const int rarityCount = int(items.Rarities.size());
        // Neither list may be empty, since each has to supply a start skin further down.
        for (const char* key : {"CharacterSkins", "RampSkins"})
            if (!root.contains(key) || !root[key].is_array() || root[key].empty())
                Fail(fmt::format("\"{}\" must be a non-empty list", key));
        for (size_t i = 0; i < root["CharacterSkins"].size(); ++i)
            items.CharacterSkins.push_back(
                ReadCharacter(root["CharacterSkins"][i], fmt::format("character skin {}", i), rarityCount));
        // Hidden skins are optional and pass the same entry checks, but stay in their own list, so
        // one of them cannot be the start skin.
        if (root.contains("HiddenSkins")) {
            if (!root["HiddenSkins"].is_array()) Fail("\"HiddenSkins\" must be a list");
            for (size_t i = 0; i < root["HiddenSkins"].size(); ++i)
                items.HiddenSkins.push_back(
                    ReadCharacter(root["HiddenSkins"][i], fmt::format("hidden skin {}", i), rarityCount));
        }
        for (size_t i = 0; i < root["RampSkins"].size(); ++i)
            items.RampSkins.push_back(
                ReadRamp(root["RampSkins"][i], fmt::format("ramp skin {}", i), rarityCount));
        CheckUnique(items.CharacterSkins, "character skin");
        CheckUnique(items.RampSkins, "ramp skin");
        items.StartCharacterSkin = String(root, "StartCharacterSkin", "catalogue", true);
        items.StartRampSkin = String(root, "StartRampSkin", "catalogue", true);
        // Start skins must match a catalogue name exactly; no case or space is forgiven here,
        // unlike in skins::CheckName.
        auto has = [](const auto& list, const std::string& name) {
            for (const auto& s : list)
                if (s->Name == name) return true;
            return false;
        };
        if (!has(items.CharacterSkins, items.StartCharacterSkin))
            Fail(fmt::format("\"StartCharacterSkin\" {} is not a character skin", items.StartCharacterSkin));
        if (!has(items.RampSkins, items.StartRampSkin))
            Fail(fmt::format("\"StartRampSkin\" {} is not a ramp skin", items.StartRampSkin));
        // The prices already in items are the defaults from the header, so a missing key keeps
        // 3000, 6000 and 10000.
        items.CharacterSkinCosts = Prices(root, "CharacterSkinCosts", items.CharacterSkinCosts);
        items.RampSkinCosts = Prices(root, "RampSkinCosts", items.RampSkinCosts);
        if (root.contains("FreeButtonValue")) {
            const json& v = root["FreeButtonValue"];
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMaxPrice)
                Fail(fmt::format("\"FreeButtonValue\" must be a whole number from 0 to {}", kMaxPrice));
            items.FreeButtonValue = v.get<int>();
        }
        // A missing order becomes an empty string, which GetLockedItemInRarityRange takes as
        // having no order. The names inside are not checked here; that function skips the ones it
        // cannot find.
        items.DailyLoginSkinUnlockOrder = String(root, "DailyLoginSkinUnlockOrder", "catalogue", false);
        items.DailyMissionsSkinUnlockOrder = String(root, "DailyMissionsSkinUnlockOrder", "catalogue", false);
        items.ChestRoomSkinUnlockOrder = String(root, "ChestRoomSkinUnlockOrder", "catalogue", false);
        out = std::move(items);
    } catch (const ParseError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Reads the file on every call and replaces the catalogue only after a successful parse, so a
// failed reload keeps the previous one.
bool LoadShopItems(std::string& error) {
    const std::string path = AssetsPath() + "/data/shop.json";
    auto text = ReadFile(path);
    if (!text) {
        error = path + ": cannot be read";
        return false;
    }
    auto items = std::make_unique<ShopItems>();
    if (!ParseShopItems(*text, *items, error)) {
        error = path + ": " + error;
        return false;
    }
    Loaded() = std::move(items);
    return true;
}

// After a failed load an empty catalogue is stored, so the reference is always valid and the file
// is not read again, nor the error logged again, on each call. That catalogue still has the
// default prices and start names, but no skins or rarities.
ShopItems& CurrentShopItems() {
    if (!Loaded()) {
        std::string error;
        if (!LoadShopItems(error)) {
            Log::Error("{}", error);
            Loaded() = std::make_unique<ShopItems>();
        }
    }
    return *Loaded();
}

// Takes ownership and destroys the previous catalogue. Passing null makes the next
// CurrentShopItems call load the file again.
void SetShopItems(std::unique_ptr<ShopItems> items) {
    Loaded() = std::move(items);
}

}  // namespace vorlin
