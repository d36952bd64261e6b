#include "game/core/GameScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Font.h"
#include "game/character/RiderWiring.h"
#include "game/content/WorldContent.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/ItemSpawning.h"
#include "game/core/Revive.h"
#include "game/core/ServicesWiring.h"
#include "game/daily/DailyManager.h"
#include "game/decor/DecorInstall.h"
#include "game/ending/EndingWiring.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemsInstall.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxFurniture.h"
#include "game/publisher/KxLoadingScene.h"
#include "game/publisher/KxManager.h"
#include "game/ramps/RampDrawer.h"
#include "game/services/AdsManager.h"
#include "game/services/InternetTime.h"
#include "game/services/LocalizationManager.h"
#include "game/services/SoundCatalogue.h"
#include "game/shop/ChestRoomWiring.h"
#include "game/shop/ShopWiring.h"
#include "game/tools/ColorToolPanel.h"
#include "game/ui/EndScreenDump.h"
#include "game/ui/OnlineRewardPanel.h"
#include "game/ui/TutorialInstall.h"
#include "game/ui/UIController.h"
#include "game/ui/UiWiring.h"
#include "game/ui/UserInterface.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {
void BuildLoadingSceneWith(Scene& scene, LoadingBar bar) {
    // The loading texts and the shell's own are read from the table of the player's language.
    scene.CreateGameObject("LocalizationManager")->AddComponent<LocalizationManager>();
    // The publisher shell's manager is created once and survives the load of the game scene.
    CreateKxManager(scene);
    if (bar == LoadingBar::Skipped) {
        scene.LoadScene(1);
        return;
    }
    BuildKxLoadingScene(scene);
}
}  // namespace

void BuildLoadingScene(Scene& scene) {
    BuildLoadingSceneWith(scene, LoadingBar::Skipped);
}

std::vector<std::function<void()>> GameScenePreparation() {
    // The font and the clips of the sound catalogue are read while the bar runs, one file a frame.
    std::vector<std::function<void()>> steps;
    steps.push_back([] { (void)Font::Default(); });
    for (const std::string& clip : SoundCatalogue::Game().ClipNames())
        steps.push_back([clip] { (void)AudioEngine::Instance().LoadClip("Audio/" + clip); });
    return steps;
}

namespace {
float ScreenWidthOf(GameScreen screen) {
    return screen == GameScreen::Window ? float(Screen::width()) : 540.0f;
}
float ScreenHeightOf(GameScreen screen) {
    return screen == GameScreen::Window ? float(Screen::height()) : 960.0f;
}

// The view, the light and the sky of the game scene; the camera rig takes the camera over.
Camera& BuildViewAndLight(Scene& scene, GameScreen screen) {
    GameObject* camObject = scene.CreateGameObject("Main Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = GameController::FieldOfViewForScreen(ScreenWidthOf(screen), ScreenHeightOf(screen));
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = 2000.0f;
    camObject->transform().SetPosition({14.0f, 18.0f, -70.0f});
    camObject->transform().SetEulerAngles({8.0f, 0.0f, 0.0f});

    GameObject* sun = scene.CreateGameObject("Directional Light");
    sun->AddComponent<Light>()->intensity = 1.05f;
    sun->transform().SetEulerAngles({40.0f, -30.0f, 0.0f});

    RenderSettings::ambientLight = Color(0.62f, 0.68f, 0.80f, 1.0f);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0.78f, 0.88f, 0.98f, 1.0f);
    RenderSettings::fogStartDistance = 90.0f;
    RenderSettings::fogEndDistance = 420.0f;
    auto sky = Material::Create("Sky", "Sky");
    sky->SetColor("_Color1", Color(0.36f, 0.62f, 0.95f, 1.0f));
    sky->SetColor("_Color2", Color(0.52f, 0.75f, 0.98f, 1.0f));
    sky->SetColor("_Color3", Color(0.72f, 0.86f, 1.00f, 1.0f));
    sky->SetColor("_Color4", Color(0.86f, 0.93f, 1.00f, 1.0f));
    sky->SetColor("_Color5", Color(0.96f, 0.98f, 1.00f, 1.0f));
    RenderSettings::skybox = sky;
    return *cam;
}

// The controller's platform seams, filled before it wakes (it sizes the view as it wakes).
void WirePlatform(GameHooks& game, GameScreen screen, Camera& cam) {
    game.ScreenWidth = [screen] { return ScreenWidthOf(screen); };
    game.ScreenHeight = [screen] { return ScreenHeightOf(screen); };
    game.SetMainCameraFieldOfView = [&cam](float fov) { cam.fieldOfView = fov; };
    // On the desktop the window keeps the screen on (it turns the screen saver off), and the
    // pointer is one finger already.
    game.KeepScreenAwake = [] {};
    game.SetMultiTouch = [](bool) {};
}
constexpr int kGameTweenCapacity = 1024;
}  // namespace

void BuildGameScene(Scene& scene, GameScreen screen, const InternetTimeFeed& clockFeed) {
    // A level's end (coins flying, panels waving, the end screen sliding in) runs up to about 360
    // tweens at once, and a long level's drawing and breaking ramps more than 500; the pool is
    // made that large before play so it never grows inside a frame.
    Tweens::SetTweensCapacity(kGameTweenCapacity, Tweens::kDefaultSequenceCapacity);
    Camera& cam = BuildViewAndLight(scene, screen);
    InstallServices(scene);
    NotificationManager& notifications = InstallNotifications(scene);
    GameObject* controller = scene.CreateGameObject("GameController");
    GameObject* cleanRoot = scene.CreateGameObject("CleanRoot");
    controller->SetActive(false);
    auto* gc = controller->AddComponent<GameController>();
    WirePlatform(gc->hooks, screen, cam);
    controller->SetActive(true);
    WireControllerServices(gc->hooks);
    gc->CleanRoot = cleanRoot;
    WorldBuilder& world = InstallWorld(scene, *gc);
    InstallDecor(scene);
    WireDecorToWorld(world.hooks);
    FrameLoop& loop = InstallRiderSystems(*controller);
    WireWorldToRider(world.hooks);
    WireFrameLoopServices(loop.hooks);
    WireRiderServices(loop.riderHooks);
    AddAudioDumpSection(loop);
    AddNotificationsDumpSection(loop, notifications);
    RampDrawer& drawer = *InstallRampDrawer(*controller, loop);
    WireDrawingToRider(drawer.hooks);
    ItemSpawning& spawning = InstallItems(*controller, loop, &drawer.hooks);
    WireItemsToWorld(world.hooks);
    scene.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    UIController& ui = BuildUserInterface(scene);
    WireDrawingToScreens(drawer.hooks, ui);
    WireItemsToScreens(spawning.hooks, ui);
    WireScreensToItems(ui.itemHooks);
    WireFrameLoopToScreens(loop.hooks, ui);
    InstallMaps(ui, loop, *gc);
    InstallColorTool(scene, ui);
    ShopManager& shop = InstallShop(scene, loop, ui);
    InstallChestRoom(ui);
    DailyManager& daily = InstallDaily(scene, ui, loop, notifications);
    InstallCodes(scene, ui, shop);
    InstallOnlineReward(scene, ui, loop);
    InstallInternetTime(scene, loop, clockFeed);
    if (InternetTime::Instance) UseInternetClock(daily, *InternetTime::Instance);
    AddStartScreenDumpSection(ui, loop);
    AddEndScreenDumpSection(ui, loop);
    InstallTutorial(scene, ui, loop, drawer.hooks);
    WireTutorialToWorld(world.hooks);
    WireTutorialToItems(spawning.hooks);
    InstallEnding(*controller, loop);
    WireEndingToWorld(world.hooks);
    if (auto* revive = controller->GetComponent<ReviveController>()) {
        WireShopToRevive(shop, revive->hooks);
        WireReviveToScreens(ui.reviveHooks, *revive);
    }
    if (KxManager::Instance) {
        KxManager::Instance->SetGamePaused = [](bool paused) {
            if (GameController::Instance) GameController::Instance->GameInPause = paused;
        };
    }
}

void RegisterGameScenes(Scene& scene, LoadingBar bar, GameScreen screen, const InternetTimeFeed& clockFeed) {
    scene.RegisterBuilder(0, [bar](Scene& s) { BuildLoadingSceneWith(s, bar); });
    scene.RegisterBuilder(1, [screen, clockFeed](Scene& s) { BuildGameScene(s, screen, clockFeed); });
    if (bar == LoadingBar::Shown) scene.RegisterPreparation(1, GameScenePreparation());
}

}  // namespace vorlin
