/*
 * Chooses a look and puts it on the running scene. SetEnvironmentForLevel decides between
 * override, bonus set and world index, the index overload of SetEnvironment records and wraps the
 * index, and the Environment overload does the actual swap. The swap works through a table from
 * reference materials to the look's own, so it finds renderers by the material they still carry.
 * The chosen index is only marked as pending and stored later, from the update, pause, quit or
 * destroy path.
 */
#include "game/decor/EnvironmentsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/core/GameController.h"
#include "game/decor/DecorBuilder.h"
#include "game/decor/Environment.h"

namespace vorlin {

void EnvironmentsManager::Awake() {
    Instance = this;
    // Registered with this as owner; OnDestroy removes it by the same key, since the lambda holds
    // a bare pointer to this component.
    CommandRegistry::Instance().Add(this, "SetEnvironementTest",
                                    [this](int idx) { SetEnvironementTest(idx); });
}

void EnvironmentsManager::Update() {
    if (pendingId_) WritePendingEnvironmentId();
}

void EnvironmentsManager::OnApplicationPause(bool paused) {
    if (paused) WritePendingEnvironmentId();
}

void EnvironmentsManager::OnApplicationQuit() {
    WritePendingEnvironmentId();
}

void EnvironmentsManager::WritePendingEnvironmentId() {
    if (!pendingId_) return;
    // Cleared before the store is touched, so the several paths that call this write a choice
    // once.
    pendingId_ = false;
    // Written only when it changes, like any other value of the store.
    if (!Settings::HasKey(kEnvironmentIdKey) || Settings::GetInt(kEnvironmentIdKey) != pendingIdValue_)
        Settings::SetInt(kEnvironmentIdKey, pendingIdValue_);
}

void EnvironmentsManager::OnDestroy() {
    WritePendingEnvironmentId();
    CommandRegistry::Instance().UnregisterAll(this);
    // Another manager may have taken over Instance in its Awake; that one must stay.
    if (Instance == this) Instance = nullptr;
}

int EnvironmentsManager::AppliedIndex() const {
    for (size_t i = 0; i < Sets.size(); ++i)
        if (Sets[i] == applied_) return int(i);
    return -1;
}

// The override wins over the bonus set, and the bonus set over the world index.
void EnvironmentsManager::SetEnvironmentForLevel(int worldIndex, bool bonusLevel) {
    Environment* over = OverrideENV ? OverrideENV : (bonusLevel ? BonusSet : nullptr);
    SetEnvironment(worldIndex, over);
    OverrideENV = nullptr;
}

// With an override set, neither CurrentIndex nor the pending id changes, so a bonus level leaves
// the remembered world alone. An index of -1 is recorded but applies nothing.
void EnvironmentsManager::SetEnvironment(int idx, Environment* overrideEnv) {
    if (overrideEnv) {
        SetEnvironment(*overrideEnv);
        return;
    }
    if (idx < -1) {
        Log::Warning("Environment index {} ignored (expected -1 or more)", idx);
        return;
    }
    pendingId_ = true;
    pendingIdValue_ = idx;
    if (idx == -1 || Sets.empty()) return;
    // The stored id stays unwrapped: with 5 sets, index 7 shows set 2 but saves 7. Values below -1
    // were turned away above, so the remainder can't be negative.
    CurrentIndex = idx % int(Sets.size());
    if (Environment* set = Sets[size_t(CurrentIndex)]) SetEnvironment(*set);
}

void EnvironmentsManager::SetEnvironment(Environment& set) {
    applied_ = &set;
    // The keys are raw pointers, so entries from an earlier look must not linger. If two reference
    // slots share one material, the later assignment wins.
    _selectedSetDictionary.clear();
    if (ReferenceSet) {
        const Environment& ref = *ReferenceSet;
        if (ref.Background) _selectedSetDictionary[ref.Background.get()] = set.Background;
        if (ref.GroundPlane) _selectedSetDictionary[ref.GroundPlane.get()] = set.GroundPlane;
        if (ref.CubeTop) _selectedSetDictionary[ref.CubeTop.get()] = set.CubeTop;
        if (ref.CubeSide) _selectedSetDictionary[ref.CubeSide.get()] = set.CubeSide;
    }
    for (const auto& m : MoreCubeTops)
        if (m) _selectedSetDictionary[m.get()] = set.CubeTop;
    for (const auto& m : MoreCubeSides)
        if (m) _selectedSetDictionary[m.get()] = set.CubeSide;

    DecorBuilder* decor = DecorBuilder::Instance;
    if (decor) {
        decor->ReplaceInstances(set.DecorTemplate);
        // The next build starts from this look's pieces, whose meshes are already made.
        decor->DecorTemplate = set.DecorTemplate;
    }

    // Changes which material a slot points to, not the material itself, so other holders of the
    // reference material are unaffected. Inactive objects are passed over and keep what they
    // carry; a look without a replacement leaves the slot as it is.
    for (Renderer* r : Renderer::All()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        for (auto& m : r->sharedMaterials) {
            if (!m) continue;
            auto it = _selectedSetDictionary.find(m.get());
            if (it != _selectedSetDictionary.end() && it->second) m = it->second;
        }
    }

    // Comes after the walk over the renderers, so the swap above doesn't touch the new sky object.
    // A look without a sky box keeps the previous one, while the fog colour is always replaced.
    if (decor && set.SkyTemplate) decor->CreateSkyObject(*set.SkyTemplate);
    if (set.Skybox) RenderSettings::skybox = set.Skybox;
    RenderSettings::fogColor = set.FogColor;
}

void EnvironmentsManager::SetEnvironementTest(int idx) {
    if (idx < 0 || idx >= int(Sets.size())) {
        Log::Warning("SetEnvironementTest: no environment {} (there are {})", idx, Sets.size());
        return;
    }
    // Must be set before the level is requested again, because the generation uses it up. Without
    // a controller or save it waits for the next generation.
    OverrideENV = Sets[size_t(idx)];
    GameController* gc = GameController::Instance;
    if (gc && gc->GameSave()) gc->SetSaveLevel(gc->GameSave()->LevelIdx);
}

}  // namespace vorlin
