/*
 * Keeps the one save record in memory and moves it between there and its JSON file. Start loads
 * the record first, then registers the debug commands and marks the game initialized. LoadSave
 * leaves a usable record behind whatever state the file was in. The commands that replace the
 * record write it to disk before they reload the scene, because a manager that starts afterwards
 * takes its record from that file.
 */
#include "game/core/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "game/core/JSONUtils.h"

namespace vorlin {

namespace {
// One line per unusable member, so a hostile file with thousands of them cannot flood the log.
void LogProblems(const std::string& file, const std::vector<std::string>& problems) {
    constexpr size_t kShown = 20;
    for (size_t i = 0; i < problems.size() && i < kShown; ++i)
        Log::Warning("JSON> {}: {}", file, problems[i]);
    // With 25 problems, 20 are listed and this line accounts for the other 5.
    if (problems.size() > kShown)
        Log::Warning("JSON> {}: {} more members took their defaults", file, problems.size() - kShown);
}
}  // namespace

// Nothing sets reloading_ back to false, so ReadyForCommands stays false for the rest of this
// manager's life; the held commands are left for after the reload.
void GameManagerBase::HoldCommandsForReload() {
    reloading_ = true;
    CommandRegistry::Instance().Hold(this);
}

template <typename T>
void GameManager<T>::LoadSave() {
    Log::Info("JSON> Loading {}", SaveFile);
    DataFolder::ReserveName(SaveFile);
    JSONUtils::LoadResult result;
    std::string error;
    std::vector<std::string> problems;
    save_ = JSONUtils::LoadJson(SaveFile, &result, &error, &problems);
    if (result == JSONUtils::LoadResult::Missing) {
        Log::Info("JSON> File not found {}", SaveFile);
    } else if (result == JSONUtils::LoadResult::Damaged) {
        // Never overwrite a record we could not read: keep it beside the new one.
        const std::string aside = MoveAside(DataFolder::Path() + "/" + SaveFile);
        Log::Error("JSON> {} could not be read ({}); moved to {} and a new record starts", SaveFile, error,
                   aside);
    } else if (result == JSONUtils::LoadResult::Repaired) {
        // The rest of the record is kept: the damaged file goes aside and the repaired one replaces it
        // at once, so a crash before the next save point cannot lose what was read.
        LogProblems(SaveFile, problems);
        const std::string aside = MoveAside(DataFolder::Path() + "/" + SaveFile);
        Log::Warning("JSON> {} had {} unusable member(s); the file was kept as {}", SaveFile, problems.size(),
                     aside);
        SaveGame();
    }
    // Testing the pointer rather than the result covers every case in which no record came back.
    // The new record lives only in memory until the next SaveGame.
    if (!save_) {
        save_ = std::make_unique<GenericGameSave<T>>();
        save_->SoundActive = SoundActiveByDefault;
        save_->MusicActive = MusicActiveByDefault;
    }
}

template <typename T>
void GameManager<T>::SaveGame() {
    // Before LoadSave has run there is no record, and writing nothing keeps the existing file as
    // it is.
    if (!save_) return;
    saveWriter_.Save(*save_, SaveFile);
}

template <typename T>
void GameManager<T>::ResetSave() {
    save_ = std::make_unique<GenericGameSave<T>>();
    // The blank record must be on disk before the scene loads, otherwise the next LoadSave would
    // bring the old one back.
    SaveGame();
    HoldCommandsForReload();
    scene().LoadScene(scene().BuildIndex());
}

template <typename T>
void GameManager<T>::DumpSave(const std::string& file) {
    if (!save_) return;
    Log::Info("{}", JSONUtils::ToJson(*save_));
    // Without a file name the dump goes to the log only.
    if (file.empty()) return;
    auto path = DataFolder::Resolve(file);
    if (!path) {
        Log::Warning("File must be a file name under {} ({})", DataFolder::Path(),
                     DataFolder::WhyRefused(file));
        return;
    }
    if (JSONUtils::SaveJson(*save_, file)) Log::Info("Saved to {}", *path);
}

template <typename T>
void GameManager<T>::LoadSaveFromFile(const std::string& file) {
    if (file.empty() || !DataFolder::Resolve(file)) {
        Log::Warning("File must be a file name under {} ({})", DataFolder::Path(),
                     DataFolder::WhyRefused(file));
        return;
    }
    const std::string path = DataFolder::Path() + "/" + file;
    // Checked separately so that a missing file gets its own message instead of being reported as
    // unreadable.
    if (!FileExists(path)) {
        Log::Warning("{} does not exists.", path);
        return;
    }
    std::vector<std::string> problems;
    // The result goes into a local first, so a file that fails to load leaves the current record
    // in place. Members that could not be used are logged, and the rest of the file is still
    // accepted.
    auto loaded = JSONUtils::LoadJson(file, nullptr, nullptr, &problems);
    LogProblems(file, problems);
    if (!loaded) {
        Log::Warning("{} could not be read; the current record is kept", path);
        return;
    }
    save_ = std::move(loaded);
    // Writes the loaded record under SaveFile, the name the next LoadSave reads; the file it came
    // from is not the one written, unless the names are equal.
    SaveGame();
    HoldCommandsForReload();
    scene().LoadScene(scene().BuildIndex());
}

template <typename T>
void GameManager<T>::RegisterDebugCommands() {
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "ResetSave", [this] { ResetSave(); });
    reg.Add(this, "DumpSave", [this](std::string f) { DumpSave(f); });
    reg.Add(this, "LoadSave", [this](std::string f) { LoadSaveFromFile(f); });
}

template <typename T>
void GameManager<T>::Start() {
    Time::SetTargetFrameRate(60);
    // The record has to exist before OnInitialized, since IsGameInitialized then tells other code
    // that the manager is ready.
    LoadSave();
    RegisterDebugCommands();
    OnInitialized();
}

template <typename T>
void GameManager<T>::OnDestroy() {
    // The registered commands capture this manager, so they must go before it does.
    CommandRegistry::Instance().UnregisterAll(this);
    // Clears the pointer only if it still refers to this manager; a successor that has already
    // taken Instance keeps it.
    if (Instance == this) Instance = nullptr;
}

// The member bodies above are visible only in this source file, and the header declares this
// instantiation extern. A second record type would need its own line here and in the header.
template class GameManager<VorlinSave>;

}  // namespace vorlin
