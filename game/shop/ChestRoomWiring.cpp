/*
 * Installs the chest room in the scene: it builds the view, reads the tuning values from JSON, and
 * then fills the room's service callbacks and the screen controller's hooks. The room reaches the
 * save, shop, ads, photo booth and screens through those callbacks. The shop, ads and booth
 * instances are captured once during wiring, so they must exist by then, while the save is looked
 * up on each call. Bad values are logged and replaced, and the room is wired even when its data
 * cannot be read.
 */
#include "game/shop/ChestRoomWiring.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/Save.h"
#include "game/services/AdsManager.h"
#include "game/shop/ChestRoom.h"
#include "game/shop/ChestRoomView.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

using json = nlohmann::json;

// A missing key returns def silently, and a value of another type returns def with a warning. A
// finite number out of range is clamped: a ChestStep of 500 with limits 100 and 400 gives 400.
float ClampedFloat(const json& root, const char* name, float def, float lo, float hi) {
    if (!root.contains(name)) return def;
    const json& v = root[name];
    if (!v.is_number()) {
        Log::Warning("chest_room.json: \"{}\" is not a number; {} is kept", name, def);
        return def;
    }
    const double d = v.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, also lands in
    // this branch. NaN and infinity then give def, as there is no sensible end of the range for
    // them.
    if (!(d >= lo && d <= hi)) {
        const float c = std::clamp(float(d), lo, hi);
        Log::Warning("chest_room.json: \"{}\" {} is outside {}..{}; {} is used", name, d, lo, hi,
                     std::isfinite(d) ? c : def);
        return std::isfinite(d) ? c : def;
    }
    return float(d);
}

}  // namespace

// Fails only when the text is not a JSON object, and then the room is untouched. After that each
// key stands alone: the room's present value serves as the default, so an absent key changes
// nothing.
bool ReadChestRoomValues(const std::string& text, ChestRoom& room, std::string& error) {
    const json root = ParseJson(text);
    if (root.is_discarded() || !root.is_object()) {
        error = "chest_room.json: not a JSON object";
        return false;
    }
    // Without the key the room keeps its prizes, but a key that is not a list leaves it with none.
    // Order and duplicates are kept: [50, 0, 2.5, 100] becomes 50, 100.
    if (root.contains("Prizes")) {
        const json& list = root["Prizes"];
        std::vector<int> prizes;
        if (list.is_array()) {
            for (const json& p : list) {
                // The type is tested first because get would throw on a string or an object. The
                // range is checked as long long, before the value is narrowed to int.
                if (!p.is_number_integer() || p.get<long long>() < 1 || p.get<long long>() > 100000) {
                    Log::Warning("chest_room.json: prize {} is not a whole number of 1..100000; skipped",
                                 p.dump());
                    continue;
                }
                prizes.push_back(p.get<int>());
            }
        } else {
            Log::Warning("chest_room.json: \"Prizes\" is not a list; no prize");
        }
        room.Prizes = std::move(prizes);
    }
    room.ChanceToGetBestItemFirstTime =
        ClampedFloat(root, "ChanceToGetBestItemFirstTime", room.ChanceToGetBestItemFirstTime, 0.0f, 1.0f);
    room.ChanceToGetBestItemIncrement =
        ClampedFloat(root, "ChanceToGetBestItemIncrement", room.ChanceToGetBestItemIncrement, 0.0f, 1.0f);
    room.ChestStep = ClampedFloat(root, "ChestStep", room.ChestStep, 100.0f, 400.0f);
    // The sign gives the direction of the turn, hence limits on both sides of zero.
    room.RotSpeed = ClampedFloat(root, "RotSpeed", room.RotSpeed, -90.0f, 90.0f);
    return true;
}

namespace {

// The lambdas outlive this call. Shop, ads and booth are held through Ref and tested at each use,
// so a destroyed one turns the call into a no-op or a negative answer. The room and the screen
// controller are captured without such a test and must outlive the callbacks.
void WireServices(ChestRoom& room, UIController& ui) {
    ChestRoomServices& s = room.Services;
    s.Save = [] { return GameController::GameSave(); };
    s.WriteSave = [] {
        if (GameController::Instance) GameController::Instance->SaveGame();
    };
    // The shop, the ads and the photo booth are installed before the room.
    const Ref<ShopManager> shopRef(ShopManager::Instance);
    const Ref<AdsManager> adsRef(AdsManager::Instance);
    const Ref<SkinPhotoBooth> boothRef(SkinPhotoBooth::Instance);
    // Looks for a locked skin of rarity 1 to 2. The three flags stand for the daily mission gift,
    // the next progression gift and the daily reward gift, in that order. The result may be null,
    // so the caller needs another prize ready.
    s.PickBestSkin = [shopRef]() -> SkinObject* {
        ShopManager* shop = shopRef.Get();
        if (!shop) return nullptr;
        return shop->GetLockedItemInRarityRange(1, 2, shop->Items().ChestRoomSkinUnlockOrder, true, true,
                                                true);
    };
    // Passed as not bought, so the first purchase event and the replacement of promised gifts are
    // skipped; the new skin popup still appears.
    s.UnlockSkin = [shopRef](SkinObject& skin) {
        if (ShopManager* shop = shopRef.Get()) shop->UnlockSkin(&skin, false, nullptr);
    };
    s.VideoReady = [adsRef] { return adsRef && adsRef->IsRewardedAdAvailable(ChestRoom::kVideoPlacement); };
    // With no ads manager the answer false is given at once, so that the room is not left waiting
    // for a video that never starts.
    s.ShowVideo = [&room, adsRef](std::function<void(bool)> done) {
        AdsManager* ads = adsRef.Get();
        if (!ads) {
            if (done) done(false);
            return;
        }
        ads->ShowRewarded(ChestRoom::kVideoPlacement, std::move(done), &room);
    };
    UIController* uiPtr = &ui;
    s.GainCurrency = [uiPtr](int amount) { uiPtr->GainCurrency(amount); };
    // The room shows its own keys; the screen's key bar stays hidden under it.
    s.RefreshKeyBar = [uiPtr] {
        uiPtr->RefreshKeyDisplay();
        // Hiding comes after the refresh so that it has the last word. On other screens the bar
        // stays as the refresh left it.
        if (GameObject* bar = uiPtr->refs().KeyRoot; bar && uiPtr->CurrentScreen() == ScreenType::ChestRoom)
            bar->SetActive(false);
    };
    s.ShowSkinInBooth = [&room, boothRef](const SkinObject& skin) {
        SkinPhotoBooth* booth = boothRef.Get();
        if (!booth) return;
        // The colour is read at the moment of the call, so the room has to tint the frame before
        // it asks for the skin.
        const Color bg = room.BestRewardBGPicto ? room.BestRewardBGPicto->color : Color::White();
        booth->Display3DSkin(skin, bg, Skin3DDiplayMode::Classic);
    };
    s.CloseBooth = [boothRef] {
        if (SkinPhotoBooth* booth = boothRef.Get()) booth->Close3DSkin();
    };
    s.ShowStartScreen = [uiPtr] { uiPtr->ShowScreen(ScreenType::StartScreen, true, true); };
    s.FlyCoins = [uiPtr](ChestCell& cell, int count) {
        const UIRefs& r = uiPtr->refs();
        if (!r.CurrencyRoot) return;
        const RectTransform& from = RectTransform::Of(cell.gameObject());
        const RectTransform& to = RectTransform::Of(*r.CurrencyRoot);
        // Coins are staggered by 0.02 each, so the last of ten gets 0.18. A count of zero sends
        // none.
        for (int i = 0; i < count; ++i) uiPtr->FlyCoin(from, to, float(i) * 0.02f, 0.35f);
    };
    s.PlaySound = [uiPtr](const std::string& n, float v, float p) { uiPtr->services.PlaySound(n, v, p); };
    s.Haptic = [uiPtr](const std::string& k) { uiPtr->services.Haptic(k); };
    s.PressFeedback = [](Transform* t, bool bump) { UIUtility::OnButtonClicked(t, bump); };
    s.Localize = [](const std::string& k) { return UiText::Get(k); };
}

void WireScreens(ChestRoom& room, UIController& ui) {
    UIController* uiPtr = &ui;
    ui.chestRoomHooks.Show = [&room, uiPtr] {
        const UIRefs& r = uiPtr->refs();
        if (r.KeyRoot) r.KeyRoot->SetActive(false);  // the room shows its own keys
        room.Show();
    };
    // The back key leaves the room when its leave control shows, or else opens a box with a key.
    ui.backTargets.Add(BackOrder::ChestRoom, room, [&room] {
        // False is returned only while the room is hidden. Otherwise the press counts as handled,
        // even when the room can neither be left nor open a box.
        if (!room.IsShown()) return false;
        if (room.CanLeave()) {
            Log::Info("Try To Close Chestroom");
            // Once the great button shows, back acts as a press on it; the refusal is used only
            // when that button is absent or hidden.
            if (room.GreatButtonRoot && room.GreatButtonRoot->activeSelf())
                room.OnGetRandomBoxClicked();
            else
                room.OnNoThanksClicked();
        } else if (GameController::GameSave() && GameController::GameSave()->KeyAmount >= 1) {
            room.OnGetRandomBoxClicked(nullptr);
        }
        return true;
    });
}

}  // namespace

// Without a root nothing is installed and nothing is logged. The values are read before the
// services and hooks are set, so the room is already tuned when it can first be shown.
void InstallChestRoom(UIController& ui) {
    GameObject* root = ui.refs().ChestRoomRoot;
    if (!root) return;
    const bool wasActive = root->activeSelf();
    root->SetActive(true);  // its controls awake while they are built
    ChestRoom& room = BuildChestRoomView(RectTransform::Of(*root));
    root->SetActive(wasActive);
    std::string error;
    const std::string path = AssetsPath() + "/data/chest_room.json";
    if (auto text = ReadFile(path)) {
        if (!ReadChestRoomValues(*text, room, error))
            Log::Warning("{}; the chest room keeps its defaults", error);
    } else {
        Log::Warning("chest_room.json: cannot read {}; the chest room has no prizes", path);
    }
    WireServices(room, ui);
    WireScreens(room, ui);
}

}  // namespace vorlin
