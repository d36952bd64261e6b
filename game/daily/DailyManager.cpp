/*
 * Sets up the daily missions and rewards and connects them to the save, the shop, gameplay and the
 * interface. InstallDaily creates the manager, seeds its generator, builds the missions and fills
 * the service callbacks through which the rules pick and unlock skins, pay coins and save. At run
 * time gameplay reports progress through a controller hook that ends in IncrementDailyMissions.
 * Time for the rules comes from DailyManager::Now, whose clock can be switched to the internet
 * time by UseInternetClock.
 */
#include "game/daily/DailyManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/StateDump.h"
#include "game/daily/DailyDump.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyNotifications.h"
#include "game/daily/DailyPopups.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/services/InternetTime.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinRules.h"
#include "game/ui/UIController.h"

namespace vorlin {

namespace {

// Character skins are searched before ramps, so a name used by both resolves to the character.
SkinObject* SkinNamed(const std::string& name) {
    ShopManager* shop = ShopManager::Instance;
    if (!shop) return nullptr;
    if (SkinObject* s = shop->CharacterSkinNamed(name)) return s;
    return shop->RampSkinNamed(name);
}

// The callbacks keep a reference to rng, so it must outlive them. In DailyManager it is declared
// before missions and rewards and is therefore destroyed after them.
void FillServices(DailyMissionServices& s, Rng& rng, bool rewards) {
    s.PickGift = [&rng, rewards]() -> std::optional<std::string> {
        ShopManager* shop = ShopManager::Instance;
        VorlinSave* save = GameController::GameSave();
        if (!shop || !save) return std::nullopt;
        // The two features draw from separate unlock orders and pass different reservations, so
        // the flag must match the object whose services are being filled.
        const std::string& order =
            rewards ? shop->Items().DailyLoginSkinUnlockOrder : shop->Items().DailyMissionsSkinUnlockOrder;
        const skins::GiftReservations reserved =
            rewards ? skins::GiftReservations{true, true, false} : skins::GiftReservations{false, true, true};
        if (SkinObject* skin = skins::GetLockedItemInRarityRange(shop->Items(), *save, 1, 2, order, reserved,
                                                                 rng, shop->TopGiftRarity))
            return skin->Name;
        return std::nullopt;
    };
    s.SkinExists = [](const std::string& name) { return SkinNamed(name) != nullptr; };
    s.IsSkinUnlocked = [](const std::string& name) {
        ShopManager* shop = ShopManager::Instance;
        SkinObject* skin = SkinNamed(name);
        return shop && skin && shop->IsSkinUnlocked(skin);
    };
    s.UnlockSkin = [](const std::string& name) {
        // The shop needs no check of its own here: SkinNamed returns a skin only when the shop
        // exists.
        if (SkinObject* skin = SkinNamed(name)) ShopManager::Instance->UnlockSkin(skin, false, nullptr);
    };
    s.GainCurrency = [](int coins) {
        if (ShopManager* shop = ShopManager::Instance) shop->GainCurrency(coins);
    };
    s.SaveGame = [] {
        if (GameController::Instance && GameController::GameSave()) GameController::Instance->SaveGame();
    };
}

// Keeps a reference to the InternetTime, which must live as long as the clock uses this source.
class InternetTimeSource : public TimeSource {
public:
    explicit InternetTimeSource(InternetTime& internet) : internet_(internet) {}
    std::optional<DateTime> Now() override {
        // An empty result means that there is no internet time to use, and the device clock
        // answers instead.
        if (std::optional<DateTime> t = internet_.GetInternetTime()) return t;
        return DateTime::Now();
    }

private:
    InternetTime& internet_;
};

}  // namespace

void UseInternetClock(DailyManager& daily, InternetTime& internet) {
    daily.clock.SetSource(std::make_unique<InternetTimeSource>(internet));
}

void DailyManager::Awake() {
    Instance = this;
    CommandRegistry& c = CommandRegistry::Instance();
    // SetClockOffset is the controller's: it moves the same clock and looks at the time away again.
    auto claim = [this](int index, bool skipped) {
        // The save is looked up on each run of the command, since it may not exist yet when Awake
        // registers it.
        VorlinSave* s = Save();
        if (!s || !missions || !missions->Claim(*s, Now(), index, skipped))
            Log::Warning("Daily mission {} cannot be claimed now", index);
    };
    c.Add(this, "ClaimDailyMission", [claim](int index) { claim(index, false); });
    c.Add(this, "SkipDailyMission", [claim](int index) { claim(index, true); });
    c.Add(this, "ClaimDailyReward", [this] {
        VorlinSave* s = Save();
        if (!s || !rewards.ClaimNext(*s, Now())) Log::Warning("No daily reward is claimable now");
    });
    c.Add(this, "ClaimDailyMissionsGift", [this] {
        VorlinSave* s = Save();
        if (!s || !missions || !missions->ClaimGift(*s, Now()))
            Log::Warning("The daily missions' gift is not claimable");
    });
}

void DailyManager::OnDestroy() {
    // The commands capture this, so they have to go before the object does.
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

VorlinSave* DailyManager::Save() const {
    return GameController::GameSave();
}

DateTime DailyManager::Now() {
    // The instants the save holds were trusted when written: now never falls behind them.
    if (VorlinSave* s = Save(); s && s != trustedSave_) {
        // Remembering the pointer limits this to one pass per save object; another save object
        // gets its own instants trusted on the next call.
        trustedSave_ = s;
        for (const DateTime& t : {s->LastSessionEnd, s->dailyMissionsStart, s->dailyRewardStart})
            clock.Trust(t);
    }
    return clock.Now();
}

void DailyManager::IncrementDailyMissions(int goal, int amount) {
    // Progress reported before there is a save or a mission set is dropped, not queued.
    if (VorlinSave* s = Save(); s && missions) missions->Increment(*s, Now(), goal, amount);
}

DailyManager& InstallDaily(Scene& scene, UIController& ui, FrameLoop& loop,
                           NotificationManager& notifications) {
    auto& daily = *scene.CreateGameObject("DailyManager")->AddComponent<DailyManager>();
    // The daily draws have their own generator: a new set drawn mid-level leaves the level's
    // random sequence as it was.
    daily.rng.Seed(uint32_t(DateTime::UtcNow().Ticks() / DateTime::TicksPerSecond));
    daily.missions = std::make_unique<DailyMissions>(LoadDailyMissionTables(), daily.rng);
    FillServices(daily.missions->services, daily.rng, false);
    FillServices(daily.rewards.services, daily.rng, true);
    GameClock::ApplySettingsOffset();
    DailyManager* d = &daily;
    if (GameController* gc = GameController::Instance)
        gc->hooks.IncrementDailyMissions = [d](int goal, int amount) {
            // The hook sits in the controller and may outlive this manager. OnDestroy clears
            // Instance, so the comparison fails then and d is not dereferenced.
            if (DailyManager::Instance == d) d->IncrementDailyMissions(goal, amount);
        };
    loop.dumpSections.Subscribe(daily,
                                [](DumpSectionList& out) { out.emplace_back("daily", DailyStateJson()); });
    // The popups have to be built before the menu buttons, which take them by reference, and
    // before the interval is copied into the reward popup.
    if (ui.PopUpRoot) BuildDailyPopups(RectTransform::Of(ui.PopUpRoot->gameObject()));
    if (DailyMissionPopup::Instance && DailyRewardPopup::Instance)
        AddDailyMenuButtons(ui, *DailyMissionPopup::Instance, *DailyRewardPopup::Instance);
    if (DailyRewardPopup* p = DailyRewardPopup::Instance; p && GameController::Instance)
        p->DailyRewardsIntervalHours = GameController::Instance->DailyRewardsIntervalHours;
    ScheduleDailyNotifications(notifications, daily);
    return daily;
}

}  // namespace vorlin
