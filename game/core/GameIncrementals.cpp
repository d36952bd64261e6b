// The controller's incrementals: levels kept in the save, prices and bonuses from the data, the
// upgrade, and the coins offered at start-up for the time the app was closed.
#include <algorithm>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

namespace {

// A failed check costs one warning, and each caller then answers a neutral value or does nothing,
// so a wrong index does not reach the list in the data.
bool ValidIndex(const GameController& gc, int i) {
    if (i >= 0 && i < gc.IncrementalCount()) return true;
    Log::Warning("Incremental {} does not exist (0..{})", i, gc.IncrementalCount() - 1);
    return false;
}

}  // namespace

// Reading a level can also repair the save. If the record holds 1 entry and index 2 is asked for,
// the list grows to 3 entries filled with zeros and is saved at once. A level out of range is
// corrected in the record through the reference, but that change reaches the file only with a
// later save.
int GameController::GetIncrementalLevel(int i) {
    if (!ValidIndex(*this, i) || !GameSave()) return 0;
    std::vector<int>& levels = Save().IncrementalLevels;
    if (int(levels.size()) <= i) {
        levels.resize(size_t(i) + 1, 0);
        SaveGame();
    }
    const int maxLevel = IncrementalData.Incrementals[size_t(i)].MaxLevel;
    int& level = levels[size_t(i)];
    if (level > maxLevel || level < 0) {
        Log::Warning("Incremental {}: level {} in the save is outside 0..{}; clamped", i, level, maxLevel);
        level = std::clamp(level, 0, maxLevel);
    }
    return level;
}

// Gives the same answer as GetIncrementalLevel but leaves the record alone: a short list reads as
// level 0 and an out-of-range level is clamped only in the returned value.
int GameController::StoredIncrementalLevel(int i) const {
    if (!ValidIndex(*this, i) || !GameSave()) return 0;
    const std::vector<int>& levels = GameSave()->IncrementalLevels;
    if (int(levels.size()) <= i) return 0;
    return std::clamp(levels[size_t(i)], 0, IncrementalData.Incrementals[size_t(i)].MaxLevel);
}

float GameController::GetIncrementalBonusAtLevel(int i, int level) const {
    if (!ValidIndex(*this, i)) return 1.0f;
    return IncrementalBonusAtLevel(IncrementalData.Incrementals[size_t(i)], level);
}

float GameController::GetIncrementalCurrentLevelBonus(int i) {
    return GetIncrementalBonusAtLevel(i, GetIncrementalLevel(i));
}

int GameController::GetIncrementalPrice(int i) {
    if (!ValidIndex(*this, i)) return 0;
    return IncrementalPrice(IncrementalData.Incrementals[size_t(i)], GetIncrementalLevel(i));
}

// An unknown index counts as completed, which matches its price of 0: neither describes an upgrade
// that can still be bought.
bool GameController::IsIncrementalCompleted(int i) {
    if (!ValidIndex(*this, i)) return true;
    return GetIncrementalLevel(i) >= IncrementalData.Incrementals[size_t(i)].MaxLevel;
}

std::string GameController::GetIncrementalName(int i) const {
    return ValidIndex(*this, i) ? IncrementalData.Incrementals[size_t(i)].Name : std::string();
}

std::string GameController::GetIncrementalPicto(int i) const {
    return ValidIndex(*this, i) ? IncrementalData.Incrementals[size_t(i)].Picto : std::string();
}

void GameController::UpgradeIncremental(int i, bool useMoney) {
    if (!ValidIndex(*this, i) || !GameSave()) return;
    VorlinSave& s = Save();
    const int before = s.CurrencyAmount;
    // The price depends on the current level, so it has to be taken before the level is raised
    // below. The balance stops at 0.
    if (useMoney) s.CurrencyAmount = std::max(0, s.CurrencyAmount - GetIncrementalPrice(i));
    const int level = std::min(GetIncrementalLevel(i) + 1, IncrementalData.Incrementals[size_t(i)].MaxLevel);
    // Indexing is valid here because GetIncrementalLevel, called just above, has already grown the
    // list to hold entry i.
    s.IncrementalLevels[size_t(i)] = level;
    incrementalHooks.AnimateCoins(before, s.CurrencyAmount);
    // Upgrade 0 scales the start capacity. StartCapacity reads the level back from the record, so
    // this must follow the write above.
    if (i == 0) incrementalHooks.RefillBucket(StartCapacity());
    TrackingManager::LogAppEvent("Incremental" + std::to_string(i), float(level));
    SaveGame();
}

// With the built-in upgrade 0 (multiplier 1.0 to 2.0 over 30 levels), level 15 gives 1.5 times the
// base capacity.
float GameController::StartCapacity() {
    if (IncrementalCount() == 0) return PlateformStartCapacity;
    return PlateformStartCapacity * GetIncrementalBonusAtLevel(0, StoredIncrementalLevel(0));
}

// Only works out and shows the offer; no coins are added here. LastOfflineOffer stays -1 when
// nothing is offered. The offer depends on upgrade 1, hence the need for at least two upgrades.
void GameController::CheckOfflineEarnings() {
    LastOfflineOffer = -1;
    if (!GameSave() || Save().LevelIdx <= 0 || IncrementalCount() < 2) return;
    const double hours = DateTime::Now().SecondsSince(Save().LastOfflineGainGathered) / 3600.0;
    if (hours < 0.0)
        Log::Info("Offline earnings: the last collection lies {:.1f} h in the future; nothing offered",
                  -hours);
    const int amount = OfflineEarningFor(IncrementalData, hours, StoredIncrementalLevel(1));
    if (amount < 0) return;
    if (hours > double(IncrementalData.OfflineMaxHours))
        Log::Info("Offline earnings: {:.1f} h away, counted as {} h", hours, IncrementalData.OfflineMaxHours);
    LastOfflineOffer = amount;
    incrementalHooks.ShowOfflineEarning(amount);
}

}  // namespace vorlin
