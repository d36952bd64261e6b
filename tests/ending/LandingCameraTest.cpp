// After the final jump the camera shows the panel the rider landed on: whole, on screen and clear
// of the controls drawn over the scene, on phones and tablets, for short and long jumps.
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

struct LandingCase {
    int width, height;
    float crossingHeight;  // how high the rider crosses the end line: the jump grows with it
};

class LandingCameraTest : public EndingFixture, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingCameraTest, TheCameraFramesThePanelLandedOn) {
    const LandingCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    StartGame();
    PlayLevel(1);
    ToTheLine(0, false, c.crossingHeight);
    ASSERT_TRUE(RunUntil([&] { return !gc().IsLevelPlaying; }, 30.0f));
    const int landed = finish().LandedPanelIndex();
    ASSERT_GE(landed, 0);
    EndingPanel* panel = Ending::Current->PanelsManager->GetPanel(landed);
    ASSERT_TRUE(panel && panel->GlassRenderer);
    ASSERT_EQ(panel->Value(), int(gc().LastScore));
    // The camera has settled, before a chest's close-up (1 s after landing) and the end screen.
    Seconds(0.9f);

    // The panel's face, sampled on a grid, as the screen shows it.
    const Bounds b = panel->GlassRenderer->worldBounds();
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    std::vector<glm::vec2> points;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const glm::vec3 world(glm::mix(b.min().x, b.max().x, float(i) / 4.0f),
                                  glm::mix(b.min().y, b.max().y, float(j) / 4.0f), b.min().z);
            points.push_back(glm::vec2(RectTransformUtility::WorldToScreenPoint(cam, world)));
        }
    // The counters and buttons over the scene (the passing reaction face is not one of them).
    const UIRefs& r = UIController::Instance->refs();
    std::vector<const GameObject*> overlays = {r.CurrencyRoot, r.KeyRoot, r.Header};
    for (const CustomButton* button : {r.PauseButton, r.SettingsButton})
        overlays.push_back(button ? &button->gameObject() : nullptr);
    for (const glm::vec2& p : points) {
        EXPECT_TRUE(p.x >= 0.0f && p.x <= float(c.width) && p.y >= 0.0f && p.y <= float(c.height))
            << "panel " << panel->Value() << " point (" << p.x << ", " << p.y << ") is off the screen";
        for (const GameObject* o : overlays) {
            if (!o || !o->activeInHierarchy()) continue;
            EXPECT_FALSE(
                RectTransformUtility::RectangleContainsScreenPoint(*o->GetComponent<RectTransform>(), p))
                << "panel " << panel->Value() << " is under " << o->name;
        }
    }
    // And it is the panel shown in the middle, not a neighbour.
    auto screenCentre = [&](const EndingPanel& p) {
        return glm::vec2(
            RectTransformUtility::WorldToScreenPoint(cam, p.GlassRenderer->worldBounds().center));
    };
    const glm::vec2 middle(float(c.width) * 0.5f, float(c.height) * 0.5f);
    const float landedDistance = glm::length(screenCentre(*panel) - middle);
    for (int stage = landed - 2; stage <= landed + 2; ++stage) {
        const EndingPanel* other = Ending::Current->PanelsManager->GetPanel(stage);
        if (stage == landed || !other || other == panel || !other->GlassRenderer) continue;
        EXPECT_LT(landedDistance, glm::length(screenCentre(*other) - middle))
            << "panel " << other->Value() << " is nearer the middle than " << panel->Value();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LandingCameraTest,
                         ::testing::Values(LandingCase{1080, 1920, 31.0f}, LandingCase{1080, 2340, 31.0f},
                                           LandingCase{1536, 2048, 31.0f}, LandingCase{1080, 1920, 150.0f},
                                           LandingCase{1536, 2048, 150.0f}));

}  // namespace
}  // namespace vorlin::testing
