#pragma once
// Builders of the two scenes: 0 the loading scene, 1 the game scene.
#include <functional>
#include <vector>

#include "game/services/InternetTime.h"

namespace vorlin {

class Scene;

// The executable shows the loading bar; runs that only exercise the game scene hand over at once.
enum class LoadingBar { Skipped, Shown };

// The screen the game lays out for: the phone's 540 x 960, or the window's (the executable and
// benches that render).
enum class GameScreen { Phone, Window };

void BuildLoadingScene(Scene& scene);  // hands over at once
// A recorded or replayed run hands the internet clock its feed (the executable's --record/--replay).
void BuildGameScene(Scene& scene, GameScreen screen = GameScreen::Phone,
                    const InternetTimeFeed& clockFeed = {});
// What is read before the game scene is built (fonts, sound clips), one step a frame.
std::vector<std::function<void()>> GameScenePreparation();
// Registers both builders with the scene.
void RegisterGameScenes(Scene& scene, LoadingBar bar = LoadingBar::Skipped,
                        GameScreen screen = GameScreen::Phone, const InternetTimeFeed& clockFeed = {});

}  // namespace vorlin
