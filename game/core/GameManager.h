#pragma once
// The generic game manager: owns the one save record and its file.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/JSONUtils.h"
#include "game/core/Save.h"

namespace vorlin {

class GameManagerBase : public Component {
public:
    static inline GameManagerBase* Instance = nullptr;
    static bool IsGameInitialized() { return Instance && Instance->initialized_; }

    void OnApplicationPause(bool paused) override { OnPause(paused); }
    virtual void OnPause(bool /*paused*/) {}
    virtual bool IsPrestigeReady() const { return false; }
    virtual GenericSaveBase* GetSave() = 0;
    virtual void CreateNewGameSave() = 0;
    virtual void LoadSave() = 0;
    virtual void SaveGame() = 0;
    virtual bool IsPointerOverOtherObjects() const { return false; }

    std::string SaveFile = "save.json";

protected:
    // Debug commands wait while the scene reloads after the record was replaced.
    void HoldCommandsForReload();
    bool ReadyForCommands() const { return initialized_ && !reloading_; }

    bool initialized_ = false;

private:
    bool reloading_ = false;
};

// The manager for one game-specific record type; this game instantiates it for VorlinSave.
template <typename T>
class GameManager : public GameManagerBase {
public:
    // The game-specific part of the current record (null when it is not a T).
    static T* GameSave() {
        if (!Instance) return nullptr;
        auto* whole = Instance->GetSave();
        return whole ? dynamic_cast<T*>(whole->GetSave()) : nullptr;
    }

    GenericSaveBase* GetSave() override { return save_.get(); }
    GenericGameSave<T>* Record() { return save_.get(); }
    void CreateNewGameSave() override { newGameSpecific_ = std::make_unique<T>(); }
    void LoadSave() override;
    void SaveGame() override;

    // Debug operations.
    void ResetSave();
    void DumpSave(const std::string& file);
    void LoadSaveFromFile(const std::string& file);

    void Start() override;
    virtual void OnInitialized() { initialized_ = true; }
    void OnDestroy() override;

    // Audio defaults applied to a fresh record (set by the sound manager at creation).
    static inline bool SoundActiveByDefault = true;
    static inline bool MusicActiveByDefault = true;

protected:
    virtual void RegisterDebugCommands();
    void ReplaceSave(std::unique_ptr<GenericGameSave<T>> save) { save_ = std::move(save); }

private:
    std::unique_ptr<GenericGameSave<T>> save_;
    std::unique_ptr<T> newGameSpecific_;
    JSONUtils::SaveWriter saveWriter_;
};

extern template class GameManager<VorlinSave>;

}  // namespace vorlin
