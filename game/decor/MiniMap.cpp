#include "game/decor/MiniMap.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/decor/MapArt.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"

namespace vorlin {

void MiniMap::Awake() {
    if (LevelStarted) LevelStarted->Subscribe(*this, [this](std::optional<float>) { Reset(); });
}

void MiniMap::Start() {
    barHalfLength = 0.5f * RectTransform::Of(gameObject()).rect().width;
    Reset();
}

void MiniMap::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MiniMap::SetFill(float amount) {
    for (Image* fill : BarFills)
        if (fill) fill->SetFillAmount(amount);
}

void MiniMap::Reset() {
    SetFill(0.0f);
    if (RunningMan) RunningMan->SetAnchoredPosition(glm::vec2(-barHalfLength, runningManOffsetY));
}

void MiniMap::Refresh(float ratio) {
    if (BarFills.empty() || !BarFills.front() || !(ratio > BarFills.front()->fillAmount())) return;
    SetFill(ratio);
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    if (RunningMan)
        RunningMan->SetAnchoredPosition(
            glm::vec2(-barHalfLength + 2.0f * barHalfLength * t, runningManOffsetY));
}

float MiniMap::Progress() const {
    return BarFills.empty() || !BarFills.front() ? 0.0f : BarFills.front()->fillAmount();
}

MiniMap& BuildMiniMap(RectTransform& gameScreen, LevelEvent& levelStarted) {
    using namespace uikit;
    const UiStyle& st = UiStyle::Get();
    // Below the place where the key pill shows in a level (it ends 370 from the top): the running
    // man stands 72 above the bar's centre.
    RectTransform& root = Node(gameScreen, "MiniMap", kTop, glm::vec2(0, -460), glm::vec2(560, 40));
    Image& track = Panel(root, "Track", kCenter, glm::vec2(0.0f), glm::vec2(580, 30), st.Pill, 15);
    track.raycastTarget = false;
    Image& fill =
        Panel(RT(track), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(570, 20), Color(1.0f, 0.85f, 0.3f), 10);
    fill.raycastTarget = false;
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.0f);  // empty until the first level start
    fill.gameObject().AddComponent<UiGradient>()->Set(Color(1.0f, 0.7f, 0.25f), Color(1.0f, 0.95f, 0.5f),
                                                      UiGradient::Direction::Horizontal);
    Image& flag = SpriteImage(root, "Finish", FinishFlagSprite(), kRight, glm::vec2(22, 22), 64);
    flag.raycastTarget = false;
    // The marker's anchored position runs from -barHalfLength to +barHalfLength about the centre.
    Image& man = SpriteImage(root, "RunningMan", RunningManSprite(), kCenter, glm::vec2(0.0f), 78);
    man.raycastTarget = false;
    RectTransform::Of(man.gameObject()).SetPivot(glm::vec2(0.5f, 0.2f));
    // The game screen is hidden now, so the component wakes only when it first shows.
    auto* map = root.gameObject().AddComponent<MiniMap>();
    MiniMap::Instance = map;
    map->LevelStarted = &levelStarted;
    map->BarFills = {&fill};
    map->RunningMan = &RectTransform::Of(man.gameObject());
    return *map;
}

}  // namespace vorlin
