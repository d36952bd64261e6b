/*
 * Runs the skin shop: it groups the catalogue by rarity, moves coins, unlocks and selects skins,
 * and drives the shop screen with its random unlock wheel. State that lasts lives in the save,
 * which most methods fetch anew and test for null; page, panel and animation flags live here. A
 * purchase goes from the unlock button through the wheel to UnlockSkin, whose popup answer may
 * lead on to SelectSkin. The view is optional and is told to refresh after changes. While the
 * wheel runs, opening, closing and paging are refused.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/Save.h"
#include "game/services/TrackingManager.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopView.h"
#include "game/shop/SkinRules.h"

namespace vorlin {

namespace {
constexpr int kEarnXCoins = 2, kUnlockXSkins = 4;    // daily mission goals
constexpr int kMaxCoins = SaveLimits::kMaxCurrency;  // the save refuses more
constexpr int kMaxCommandCoins = 100'000'000;
}  // namespace

ShopManager::ShopManager() = default;
ShopManager::~ShopManager() = default;

ShopItems& ShopManager::Items() const {
    return CurrentShopItems();
}

VorlinSave* ShopManager::Save() const {
    return GameController::GameSave();
}

// Does nothing while there is no controller or no save, so callers need no test of their own.
void ShopManager::SaveNow() const {
    if (GameController::Instance && GameController::GameSave()) GameController::Instance->SaveGame();
}

void ShopManager::Awake() {
    Instance = this;
    // Commands are registered with this as their owner, which lets OnDestroy remove them all in
    // one call; their lambdas capture the manager and must not outlive it.
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "Open", [this] { Open(0, 0, true); });
    reg.Add(this, "GainCurrency", [this](int value) {
        // The command's value is clamped with a warning, so 150000000 becomes 100000000 and a
        // negative one becomes 0. GainCurrency then applies the save's own limit.
        if (value < 0 || value > kMaxCommandCoins) {
            Log::Warning("GainCurrency: {} is outside 0..{}", value, kMaxCommandCoins);
            value = std::clamp(value, 0, kMaxCommandCoins);
        }
        GainCurrency(value);
    });
    reg.Add(this, "UnlockEverySkin", [this] { UnlockEverySkin(); });
    reg.Add(this, "SetCharacterSkin", [this](std::string name) {
        if (!SetCharacterSkin(skins::CheckName(Items(), name), true))
            Log::Warning("SetCharacterSkin: no character skin \"{}\"", name);
    });
    reg.Add(this, "SetRampSkin", [this](std::string name) {
        if (!SetRampSkin(skins::CheckName(Items(), name)))
            Log::Warning("SetRampSkin: no ramp skin \"{}\"", name);
    });
    reg.Add(this, "SetHiddenSkin", [this](std::string name) {
        if (!SetHiddenSkin(name)) Log::Warning("SetHiddenSkin: no hidden skin \"{}\"", name);
    });
    reg.Add(this, "ShopNextPanel", [this] { OnRightButtonClicked(); });
    reg.Add(this, "ShopUnlockRandom", [this] { OnUnlockRandomSkinClicked(); });
}

// The timers are killed along with the commands because their callbacks use this object. Instance
// is cleared only if it still points here, so a newer manager is not wiped out.
void ShopManager::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    wheelTimer_.Kill();
    openTween_.Kill();
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- catalogue

void ShopManager::Init() {
    // Clearing first makes a second Init rebuild the groups rather than double them. They hold
    // plain pointers to skins owned by the catalogue, so the catalogue must outlive them.
    CharacterSkins.clear();
    RampSkins.clear();
    ShopItems& items = Items();
    // The index of a group is the rarity, and later also the panel number. Missing groups are
    // added empty on the way: a first skin of rarity 2 creates groups 0, 1 and 2. Rarity must not
    // be negative.
    auto place = [](std::vector<std::vector<SkinObject*>>& groups, SkinObject* s) {
        while (int(groups.size()) <= s->Rarity) groups.emplace_back();
        groups[size_t(s->Rarity)].push_back(s);
    };
    for (const auto& s : items.RampSkins) place(RampSkins, s.get());
    for (const auto& s : items.CharacterSkins) place(CharacterSkins, s.get());
    _panelSpacing = Services.IsPad() ? iPadPanelSpacing : iPhonePanelSpacing;
    initialized_ = true;
}

SkinObject* ShopManager::GetSkinWithName(std::string_view name) const {
    return skins::GetSkinWithName(Items(), name);
}

// The match is exact, including case; the commands run a typed name through CheckName first. The
// result is null for an unknown name.
CharacterSkinObject* ShopManager::CharacterSkinNamed(std::string_view name) const {
    for (const auto& s : Items().CharacterSkins)
        if (s->Name == name) return s.get();
    return nullptr;
}

RampSkinObject* ShopManager::RampSkinNamed(std::string_view name) const {
    for (const auto& s : Items().RampSkins)
        if (s->Name == name) return s.get();
    return nullptr;
}

// Without a save every skin counts as locked.
bool ShopManager::IsSkinUnlocked(const SkinObject* skin) const {
    const VorlinSave* s = Save();
    return s && skins::IsSkinUnlocked(*s, skin);
}

bool ShopManager::IsSkinSelected(const SkinObject* skin) const {
    const VorlinSave* s = Save();
    return s && skins::IsSkinSelected(*s, skin);
}

SkinObject* ShopManager::GetLockedItemInRarityRange(int min, int max, std::string_view order,
                                                    bool ignoreDailyMissionGift,
                                                    bool ignoreNextProgressionGift,
                                                    bool ignoreDailyRewardGift) {
    // The search itself is in skins; this adds the current save, the global random source and
    // TopGiftRarity. Without a save the result is null.
    VorlinSave* s = Save();
    if (!s) return nullptr;
    return skins::GetLockedItemInRarityRange(
        Items(), *s, min, max, order,
        {ignoreDailyMissionGift, ignoreNextProgressionGift, ignoreDailyRewardGift}, Random::Global(),
        TopGiftRarity);
}

int ShopManager::EnoughMoneyToBuyFromPage() const {
    const VorlinSave* s = Save();
    // Without a save the answer is -1, which is no valid page.
    return s ? skins::EnoughMoneyToBuyFromPage(Items(), *s) : -1;
}

// ---------------------------------------------------------------- coins

void ShopManager::GainCurrency(int value) {
    VorlinSave* s = Save();
    if (!s) return;
    const int before = s->CurrencyAmount;
    // The sum is made in long long, since two large ints could overflow before the clamp. A
    // negative value lowers the balance, but not below 0.
    s->CurrencyAmount = int(std::clamp<long long>(static_cast<long long>(before) + value, 0, kMaxCoins));
    Services.DailyMission(kEarnXCoins, value);
    SaveNow();
    // The counter gets the old and the new stored amount, so it stops at the real balance even
    // when the limit cut the gain.
    Services.CountCoins(float(before), float(s->CurrencyAmount), 0.5f);
    if (View) View->Refresh();
}

void ShopManager::SpendCurrency(int value) {
    VorlinSave* s = Save();
    if (!s) return;
    const int before = s->CurrencyAmount;
    // Stops at 0: spending 80 out of 50 leaves 0. Whether the player can afford it must be checked
    // by the caller beforehand.
    s->CurrencyAmount = int(std::max<long long>(0, static_cast<long long>(before) - value));
    SaveNow();
    Services.CountCoins(float(before), float(s->CurrencyAmount), 0.5f);
    if (View) View->Refresh();
}

// ---------------------------------------------------------------- unlocking and selecting

void ShopManager::UnlockSkin(SkinObject* skin, bool bought, AfterPopUpDelegate callback) {
    // Takes no coins; payment is the caller's part. The callback gets false only when the skin or
    // the save is missing, and true otherwise, whatever the player answers in the popup.
    VorlinSave* s = Save();
    if (!skin || !s) {
        if (callback) callback(false);
        return;
    }
    // An owned skin returns here, before the push, so the unlocked list gets no duplicate and
    // neither event nor popup is repeated.
    if (IsSkinUnlocked(skin)) {
        if (callback) callback(true);
        return;
    }
    const bool character = skin->Kind == SkinKind::Character;
    (character ? s->UnlockedCharacterSkins : s->UnlockedRampSkins).push_back(skin->Name);
    Services.PublisherEvent("Unlock", character ? "role" : "ice");
    // The flag is cleared and saved together with the event, so the first purchase is reported
    // once per save.
    if (bought && s->NeverBought) {
        TrackingManager::LogAppEvent("firstBuy", float(s->LevelIdx), {{"Level", s->LevelIdx}});
        s->NeverBought = false;
        SaveNow();
    }
    TrackingManager::LogAppEvent("SkinUnlocked", std::nullopt, {{"SkinName", skin->Name}});
    Services.DailyMission(kUnlockXSkins, 1);

    // The popup's answer arrives later; the skin must still exist then (the catalogue lives as
    // long as the game).
    auto closed = [this, skin, callback](bool equip) {
        if (equip) SelectSkin(skin);
        SaveNow();
        if (callback) callback(true);
    };
    // With no popup in the scene the answer is no, given at once: the skin is unlocked but not put
    // on.
    if (NewSkinPopUp::Instance)
        NewSkinPopUp::Instance->Show(*skin, closed);
    else
        closed(false);

    // A skin just bought can no longer be the mission's gift, so the promise is dropped.
    if (bought && s->dailyMissionsGift && *s->dailyMissionsGift == skin->Name) s->dailyMissionsGift.reset();
    // The third daily reward may promise the same skin. The size is tested before index 2 is read,
    // and SkinGift before it is dereferenced.
    if (bought && s->DailyRewards && s->DailyRewards->size() == 3 && (*s->DailyRewards)[2].SkinGift &&
        *(*s->DailyRewards)[2].SkinGift == skin->Name) {
        // The message says that there is a conflict with the daily reward skin.
        Log::Error("与每日奖励皮肤 冲突");
        DailyReward replacement;
        // The bought skin is already in the unlocked list, so this search sees it as owned. When
        // no other skin is found, the reward becomes 5000 coins.
        if (SkinObject* other =
                GetLockedItemInRarityRange(1, 0, Items().DailyLoginSkinUnlockOrder, true, true, false))
            replacement.SkinGift = other->Name;
        else
            replacement.CoinReward = 5000;
        (*s->DailyRewards)[2] = replacement;
        SaveNow();
    }
    if (View) View->Refresh();
}

void ShopManager::SelectSkin(SkinObject* skin) {
    // Whether the skin is unlocked is not checked here. The name is written to the save and the
    // skin applied to the game in the same step, so the two stay in line.
    VorlinSave* s = Save();
    if (!skin || !s) return;
    Services.Haptic("SelectionChange");
    Services.PlaySound("MenuSelect", 0.15f, 1.0f);
    if (skin->Kind == SkinKind::Character) {
        s->SelectedCharacterSkin = skin->Name;
        SetCharacterSkin(skin->Name, true);
    } else {
        s->SelectedRampSkin = skin->Name;
        SetRampSkin(skin->Name);
        // The preview is switched off and on again to take up the new ramp. With the shop closed
        // it stays off.
        if (View) {
            View->SetPreviewRamp(false);
            if (_isOpened) View->SetPreviewRamp(true);
        }
    }
    SaveNow();
    if (View) View->Refresh();
}

void ShopManager::UnlockEverySkin() {
    VorlinSave* s = Save();
    if (!s) return;
    // Names are pushed straight into the save, with no popup, event or coin change. The test for
    // each skin prevents duplicates, and one save at the end covers them all.
    for (const auto& c : Items().CharacterSkins)
        if (!skins::IsSkinUnlocked(*s, c.get())) s->UnlockedCharacterSkins.push_back(c->Name);
    for (const auto& r : Items().RampSkins)
        if (!skins::IsSkinUnlocked(*s, r.get())) s->UnlockedRampSkins.push_back(r->Name);
    SaveNow();
    if (View) View->Refresh();
}

// ---------------------------------------------------------------- the screen

int ShopManager::CurrentPrice() const {
    // Page 0 holds the characters and any other page the ramps. Panels beyond 2 show the price of
    // panel 2, although the random unlock refuses them.
    return skins::PriceOf(Items(), _currentPageIndex == 0 ? SkinKind::Character : SkinKind::Ramp,
                          std::min(_currentPanelIndex, 2));
}

// The panel number is the rarity, so it indexes the groups directly. A panel outside them gives an
// empty list.
std::vector<SkinObject*> ShopManager::LockedOfCurrentPanel() const {
    std::vector<SkinObject*> out;
    const auto& groups = _currentPageIndex == 0 ? CharacterSkins : RampSkins;
    if (_currentPanelIndex < 0 || size_t(_currentPanelIndex) >= groups.size()) return out;
    for (SkinObject* s : groups[size_t(_currentPanelIndex)])
        if (!IsSkinUnlocked(s)) out.push_back(s);
    return out;
}

void ShopManager::RefreshAll() {
    if (View) View->Refresh();
}

// Serves both for opening and, with fromStart false, for changing tabs. The catalogue is grouped
// on the first call if Init has not run yet. Page and panel are clamped, so any numbers may be
// passed.
void ShopManager::Open(int pageIndex, int panelIndex, bool fromStart) {
    if (_inUnlockAnimation) return;
    if (!initialized_) Init();
    pageIndex = std::clamp(pageIndex, 0, 1);
    const auto& groups = pageIndex == 0 ? CharacterSkins : RampSkins;
    panelIndex = std::clamp(panelIndex, 0, std::max(0, int(groups.size()) - 1));
    if (!fromStart && View) View->Press(pageIndex == 0 ? "Tab0" : "Tab1", false);
    if (GameController* gc = GameController::Instance) {
        // The player's scale is remembered only on a real opening. On a tab change it is already
        // 1, and storing that would lose the value to be restored on closing.
        if (!_isOpened && !opening_) _lastPlayerScale = gc->PlayerScale;
        gc->PlayerScale = 1.0f;
    }
    _currentPageIndex = pageIndex;
    _currentPanelIndex = panelIndex;
    // With no groups this is -1 while the panel stays 0, which keeps the right button inert.
    _maxPanelIndex = int(groups.size()) - 1;
    if (View) {
        View->SetPreviewRamp(true);
        View->BuildPage(pageIndex, groups, panelIndex);
        View->SetVisible(true, fromStart);
        View->Refresh();
    }
    // The shop counts as open only 0.2 seconds later; opening_ covers the gap. A second call
    // within it restarts the timer instead of running two.
    if (fromStart && !_isOpened) {
        opening_ = true;
        openTween_.Kill();
        openTween_ = Tweens::DelayedCall(0.2f, [this] {
                         opening_ = false;
                         _isOpened = true;
                         Services.OnOpened();
                         RefreshAll();
                     }).SetLink(*this);
    }
}

void ShopManager::OnCloseButtonClicked() {
    // Closing is allowed during the opening delay too. The timer is killed next, or it would mark
    // the shop as open after it was closed.
    if (_inUnlockAnimation || (!_isOpened && !opening_)) return;
    openTween_.Kill();
    opening_ = false;
    if (GameController* gc = GameController::Instance) gc->PlayerScale = _lastPlayerScale;
    if (View) {
        View->Press("Close", false);
        View->SetVisible(false, false);
        View->SetPreviewRamp(false);
    }
    // OnClosed is sent only if the delay had run out and OnOpened was sent, so the two come in
    // pairs.
    const bool wasOpen = _isOpened;
    _isOpened = false;
    if (wasOpen) Services.OnClosed();
}

void ShopManager::OnLeftButtonClicked() {
    // Presses during a slide are dropped, so the panel index cannot run ahead of what is shown.
    if (_inUnlockAnimation || (View && View->Sliding()) || _currentPanelIndex <= 0) return;
    --_currentPanelIndex;
    if (View) {
        View->Press("Left", true);
        View->Slide(true, [this] { RefreshAll(); });
    }
}

void ShopManager::OnRightButtonClicked() {
    // _maxPanelIndex belongs to the page opened last; Open renews it on each tab change.
    if (_inUnlockAnimation || (View && View->Sliding()) || _currentPanelIndex >= _maxPanelIndex) return;
    ++_currentPanelIndex;
    if (View) {
        View->Press("Right", true);
        View->Slide(false, [this] { RefreshAll(); });
    }
}

void ShopManager::OnUnlockRandomSkinClicked() {
    // Only panels 0 to 2 can be unlocked by chance. Presses during the opening delay are accepted.
    if (_inUnlockAnimation || !(_isOpened || opening_) || _currentPanelIndex > 2) return;
    std::vector<SkinObject*> locked = LockedOfCurrentPanel();
    if (locked.empty()) return;
    VorlinSave* s = Save();
    const int price = CurrentPrice();
    // The price is checked before the animation flag is set, so a refusal leaves the shop usable.
    if (!s || s->CurrencyAmount < price) {
        Services.FloatText("NotEnoughCoins");
        return;
    }
    TrackingManager::LogAppEvent("UnlockRandomSkin");
    Services.PlaySound("Purchase", 0.8f, 1.0f);
    _inUnlockAnimation = true;
    // With a single candidate there is nothing to draw, so the flag is taken back and the skin
    // unlocked at once.
    if (locked.size() == 1) {
        _inUnlockAnimation = false;
        LastRandomUnlock = locked.front()->Name;
        UnlockSkin(locked.front(), true, nullptr);
    } else {
        // The candidates are fixed for the whole spin. Index, step count and delay are reset so
        // that nothing of an earlier spin remains.
        wheel_ = std::move(locked);
        wheelIndex_ = -1;
        WheelStepsRun = 0;
        wheelDelay_ = WheelFirstDelay;
        WheelStep();
    }
    // Both ways pay here, once. The wheel's later steps run on timers, so the coins are gone
    // before the winner is known.
    SpendCurrency(price);
    if (View) View->Press("Unlock", true);
    Services.Haptic("ImpactMedium");
    RefreshAll();
}

// Draws one candidate per step and schedules the next; the last one drawn wins. Draws are
// independent, so a skin may come up twice in a row. Waits grow by WheelGrowth: with a first delay
// of 0.1 and a growth of 1.5 they are 0.1, 0.15, 0.225. The call after the last step finishes the
// wheel.
void ShopManager::WheelStep() {
    if (WheelStepsRun >= WheelSteps) {
        FinishWheel();
        return;
    }
    wheelIndex_ = wheelRng_.Range(0, int(wheel_.size()));
    if (View) View->WheelHighlight(wheel_, wheel_[size_t(wheelIndex_)]);
    Services.PlaySound("MenuSelect", 0.1f, wheelRng_.Range(0.8f, 1.2f));
    ++WheelStepsRun;
    const float wait = wheelDelay_;
    wheelDelay_ *= WheelGrowth;
    wheelTimer_ = Tweens::DelayedCall(wait, [this] { WheelStep(); }).SetLink(*this);
}

void ShopManager::FinishWheel() {
    if (View) View->WheelHighlight(wheel_, nullptr);
    // If WheelSteps is 0, nothing was drawn and the index is still -1; the first candidate wins
    // then. The pointer stays valid after wheel_ is cleared because the catalogue owns the skin.
    SkinObject* winner = wheel_[size_t(std::max(0, wheelIndex_))];
    wheel_.clear();
    // Released before the unlock, since the popup's callback may run at once and the shop must
    // accept input again.
    _inUnlockAnimation = false;
    LastRandomUnlock = winner->Name;
    UnlockSkin(winner, true, nullptr);
    RefreshAll();
    Services.PlaySound("SkinUnlocked", 1.0f, 1.0f);
    if (View) View->BlinkWinner(winner);
}

void ShopManager::OnGetFreeCurencyButtonClickedInstant() {
    if (View) View->Press("FreeCoins", true);
}

void ShopManager::OnGetFreeCurencyButtonClicked() {
    // Real time is used, so the delay also holds while the game is paused. Ignored clicks do not
    // move _lastClickTime, so steady tapping still pays once per delay.
    const double now = Time::realtimeSinceStartup();
    if (now - _lastClickTime < ButtonSpamDelay) return;
    _lastClickTime = now;
    Services.PlaySound("Coins", 0.3f, 1.0f);
    // The value is read at the click and paid 0.25 seconds later; the link to this object ties the
    // payment to its lifetime.
    const int value = Items().FreeButtonValue;
    Tweens::DelayedCall(0.25f, [this, value] { GainCurrency(value); }).SetLink(*this);
}

// ---------------------------------------------------------------- applying skins

bool ShopManager::SetCharacterSkin(const std::string& name, bool respawn) {
    // Changes only the running game, not the save; SelectSkin stores the choice. An unknown name
    // or a missing controller gives false and leaves the rider as it was.
    CharacterSkinObject* skin = CharacterSkinNamed(name);
    GameController* gc = GameController::Instance;
    if (!skin || !gc) return false;
    gc->playerBase = skin->Skin.get();
    if (respawn) Services.RespawnRider();
    return true;
}

bool ShopManager::SetRampSkin(const std::string& name) {
    RampSkinObject* skin = RampSkinNamed(name);
    if (!skin) return false;
    // The ramp is applied before the rider respawns, so the new rider starts on the new ramp.
    Services.ApplyRampSkin(skin->Skin);
    Services.RespawnRider();
    return true;
}

bool ShopManager::SetHiddenSkin(const std::string& name) {
    GameController* gc = GameController::Instance;
    if (!gc) return false;
    // Both names are standardized before the comparison, so spelling is looser here than for the
    // other skins. The first match wins, and the choice is not saved.
    for (const auto& h : Items().HiddenSkins)
        if (skins::StandardizeName(h->Name) == skins::StandardizeName(name)) {
            gc->playerBase = h->Skin.get();
            Services.RespawnRider();
            return true;
        }
    return false;
}

// A snapshot of the shop's state as JSON text. Without a save the same keys are written with empty
// names and 0 coins, so a reader need not handle missing ones.
std::string ShopManager::StateJson() const {
    nlohmann::json j;
    j["open"] = _isOpened;
    j["page"] = _currentPageIndex;
    j["panel"] = _currentPanelIndex;
    j["maxPanel"] = _maxPanelIndex;
    j["inUnlockAnimation"] = _inUnlockAnimation;
    j["price"] = CurrentPrice();
    j["lastRandomUnlock"] = LastRandomUnlock;
    const VorlinSave* s = Save();
    j["selectedCharacterSkin"] = s ? s->SelectedCharacterSkin : std::string();
    j["selectedRampSkin"] = s ? s->SelectedRampSkin : std::string();
    j["coins"] = s ? s->CurrencyAmount : 0;
    j["characterSkins"] = Items().CharacterSkins.size();
    j["rampSkins"] = Items().RampSkins.size();
    return j.dump();
}

}  // namespace vorlin
