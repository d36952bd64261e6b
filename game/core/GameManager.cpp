#include "game/core/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "game/core/JSONUtils.h"

namespace vorlin {

template <typename T>
void GameManager<T>::LoadSave() {
    Log::Info("JSON> Loading {}", SaveFile);
    JSONUtils::LoadResult result;
    std::string error;
    save_ = JSONUtils::LoadJson(SaveFile, &result, &error);
    if (result == JSONUtils::LoadResult::Missing) {
        Log::Info("JSON> File not found {}", SaveFile);
    } else if (result == JSONUtils::LoadResult::Damaged) {
        // Never overwrite a record we could not read: keep it beside the new one.
        const std::string aside = MoveAside(DataFolder::Path() + "/" + SaveFile);
        Log::Error("JSON> {} could not be read ({}); moved to {} and a new record starts", SaveFile, error, aside);
    }
    if (!save_) {
        save_ = std::make_unique<GenericGameSave<T>>();
        save_->SoundActive = SoundActiveByDefault;
        save_->MusicActive = MusicActiveByDefault;
    }
}

template <typename T>
void GameManager<T>::SaveGame() {
    if (!save_) return;
    JSONUtils::SaveJson(*save_, SaveFile);
}

template <typename T>
void GameManager<T>::ResetSave() {
    save_ = std::make_unique<GenericGameSave<T>>();
    SaveGame();
    scene().LoadScene(scene().BuildIndex());
}

template <typename T>
void GameManager<T>::DumpSave(const std::string& file) {
    if (!save_) return;
    Log::Info("{}", JSONUtils::ToJson(*save_));
    if (file.empty()) return;
    auto path = DataFolder::Resolve(file);
    if (!path) {
        Log::Warning("File must be a file name under {}", DataFolder::Path());
        return;
    }
    if (JSONUtils::SaveJson(*save_, file)) Log::Info("Saved to {}", *path);
}

template <typename T>
void GameManager<T>::LoadSaveFromFile(const std::string& file) {
    if (file.empty() || !DataFolder::IsPlainFileName(file)) {
        Log::Warning("File must be a file name under {}", DataFolder::Path());
        return;
    }
    const std::string path = DataFolder::Path() + "/" + file;
    if (!FileExists(path)) {
        Log::Warning("{} does not exists.", path);
        return;
    }
    auto loaded = JSONUtils::LoadJson(file);
    if (!loaded) {
        Log::Warning("{} could not be read; the current record is kept", path);
        return;
    }
    save_ = std::move(loaded);
    SaveGame();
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
    LoadSave();
    RegisterDebugCommands();
    OnInitialized();
}

template <typename T>
void GameManager<T>::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

template class GameManager<VorlinSave>;

}  // namespace vorlin
