/*
 * Runs the loading screen: BuildKxLoadingScene lays out the backdrop, title and bar and attaches
 * the KxLoadingScene component that drives them. Start begins loading the game scene with
 * activation held back, and Update then turns the load's progress into a target percentage and
 * walks the bar towards it. Activation is allowed on an update that finds the bar already at 100.
 */
#include "game/publisher/KxLoadingScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHost.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

void KxLoadingScene::Awake() {
    Instance = this;
}

void KxLoadingScene::OnDestroy() {
    // Clears the pointer only if it still names this object, so a newer loading scene's
    // registration survives the old one's destruction.
    if (Instance == this) Instance = nullptr;
}

void KxLoadingScene::Start() {
    currentProgress = targetProgress = 0;
    Show(0);
    load_ = scene().LoadSceneAsync(GameSceneIndex);
    // Without this the game scene could take over as soon as it was ready, cutting the bar off
    // partway.
    load_->allowSceneActivation = false;
}

// The maximum is static and outlives the component, so a later run that starts again at 0 does not
// lower it. The bar itself takes the plain value: 42 gives a fill of 0.42.
void KxLoadingScene::Show(int percent) {
    progressSeen_ = std::max(progressSeen_, percent);
    if (slider) slider->SetFillAmount(float(percent) / 100.0f);
    if (txt) txt->SetText(LocalizationManager::TextFormat("LoadingPercentX", percent));
}

// A progress of 0.425 gives a target of 42. The small addend before the floor keeps a product like
// 28.9999 from dropping to 28. At 0.9 the target jumps to 100, so the last ten points still take
// ten frames.
void KxLoadingScene::Update() {
    if (!load_) return;
    // Below 0.9 the load is still preparing; from there on only the activation is left.
    targetProgress =
        load_->progress < 0.9f ? std::clamp(int(std::floor(load_->progress * 100.0f + 1e-3f)), 0, 90) : 100;
    if (currentProgress < targetProgress) {
        Show(++currentProgress);
        // Returning here leaves the frame that reaches 100 without activation; it is granted on
        // the next update, after the full bar has had a frame on screen.
        return;
    }
    if (currentProgress >= 100) load_->allowSceneActivation = true;
}

void BuildKxLoadingScene(Scene& scene) {
    scene.CreateGameObject("LoadingUiHost")->AddComponent<UiHost>();
    RectTransform& canvasRt = RectTransform::Create(scene, "LoadingCanvas");
    canvasRt.gameObject().AddComponent<Canvas>()->sortingOrder = 0;
    auto* scaler = canvasRt.gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    scaler->matchWidthOrHeight = 0.0f;

    Image& back = Fill(canvasRt, "Backdrop", Color::White());
    back.raycastTarget = false;
    back.gameObject().AddComponent<UiGradient>()->Set(Color(0.70f, 0.86f, 1.0f), Color(0.22f, 0.48f, 0.92f));
    Image& hill = Panel(canvasRt, "Snow", kBottom, glm::vec2(0, -260), glm::vec2(1700, 900),
                        Color(0.96f, 0.98f, 1.0f, 1.0f), 450);
    hill.raycastTarget = false;

    LabelStyle title;
    title.size = 170;
    title.outline = 7.0f;
    title.shadow = 12.0f;
    Label(canvasRt, "Title", UiText::Get("GameName"), kCenter, glm::vec2(0, 330), glm::vec2(1000, 240),
          title);

    Image& track = Panel(canvasRt, "Track", kBottom, glm::vec2(0, 420), glm::vec2(820, 54),
                         Color(0.10f, 0.20f, 0.42f, 0.45f), 27);
    track.raycastTarget = false;
    // The fill is 12 smaller than the track both ways, a rim of 6 all round. Each radius is half
    // its bar's height (27 of 54, 21 of 42), which makes the ends round.
    Image& fill = Panel(RT(track), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(808, 42), Color::White(), 21);
    fill.raycastTarget = false;
    // The fill amount works on a Filled image, so the type is set before the amount. It starts at
    // 0 to match the first Show(0).
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.0f);
    fill.gameObject().AddComponent<UiGradient>()->Set(Color(0.25f, 0.62f, 1.0f), Color(0.55f, 0.95f, 1.0f),
                                                      UiGradient::Direction::Horizontal);
    LabelStyle s;
    s.size = 50;
    s.color = Color(0.12f, 0.22f, 0.45f, 1.0f);
    Text& text = Label(canvasRt, "Text", "", kBottom, glm::vec2(0, 330), glm::vec2(900, 80), s);

    auto* loading = canvasRt.gameObject().AddComponent<KxLoadingScene>();
    loading->txt = &text;
    loading->slider = &fill;
}

}  // namespace vorlin
