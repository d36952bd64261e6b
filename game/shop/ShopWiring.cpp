/*
 * Connects the shop to the rest of the game by filling callback slots: the shop's own services,
 * the controller's skin hooks, the screens' shop hooks, the two popups and the back key.
 * InstallShop runs the steps in order: the shop object first, then the hooks that need only the
 * shop, then BuildShopScreen, whose popups the last steps use. Callbacks that hold a Ref test it
 * before use. Others capture a popup, the shop or the screens by plain reference, so those objects
 * must stay alive for as long as the callbacks can be called.
 */
#include "game/shop/ShopWiring.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/Revive.h"
#include "game/core/StateDump.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxManagers.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/services/AdsManager.h"
#include "game/services/SimpleSoundManager.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/ShopView.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/shop/SkinRules.h"
#include "game/shop/UnlockSkinPopUp.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

// Null when there is no controller, no player object or no CharacterController on that object, so
// callers must check the result.
CharacterController* CurrentRider() {
    GameController* gc = GameController::Instance;
    GameObject* go = gc ? gc->playerReference.Get() : nullptr;
    return go ? go->GetComponent<CharacterController>() : nullptr;
}

// A skin named in the save that the catalogue does not know gives way to the start skin.
std::string ValidSkinName(SkinKind kind, const std::string& name) {
    const ShopItems& items = CurrentShopItems();
    const std::string found = skins::CheckName(items, name);
    SkinObject* skin = skins::GetSkinWithName(items, found);
    // The lookup takes no kind, so for a ramp it can come back with a character skin or nothing;
    // the ramp list is then searched by name. If a character and a ramp were both called "Gold"
    // and the lookup gave the character, this pass would still find the ramp.
    if (kind == SkinKind::Ramp && found.size() && (!skin || skin->Kind != SkinKind::Ramp)) {
        for (const auto& r : items.RampSkins)
            if (r->Name == found) skin = r.get();
    }
    // A skin of the wrong kind counts as unknown: a name that resolves to a ramp when a character
    // is asked for ends at the start character skin.
    if (skin && skin->Kind == kind) return skin->Name;
    // The start name is returned as it stands, without a lookup, so the catalogue must name an
    // existing skin of the right kind here.
    const std::string& start = kind == SkinKind::Character ? items.StartCharacterSkin : items.StartRampSkin;
    Log::Warning("Skin \"{}\" is not in the catalogue; using \"{}\"", name, start);
    return start;
}

// Ramps are gathered from two places, the world builder's children and the controller's _ramps, so
// that one held in only one of them still gets the skin. The drawer is given it too, and each
// source may be missing.
void ApplyRampSkinEverywhere(const std::shared_ptr<RampSkin>& skin) {
    if (RampDrawer* drawer = RampDrawer::Instance) drawer->Skin = skin;
    std::vector<Ramp*> ramps;
    if (WorldBuilder* wb = WorldBuilder::Instance)
        wb->gameObject().GetComponentsInChildren<Ramp>(ramps, true);
    // Refs whose ramp is gone are skipped, and a ramp already found under the world is not added
    // again, so SetSkin runs once per ramp.
    if (GameController* gc = GameController::Instance)
        for (auto& r : gc->_ramps)
            if (Ramp* ramp = r.Get(); ramp && std::find(ramps.begin(), ramps.end(), ramp) == ramps.end())
                ramps.push_back(ramp);
    for (Ramp* r : ramps) r->SetSkin(skin);
}

// Passes the rider's own current position, so the respawn is asked for where it stands. The last
// argument is true while no level is playing.
void RespawnInPlace() {
    CharacterController* rider = CurrentRider();
    GameController* gc = GameController::Instance;
    if (!rider || !gc || !ReviveController::Instance) return;
    ReviveController::Instance->RespawnPlayer(rider->transform().Position(), false, !gc->IsLevelPlaying);
}

// The shop's calls out, answered by what the scene built before it: the screens, the frame loop,
// the camera rig and the world (taken once here, read through refs that go null with them).
void WireServices(ShopManager& shop, UIController& screens, FrameLoop& frameLoop) {
    ShopServices& s = shop.Services;
    const Ref<UIController> ui(&screens);
    const Ref<FrameLoop> loop(&frameLoop);
    // The rig and the world are looked up at this moment, so both must exist before the shop is
    // installed; if one does not, its ref stays null and the open and close steps below skip it
    // for good. KxManager::Instance, by contrast, is read on each call.
    const Ref<CameraRig> rig(CameraRig::Instance());
    const Ref<WorldBuilder> world(WorldBuilder::Instance);
    s.FloatText = [](const std::string& key) {
        if (KxManager::Instance) KxManager::Instance->ShowFloatText(UiText::Get(key));
    };
    s.CountCoins = [ui](float from, float to, float seconds) {
        if (UIController* c = ui.Get()) c->RefreshCurrencySmooth(from, to, seconds);
    };
    s.DailyMission = [](int goal, int amount) { ControllerHooks().IncrementDailyMissions(goal, amount); };
    s.PublisherEvent = [](const std::string& n, const std::string& v) {
        Kx::TjManager::Instance().TJCustomEvent(n, v);
    };
    s.IsPad = [ui] { return ui && ui->deviceType == DeviceType::iPad; };
    s.RespawnRider = RespawnInPlace;
    s.ApplyRampSkin = ApplyRampSkinEverywhere;
    s.CodesOn = [] { return true; };  // the redemption codes are on in this game
    // StartChunk is asked for at each opening and closing rather than kept, so a start chunk that
    // was replaced in between is still the one switched.
    s.OnOpened = [ui, loop, rig, world] {
        if (rig) rig->GoToShopMode(0.5f);
        if (loop) loop->OnShopOpened();
        if (UIController* c = ui.Get()) {
            const UIRefs& r = c->refs();
            for (GameObject* o : {r.StartScreen, r.TutoScreen, r.TapToPlayText, r.KeyRoot})
                if (o) o->SetActive(false);
            if (r.SettingsButton) r.SettingsButton->gameObject().SetActive(false);
            c->mapHooks.WorldMapClose();
        }
        if (world)
            if (Chunk* start = world->StartChunk()) start->gameObject().SetActive(false);
    };
    // Mirrors the opening, except that the start interface comes back through ShowScreen and the
    // map hook, not by switching on each hidden object here. The loop hears of the closing only
    // after the screen was asked for.
    s.OnClosed = [ui, loop, rig, world] {
        if (rig) rig->GoToStartMode(0.5f);
        if (UIController* c = ui.Get()) {
            c->ShowScreen(ScreenType::StartScreen, false, false);
            c->mapHooks.WorldMapShow(false);
        }
        if (loop) loop->OnShopClosed();
        if (world)
            if (Chunk* start = world->StartChunk()) start->gameObject().SetActive(true);
    };
}

// The shop and its new-skin popup sound and vibrate through the screens.
void WireScreenServices(ShopServices& s, NewSkinPopUp& popup, ScreenServices& screen) {
    // These lambdas reach PlaySound and Haptic through the screens' services at the time of the
    // call, so screen must outlive both the shop and the popup.
    s.PlaySound = [&screen](const std::string& n, float v, float p) { screen.PlaySound(n, v, p); };
    s.Haptic = [&screen](const std::string& k) { screen.Haptic(k); };
    popup.PlaySound = [&screen](const std::string& n, float v, float p) { screen.PlaySound(n, v, p); };
    popup.Haptic = [&screen](const std::string& k) { screen.Haptic(k); };
}

void WirePopup(NewSkinPopUp& popup) {
    popup.Localize = [](const std::string& k) { return UiText::Get(k); };
    // One slot shared by the three music callbacks: PlayCelebration stores the source it started,
    // the other two act on it. It is on the heap because the lambdas outlive this function, and it
    // holds a Ref so that a destroyed source reads as null.
    auto music = std::make_shared<Ref<AudioSource>>();
    popup.PlayCelebration = [music](float volume) {
        // When no source comes back, the slot keeps the earlier one.
        if (AudioSource* src = SimpleSoundManager::Play("FinishMusic", true, volume, 1.0f)) *music = src;
    };
    popup.CelebrationTime = [music] {
        AudioSource* src = music->Get();
        // -1 tells "not playing" apart from a track that is at position 0.
        return src && src->isPlaying() ? src->time() : -1.0f;
    };
    popup.SkipCelebrationTo = [music](float t) {
        if (AudioSource* src = music->Get()) src->SetTime(t);
    };
    popup.DarkBackground = [](GameObject& o, bool on) {
        if (!DarkBG::Instance) return;
        if (on)
            DarkBG::Instance->Subscribe(o.transform());
        else
            DarkBG::Instance->Unsubscribe(o.transform());
    };
}

void WireGame(ShopManager& shop, GameHooks& game) {
    const ShopItems& items = CurrentShopItems();
    if (GameController* gc = GameController::Instance) {
        gc->StartCharacterSkinName = items.StartCharacterSkin;
        gc->StartRampName = items.StartRampSkin;
        gc->CharacterSkinCosts = items.CharacterSkinCosts;
        gc->RampSkinCosts = items.RampSkinCosts;
        gc->FreeButtonValue = items.FreeButtonValue;
    }
    game.ValidateCharacterSkin = [](const std::string& n) { return ValidSkinName(SkinKind::Character, n); };
    game.ValidateRampSkin = [](const std::string& n) { return ValidSkinName(SkinKind::Ramp, n); };
    const Ref<ShopManager> owner(&shop);
    // The valid name goes into the save before the shop applies it, so a name the catalogue lacks
    // does not stay there. The save is touched only when the name differs, and it is corrected
    // even if the shop is gone.
    game.ApplyCharacterSkin = [owner](const std::string& name) {
        VorlinSave* s = GameController::GameSave();
        const std::string valid = ValidSkinName(SkinKind::Character, name);
        if (s && s->SelectedCharacterSkin != valid) s->SelectedCharacterSkin = valid;
        if (ShopManager* s = owner.Get()) s->SetCharacterSkin(valid, false);
    };
    // Same path as for the character: an unknown ramp name ends as StartRampSkin both in the save
    // and on the shop.
    game.ApplyRampSkin = [owner](const std::string& name) {
        VorlinSave* s = GameController::GameSave();
        const std::string valid = ValidSkinName(SkinKind::Ramp, name);
        if (s && s->SelectedRampSkin != valid) s->SelectedRampSkin = valid;
        if (ShopManager* s = owner.Get()) s->SetRampSkin(valid);
    };
    game.ShopPanelIndex = [owner] { return owner ? owner->CurrentPanel() : 0; };
    if (CameraRig* rig = CameraRig::Instance()) {
        // View is read on each call because this wiring runs before BuildShopScreen; while it is
        // unset the camera gets null.
        rig->ShopPanelRoot = [&shop]() -> const RectTransform* {
            return shop.View ? shop.View->PanelRoot() : nullptr;
        };
        // The panel's rectangle is in the screen's pixels; the camera keeps the rows above it.
        rig->ScreenHeightPixels = [] { return float(Screen::height()); };
    }
}

// What the back key closes of the shop: the new-skin popup, the shop, the end-level skin offer.
void AddBackTargets(BackTargets& back, ShopManager& shop, NewSkinPopUp& newSkin, UnlockSkinPopUp& endLevel,
                    UIController& ui) {
    // Back presses the popup's yes or no button, picked by EquipSkinByDefault, so it runs the same
    // code as the button does.
    back.Add(
        BackOrder::NewSkinPopup, newSkin, "Try To Close New Skin", [&newSkin] { return newSkin.IsShown(); },
        [&newSkin] {
            newSkin.EquipSkinByDefault ? newSkin.OnYesButtonClicked() : newSkin.OnNoButtonClicked();
        });
    back.Add(
        BackOrder::Shop, shop, "Try To Close Shop", [&shop] { return shop.IsShown(); },
        [&shop] { shop.OnCloseButtonClicked(); });
    // Refusal goes through the controller, the same call the popup's OnRefuse makes, so both ways
    // out end the offer alike.
    back.Add(
        BackOrder::EndLevelSkinPopup, endLevel, "Try To Close New Skin End",
        [&endLevel] { return endLevel.IsShown(); }, [&ui] { ui.RefuseToUnlockEndLevelSkin(); });
}

void WireShopToScreens(ShopManager& shop, ScreenShopHooks& screens) {
    const Ref<ShopManager> owner(&shop);
    screens.ShopInit = [owner] {
        ShopManager* shop = owner.Get();
        if (shop) shop->Init();
        // The end screen's gift gauge leads to this skin; none is chosen anywhere else.
        VorlinSave* save = GameController::GameSave();
        // A gift already set is kept; if no skin is found it stays unset and the next ShopInit
        // tries again. The seed depends only on the session number and wraps at 32 bits: session 1
        // gives 2654435761 + 17 = 2654435778, session 2 gives 1013904226 + 17 = 1013904243.
        // Repeating the draw within one session therefore starts from the same seed.
        if (shop && save && !save->nextProgressionGift)
            if (Rng pick(uint32_t(save->SessionNumber) * 2654435761u + 17u);
                SkinObject* next = skins::GetLockedItemInRarityRange(CurrentShopItems(), *save, 1, 2, "",
                                                                     {true, false, true}, pick)) {
                save->nextProgressionGift = next->Name;  // written at the next save point
            }
        if (SkinPhotoBooth* booth = SkinPhotoBooth::Instance) {
            std::vector<SkinObject*> all;
            for (const auto& c : CurrentShopItems().CharacterSkins) all.push_back(c.get());
            for (const auto& r : CurrentShopItems().RampSkins) all.push_back(r.get());
            // Painted at the size they are shown on this screen.
            const RectTransform* rt =
                shop && shop->View ? shop->View->gameObject().GetComponent<RectTransform>() : nullptr;
            const Canvas* canvas = rt ? rt->RootCanvas() : nullptr;
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // Rounded up so that a picture never has fewer pixels than it is shown with: 210 at
            // scale 1.5 gives 315, at scale 1.33 it gives 279.3 and so 280. Without a canvas the
            // scale is 1 and the size 210.
            booth->QueueShopPictures(all, int(std::ceil(kShopPictureShownSize * scale)));
        }
    };
    screens.GainCurrency = [owner](int amount) {
        if (ShopManager* shop = owner.Get()) shop->GainCurrency(amount);
    };
    screens.IsShopOpen = [owner] { return owner && owner->IsShown(); };
    screens.SkinExists = [owner](const std::string& n) { return owner && owner->GetSkinWithName(n); };
    screens.HasLockedSkinForChestRoom = [] {
        const VorlinSave* s = GameController::GameSave();
        if (!s) return false;
        // Rarities 1 and 2 are the same range the progression gift is drawn from; a locked skin of
        // rarity 0 alone does not make this true.
        for (int r = 1; r <= 2; ++r)
            if (!skins::GetAllLockedItems(CurrentShopItems(), *s, r).empty()) return true;
        return false;
    };
    screens.UnlockSkin = [owner](const std::string& name, std::function<void()> done) {
        ShopManager* shop = owner.Get();
        SkinObject* skin = shop ? shop->GetSkinWithName(name) : nullptr;
        if (!skin) {
            // done runs even when the shop is gone or the name unknown, otherwise a caller waiting
            // for it would never go on.
            if (done) done();
            return;
        }
        // The result is dropped on purpose of the hook's signature: done runs whether the unlock
        // reports true or false.
        shop->UnlockSkin(skin, false, [done](bool) {
            if (done) done();
        });
    };
}

void WireEndLevelOffer(UnlockSkinPopUp& popup, ShopManager& shop, UIController& screenController) {
    ScreenShopHooks& screens = screenController.shopHooks;
    const Ref<UIController> ui(&screenController);
    const Ref<ShopManager> owner(&shop);
    const Ref<AdsManager> adsManager(AdsManager::Instance);
    popup.Localize = [](const std::string& k) { return UiText::Get(k); };
    // done runs only when the ad reports ok. After a failed video, or with no ads manager, this
    // callback changes nothing on the offer.
    popup.WatchVideo = [&popup, adsManager](const std::string& placement, std::function<void()> done) {
        if (AdsManager* ads = adsManager.Get())
            ads->ShowRewarded(
                placement,
                [done](bool ok) {
                    if (ok) done();
                },
                &popup);
    };
    // Taking the skin hides the popup before the controller acts. The refusal below does not hide
    // it here; the screens have HideEndLevelSkinPopup for that.
    popup.OnTakeIt = [&popup, ui] {
        popup.Hide();
        if (UIController* c = ui.Get()) c->OnUnlockEndLevelSkinButtonClicked();
    };
    popup.OnRefuse = [ui] {
        if (UIController* c = ui.Get()) c->RefuseToUnlockEndLevelSkin();
    };
    // Init must give the popup its skin before Show; an unknown name shows nothing.
    screens.ShowEndLevelSkinPopup = [&popup, owner](const std::string& name) {
        SkinObject* skin = owner ? owner->GetSkinWithName(name) : nullptr;
        if (!skin) return;
        popup.Init(*skin);
        popup.Show();
    };
    screens.HideEndLevelSkinPopup = [&popup] { popup.Hide(); };
    // Development aid: the offer as the end screen shows it.
    CommandRegistry::Instance().Add(&popup, "OfferSkin",
                                    [&screens](std::string name) { screens.ShowEndLevelSkinPopup(name); });
    screens.EndLevelSkinPopupSkin = [&popup] { return popup.UnlockableSkin(); };
}

}  // namespace

void WireShopToRevive(ShopManager& shop, ReviveHooks& revive) {
    const Ref<ShopManager> owner(&shop);
    // Asks IsOpened, where the screens' IsShopOpen asks IsShown; they are separate tests, so do
    // not swap one for the other. A shop that is gone counts as closed.
    revive.IsShopOpen = [owner] { return owner && owner->IsOpened(); };
}

ShopManager& InstallShop(Scene& scene, FrameLoop& loop, UIController& ui) {
    GameObject* root = scene.CreateGameObject("ShopManager");
    auto* shop = root->AddComponent<ShopManager>();
    // The lambda holds a plain pointer, so the subscription, made with the shop as its owner, must
    // not outlast it.
    loop.dumpSections.Subscribe(
        *shop, [shop](DumpSectionList& out) { out.emplace_back("shop", shop->StateJson()); });
    EnsureSkinPhotoBooth(scene);
    WireServices(*shop, ui, loop);
    // Without a controller the game hooks stay unfilled, while the screens and popups are still
    // wired.
    if (GameController* gc = GameController::Instance) WireGame(*shop, gc->hooks);
    WireShopToScreens(*shop, ui.shopHooks);
    // UIRectTransform and both popup pointers are used without a null test, so the interface must
    // already be built and BuildShopScreen must return both popups.
    ShopScreenParts parts = BuildShopScreen(*ui.refs().UIRectTransform, *shop);
    WirePopup(*parts.newSkinPopup);
    WireScreenServices(shop->Services, *parts.newSkinPopup, ui.services);
    WireEndLevelOffer(*parts.endLevelPopup, *shop, ui);
    AddBackTargets(ui.backTargets, *shop, *parts.newSkinPopup, *parts.endLevelPopup, ui);
    return *shop;
}

}  // namespace vorlin
