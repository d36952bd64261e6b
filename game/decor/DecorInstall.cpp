/*
 * Creates the backdrop objects and connects them to level generation, the frame loop and the
 * screens. InstallDecor() copies the loaded looks into a new builder and manager,
 * WireDecorToWorld() sets the hooks that level generation calls, and InstallMaps() builds the two
 * maps and sets theirs. The hooks look up each Instance when called, so they can be set before the
 * objects exist and do nothing while one is missing.
 */
#include "game/decor/DecorInstall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/decor/DecorBuilder.h"
#include "game/decor/EnvironmentAssets.h"
#include "game/decor/EnvironmentsManager.h"
#include "game/decor/MiniMap.h"
#include "game/decor/WorldMap.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

EnvironmentsManager* InstallDecor(Scene& scene) {
    // The executable loads the looks before the scenes (and stops on bad data); tools and tests
    // that build the game scene directly get them here.
    if (!CurrentEnvironments()) {
        std::string error;
        if (!LoadEnvironments(error)) {
            Log::Error("{}", error);
            return nullptr;
        }
    }
    const BuiltEnvironments* built = CurrentBuiltEnvironments();
    // With no looks nothing is created, so a caller must be ready for null.
    if (!built || built->Sets.empty()) return nullptr;

    // No pieces stand yet: they appear when level generation calls CreateDecor() through its hook.
    auto* decor = scene.CreateGameObject("DecorBuilder")->AddComponent<DecorBuilder>();
    decor->DecorTemplate = built->DefaultDecor;
    decor->InfiniteGroundPlane = built->GroundPlane;

    auto* env = scene.CreateGameObject("EnvironmentsManager")->AddComponent<EnvironmentsManager>();
    env->Sets = built->Sets;
    env->BonusSet = built->Bonus;
    env->ReferenceSet = built->Reference;
    env->MoreCubeTops = built->MoreCubeTops;
    env->MoreCubeSides = built->MoreCubeSides;

    return env;
}

void WireDecorToWorld(WorldHooks& world) {
    // Plain assignment: a hook set earlier is replaced.
    world.CreateDecor = [] {
        if (DecorBuilder::Instance) DecorBuilder::Instance->CreateDecor();
    };
    world.SetEnvironment = [](int index, bool bonusLevel) {
        if (EnvironmentsManager::Instance)
            EnvironmentsManager::Instance->SetEnvironmentForLevel(index, bonusLevel);
    };
}

void InstallMaps(UIController& ui, FrameLoop& frameLoop, GameController& controller) {
    // Each map needs its own screens and is left out without them; the hooks at the end are set
    // either way.
    const UIRefs& r = ui.refs();
    if (r.GameScreen) BuildMiniMap(RectTransform::Of(*r.GameScreen), controller.OnLevelStarted);
    if (r.UIRectTransform && r.EndScreen) {
        WorldMap& map = BuildWorldMap(*r.UIRectTransform);
        map.NewWorldScreenPicto = r.NewWorldPicto;
        // Above the start and end screens, under the shared counters and the popups.
        map.transform().SetSiblingIndex(r.EndScreen->transform().SiblingIndex() + 1);
        // Both handlers hold a reference to map, which is also passed as the subscriber; the
        // event's int is not used.
        controller.LevelGenerationDone.Subscribe(map, [&map](int) { map.OnLevelGenerated(); });
        frameLoop.dumpSections.Subscribe(
            map, [&map](DumpSectionList& out) { out.emplace_back("worldmap", map.StateJson()); });
    }
    FrameLoopHooks& loop = frameLoop.hooks;
    loop.SetMinimapProgress = [](float ratio) {
        if (MiniMap::Instance) MiniMap::Instance->Refresh(ratio);
    };
    ui.mapHooks.WorldMapShow = [](bool fromEnd) {
        if (WorldMap::Instance) WorldMap::Instance->Show(fromEnd);
    };
    ui.mapHooks.WorldMapClose = [] {
        if (WorldMap::Instance) WorldMap::Instance->Close();
    };
}

}  // namespace vorlin
