// The staircase of score panels: values and colours by stage, recycling as the camera climbs,
// the full re-placement after a big jump, landings outside the window, flags and chest stands,
// and the landing wave's strengths.
#include <algorithm>

#include "engine/render/Shader.h"
#include "game/camera/CameraRig.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/EndingPhotobooth.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

// Drives the staircase only through camera height and whole frames, then reads the result back
// from the static panel list. `manager` and `rig` are null until SetUpPanels has run, so each test
// calls it first.
class PanelsTest : public EndingFixture {
protected:
    // An ASSERT that fails here leaves only this helper, not the test that called it.
    void SetUpPanels() {
        StartGame();
        ASSERT_NE(Ending::Current, nullptr);
        manager = Ending::Current->PanelsManager;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->finishInit);
        rig = CameraRig::Instance();
        ASSERT_NE(rig, nullptr);
        rig->Target.Reset();  // the camera stays where a test puts it
    }
    // The camera at `y`, one frame for the staircase to follow.
    void CameraAt(float y) {
        // Only the height changes, because the tests tell stages apart by y alone.
        rig->transform().SetPosition({rig->transform().Position().x, y, rig->transform().Position().z});
        Frame();
    }
    // A missing panel reads as -1, a value no stage has (they start at 10), so the comparison
    // fails with a readable list instead of crashing.
    std::vector<int> Values() const {
        std::vector<int> v;
        for (const auto& p : EndingPanelsManager::panels) v.push_back(p ? p->Value() : -1);
        return v;
    }
    // The 25 values expected when `first` is the lowest stage on show: Stages(3) runs from 40 to
    // 280.
    static std::vector<int> Stages(int first) {
        std::vector<int> v;
        for (int i = 0; i < 25; ++i) v.push_back(10 + 10 * (first + i));
        return v;
    }
    // Sums the panels' own counters. The tests take the difference between two sums, which is the
    // number of panels set up again in between.
    int Initialisations() const {
        int n = 0;
        for (const auto& p : EndingPanelsManager::panels) n += p->Initialisations();
        return n;
    }
    EndingPanelsManager* manager = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(PanelsTest, StagesAreNumberedAndPlacedAlongTheDiagonal) {
    SetUpPanels();
    CameraAt(20.0f);
    ASSERT_EQ(EndingPanelsManager::panels.size(), 25u);
    EXPECT_EQ(Values(), Stages(0));
    for (int k = 0; k < 25; ++k) {
        const EndingPanel& p = *EndingPanelsManager::panels[size_t(k)];
        // Index and stage number agree here only because the offset is 0. After scrolling,
        // panels[k] holds stage offset + k.
        const glm::vec3 expected = EndingPanelsManager::LOCAL_ENDING_FIRST_PANEL_POSITION +
                                   float(k) * EndingPanelsManager::PANEL_OFFSET;
        EXPECT_NEAR(glm::length(p.transform().LocalPosition() - expected), 0.0f, 1e-3f) << k;
        EXPECT_EQ(p.PanelColor(), manager->StageColor(k));
        // Flags on every other stage from 20; chests only above 40.
        EXPECT_EQ(p.Flag->gameObject().activeSelf(), p.Value() % 20 == 0) << p.Value();
        // The limit is strict: stage 3, worth 40, has no chest, and stage 4, worth 50, is the
        // first with one.
        EXPECT_EQ(p.ChestHolder->gameObject().activeSelf(), p.Value() > 40) << p.Value();
    }
    // Every panel's number was painted once, by the booth, into its own texture.
    EXPECT_EQ(EndingPhotobooth::Instance->Renders(), Initialisations());
    EXPECT_NE(EndingPanelsManager::panels[0]->NumberTexture(),
              EndingPanelsManager::panels[1]->NumberTexture());
}

TEST_F(PanelsTest, PanelsRecycleOneStageAtATimeAsTheCameraClimbs) {
    SetUpPanels();
    CameraAt(149.9f);  // below 150 the staircase never scrolls
    EXPECT_EQ(manager->_offset, 0);
    EXPECT_EQ(Values(), Stages(0));
    const int before = Initialisations();
    // The extra 0.1 keeps the camera clear of the exact step height, where float rounding could
    // give an offset of 2 or 3.
    CameraAt(150.0f + 3.0f * EndingPanelsManager::PANEL_OFFSET.y + 0.1f);
    EXPECT_EQ(manager->_offset, 3);
    EXPECT_EQ(Values(), Stages(3));
    EXPECT_EQ(Initialisations() - before, 3);  // only the three panels that changed stage
    // Going down recycles the other way: from offset 3 to 1 two panels change stage, so the count
    // goes from 3 to 5. The return to 0 below adds one more.
    CameraAt(150.0f + 1.0f * EndingPanelsManager::PANEL_OFFSET.y + 0.1f);
    EXPECT_EQ(Values(), Stages(1));
    EXPECT_EQ(Initialisations() - before, 5);
    CameraAt(10.0f);
    EXPECT_EQ(Values(), Stages(0));
    EXPECT_EQ(Initialisations() - before, 6);
    CameraAt(10.0f);
    EXPECT_EQ(Initialisations() - before, 6);  // a still camera re-paints nothing
}

TEST_F(PanelsTest, AJumpOfMoreThan25StagesPlacesAllPanelsAfresh) {
    SetUpPanels();
    CameraAt(0.0f);
    const int before = Initialisations();
    // From offset 0 to 30 the old stages 0 to 24 and the new 30 to 54 have none in common, so no
    // panel can stay as it is.
    CameraAt(150.0f + 30.0f * EndingPanelsManager::PANEL_OFFSET.y + 0.1f);
    EXPECT_EQ(manager->_offset, 30);
    EXPECT_EQ(Values(), Stages(30));
    EXPECT_EQ(Initialisations() - before, 25);  // each panel once, not 30 recycling steps
    // Exactly 25 stages recycle step by step, which also re-paints 25.
    CameraAt(150.0f + 5.0f * EndingPanelsManager::PANEL_OFFSET.y + 0.1f);
    // Only the values are checked after this second move, not how many panels were painted.
    EXPECT_EQ(Values(), Stages(5));
}

TEST_F(PanelsTest, LandingOutsideTheWindowGivesTheMiddlePanel) {
    SetUpPanels();
    CameraAt(150.0f + 10.0f * EndingPanelsManager::PANEL_OFFSET.y + 0.1f);
    ASSERT_EQ(manager->_offset, 10);
    // With offset 10 the window holds stages 10 to 34, so these two calls ask for its first and
    // last panel.
    EXPECT_EQ(manager->GetPanel(10)->Value(), 110);
    EXPECT_EQ(manager->GetPanel(34)->Value(), 350);
    // 9 and 35 lie just past either end; -4 and 1000 are far out. All give the middle stage,
    // offset 10 + 12 = 22, whose value is 230.
    for (int outside : {9, 35, -4, 1000})
        EXPECT_EQ(manager->GetPanel(outside)->Value(), 10 + 10 * 22) << outside;
}

TEST_F(PanelsTest, PanelsOutliveTheLevelAndServeTheNextOne) {
    SetUpPanels();
    // Addresses are kept so that the comparison after the level change proves these are the same
    // objects in the same order, not new panels with equal values.
    std::vector<EndingPanel*> first;
    for (const auto& p : EndingPanelsManager::panels) first.push_back(p.Get());
    PlayLevel(2);
    Frame(2);
    ASSERT_NE(Ending::Current, nullptr);
    std::vector<EndingPanel*> second;
    for (const auto& p : EndingPanelsManager::panels) second.push_back(p.Get());
    EXPECT_EQ(first, second);
    for (EndingPanel* p : second)
        EXPECT_EQ(p->transform().Parent(), &Ending::Current->PanelsManager->transform());
}

// A landing height and what it should lead to: the highest intensity reached, and the radius and
// contrast of the wave.
struct WaveCase {
    float y, intensity, radius, contrast;
};

class WaveTest : public EndingFixture, public ::testing::WithParamInterface<WaveCase> {};

// Weakest below y = 25, strongest from 75 (intensity) and 100 (radius, contrast).
TEST_P(WaveTest, StrengthFollowsTheLandingHeight) {
    const WaveCase c = GetParam();
    StartGame();
    finish().StartWave({100.0f, c.y, 0.0f});
    // Frequency and impact point are read before any frame runs, so StartWave itself must set
    // them. The contrast is read one frame later.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_WaveFrequency"), 100.0f);
    EXPECT_EQ(Shader::GetGlobalVector("_ImpactPoint"), glm::vec4(100.0f, c.y, 0.0f, 1.0f));
    Frame();
    EXPECT_NEAR(Shader::GetGlobalFloat("_WaveContrast"), c.contrast, 0.01f);
    float peak = 0.0f;
    // The intensity changes from frame to frame and ends at 0, so the highest value seen is
    // compared, with a wider tolerance because frames can miss the exact top.
    for (int i = 0; i < 30; ++i) {
        peak = std::max(peak, Shader::GetGlobalFloat("_WaveIntensity"));
        Frame();
    }
    EXPECT_NEAR(peak, c.intensity, 0.05f);
    // A full duration on top of the frames already run, so the wave is over and the checks below
    // see its end values: the frequency has gone from 100 to 150 and the intensity is back at 0.
    Seconds(finish().WaveDuration);
    EXPECT_NEAR(Shader::GetGlobalFloat("_WaveRadius"), c.radius, 1e-4f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_WaveIntensity"), 0.0f, 1e-4f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_WavePhase"), -30.0f, 1e-3f);
    EXPECT_NEAR(Shader::GetGlobalFloat("_WaveFrequency"), 150.0f, 1e-3f);
    EXPECT_EQ(CountSounds("Wave"), 1);
    finish().ResetWave();
    // Asking with 1 as the fallback means that a global which is merely absent fails; it has to
    // hold a real 0.
    for (const char* n : {"_WaveIntensity", "_WavePhase", "_WaveRadius", "_WaveContrast"})
        EXPECT_EQ(Shader::GetGlobalFloat(n, 1.0f), 0.0f) << n;
}

// Cases sit on each limit, between them and beyond. At 50 the intensity is halfway from 2 to 6, so
// 4, and the radius a third of the way from 0.2 to 0.8, so 0.4. The contrast is still 0.2 at 50
// and reaches 0.4 at 100.
INSTANTIATE_TEST_SUITE_P(
    Heights, WaveTest,
    ::testing::Values(WaveCase{10.0f, 2.0f, 0.2f, 0.2f}, WaveCase{25.0f, 2.0f, 0.2f, 0.2f},
                      WaveCase{50.0f, 4.0f, 0.4f, 0.2f}, WaveCase{75.0f, 6.0f, 0.6f, 0.3f},
                      WaveCase{100.0f, 6.0f, 0.8f, 0.4f}, WaveCase{240.0f, 6.0f, 0.8f, 0.4f}));

}  // namespace
}  // namespace vorlin::testing
