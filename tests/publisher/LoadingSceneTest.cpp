/*
 * Checks background scene loading frame by frame, first on the bare Scene with small lambdas as
 * builders and preparation steps, then through the loading screen of the game. RunFrame is what
 * moves a load forward, so both tests count frames and look at the state between them.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameScene.h"
#include "game/publisher/KxLoadingScene.h"
#include "game/publisher/KxManager.h"

using namespace vorlin;

TEST(SceneLoadAsync, PreparesOneStepAFrameAndWaitsForActivation) {
    Application& app = Application::Instance();
    app.Reset();
    Scene& scene = app.scene();
    int built = 0;
    std::vector<int> ran;
    scene.RegisterBuilder(0, [](Scene& s) { s.CreateGameObject("Zero"); });
    scene.RegisterBuilder(1, [&](Scene& s) {
        ++built;
        s.CreateGameObject("One");
    });
    scene.RegisterPreparation(
        1, {[&] { ran.push_back(1); }, [&] { ran.push_back(2); }, [&] { ran.push_back(3); }});
    scene.LoadScene(0);
    auto op = scene.LoadSceneAsync(1);
    op->allowSceneActivation = false;
    app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ran, std::vector<int>{1});
    // Preparation fills the first 0.9 of the progress, so one step of three gives 0.9 / 3 = 0.3.
    EXPECT_NEAR(op->progress, 0.3f, 1e-5f);
    for (int i = 0; i < 5; ++i) app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);  // prepared, held back
    EXPECT_EQ(built, 0);
    EXPECT_NE(scene.Find("Zero"), nullptr);
    op->allowSceneActivation = true;
    // One frame after the release is enough to build the new scene and drop the objects of the old
    // one.
    app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(scene.Find("Zero"), nullptr);
    EXPECT_NE(scene.Find("One"), nullptr);
    app.Reset();
}

class LoadingBarRun : public vorlin::testing::GameFixture {};

TEST_F(LoadingBarRun, CountsAtMostOnePercentAFrameThenHandsOverToTheGameScene) {
    KxLoadingScene::ResetProgressSeen();
    RegisterGameScenes(Application::Instance().scene(), LoadingBar::Shown);
    Application::Instance().scene().LoadScene(0);
    ASSERT_NE(KxManager::Instance, nullptr);
    KxManager* shell = KxManager::Instance;
    Frame();
    int last = 0, frames = 1;
    // The loop ends when the loading scene is gone and its Instance is null. The bound of 400
    // makes a stuck load fail below instead of hanging the run.
    while (KxLoadingScene::Instance && frames < 400) {
        KxLoadingScene& bar = *KxLoadingScene::Instance;
        EXPECT_EQ(GameController::Instance, nullptr) << "game scene active before the bar was full";
        EXPECT_LE(bar.currentProgress - last, 1) << "frame " << frames;
        EXPECT_GE(bar.currentProgress, last);
        last = bar.currentProgress;
        EXPECT_EQ(bar.txt->text(), "正在加载中......(" + std::to_string(last) + "%)");
        Frame();
        ++frames;
    }
    // last is read before each Frame, so the bar must have stood at 100 for a frame before the
    // scene changed.
    EXPECT_EQ(last, 100);
    EXPECT_EQ(KxLoadingScene::ProgressSeen(), 100);
    // At one percent a frame at most, going from 0 to 100 takes 100 frames or more. The upper
    // bound allows ten more for the start and the switch.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 110);
    ASSERT_NE(GameController::Instance, nullptr);
    EXPECT_EQ(KxManager::Instance, shell);  // the shell survived the load
}
