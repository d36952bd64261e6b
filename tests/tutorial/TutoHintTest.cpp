// What a zone's hint shows and accepts, through the real loop: the camera frames the guide and
// the safe spot clear of the interface at every phone shape, strokes at the edges of what the
// check accepts still carry the rider to the safe spot, and the interface keeps touches to itself.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/debug/CommandRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraRig.h"
#include "game/core/StateDump.h"
#include "game/ramps/TutoRampCheck.h"
#include "game/ui/UIController.h"
#include "game/ui/UiText.h"
#include "tests/tutorial/TutorialFixture.h"

namespace vorlin::testing {
namespace {

class TutoFramingTest : public TutorialFixture, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    void TearDown() override {
        Screen::Reset();
        TutorialFixture::TearDown();
    }
    // Frames of real time until the camera holds the zone's framing.
    int WaitForFraming() {
        int frames = 0;
        for (; frames < 600 && !(CameraRig::Instance()->_areaWeight >= 1.0f); ++frames) Frame();
        Frame(3);  // the rig's last steps towards the framed focus
        return frames;
    }
};

TEST_P(TutoFramingTest, EachHintShowsItsWholeGuideAndSafeSpotClearOfTheInterface) {
    const glm::ivec2 size = GetParam();
    Screen::SetSize(size.x, size.y);
    StartGame();
    const HintFraming& framing = manager().Framing;
    const float unit = float(size.x) / 1080.0f;
    const float left = framing.insetSides * unit - 1.0f, right = float(size.x) - left;
    const float top = framing.insetTop * unit - 1.0f,
                bottom = float(size.y) - framing.insetBottom * unit + 1.0f;
    Camera* cam = Camera::main();
    for (int i = 0; i < 3; ++i) {
        PlayUntilZone(i);
        // The blend runs on real time: the zone's slow motion does not stretch it.
        EXPECT_LE(WaitForFraming(), int(framing.blendSeconds * 60.0f) + 2) << "zone " << i;
        ASSERT_TRUE(zone(i)->lineRenderer->enabled()) << "zone " << i;
        const glm::vec3 a = zone(i)->LineStart(), b = zone(i)->LineEnd();
        for (float t = 0.0f; t <= 1.0001f; t += 0.05f) {
            const glm::vec2 p(cam->WorldToScreenPoint(glm::mix(a, b, t)));
            EXPECT_TRUE(p.x >= left && p.x <= right && p.y >= top && p.y <= bottom)
                << "zone " << i << " guide at " << t << " shows at " << p.x << "," << p.y;
            EXPECT_EQ(EventSystem::current()->RaycastTop(p), nullptr)
                << "zone " << i << ": the interface covers the guide at " << t;
        }
        const glm::vec2 safe(cam->WorldToScreenPoint(zone(i)->SafeSpot->Position() + glm::vec3(0, 2, 0)));
        EXPECT_TRUE(safe.x >= left && safe.x <= right && safe.y >= top && safe.y <= bottom)
            << "zone " << i << " safe spot at " << safe.x << "," << safe.y;
        const UIController& ui = *UIController::Instance;
        for (const glm::vec2 h : {ui._curTutoPos0, ui._curTutoPos1})
            EXPECT_TRUE(h.x >= 0 && h.x <= float(size.x) && h.y >= 0 && h.y <= float(size.y))
                << "zone " << i << ": the hand leaves the screen at " << h.x << "," << h.y;
        DrawZoneLine();
        ASSERT_EQ(manager().ActiveZone.Get(), nullptr) << "zone " << i;
        // Back to the run's framing once the stroke is accepted.
        Frame(int(framing.blendSeconds * 60.0f) + 2);
        EXPECT_EQ(CameraRig::Instance()->_areaWeight, 0.0f) << "zone " << i;
    }
}

// From a 3:4 tablet to a 19.5:9 phone.
INSTANTIATE_TEST_SUITE_P(Shapes, TutoFramingTest,
                         ::testing::Values(glm::ivec2(768, 1024), glm::ivec2(540, 960),
                                           glm::ivec2(1080, 2340)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

class TutoToleranceTest : public TutorialFixture {
protected:
    std::string Analytics() const {
        std::ifstream in(dir / "analytics.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(TutoToleranceTest, EveryStrokeTheCheckAcceptsCarriesTheRiderToTheSafeSpot) {
    // Strokes at the edges of what the check lets through: off to either side, crossing the guide,
    // started early (snapped), stopped short and run long.
    const float c = TutoRampCheck::kCorridor * 0.95f;
    struct Variant {
        const char* what;
        float startAcross, endAcross, startAlong, endAlong;
    } variants[] = {
        {"on the guide", 0, 0, 0, 0},
        {"high", c, c, 0, 0},
        {"low", -c, -c, 0, 0},
        {"rising across", -c, c, 0, 0},
        {"falling across", c, -c, 0, 0},
        {"short", 0, 0, 0, -TutoRampCheck::kEndTolerance * 0.95f},
        {"long", 0, 0, 0, TutoRampCheck::kOvershoot * 0.95f},
        {"started early", 0, 0, -2.5f, 0},
    };
    for (int z = 0; z < 3; ++z)
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(v.what) + " in zone " + std::to_string(z));
            TearDown();
            SetUp();
            StartGame();
            for (int i = 0; i < z; ++i) {
                PlayUntilZone(i);
                DrawZoneLine();
            }
            PlayUntilZone(z);
            const glm::vec2 a(zone(z)->LineStart()), b(zone(z)->LineEnd());
            const glm::vec2 u = glm::normalize(b - a), n(-u.y, u.x);
            Stroke(a + n * v.startAcross + u * v.startAlong, b + n * v.endAcross + u * v.endAlong);
            ASSERT_EQ(manager().ActiveZone.Get(), nullptr) << "refused";
            for (int f = 0; f < 1500 && !zone(z)->_validated; ++f) Frame();
            EXPECT_TRUE(zone(z)->_validated) << "rider stopped at x " << RiderX();
            EXPECT_EQ(Analytics().find("tutoFailed"), std::string::npos)
                << "an accepted stroke killed the rider";
        }
}

TEST_F(TutoToleranceTest, ARefusedStrokeSaysTryAgainAndTheHintShowsAgainAtOnce) {
    StartGame();
    PlayUntilZone(0);
    DrawZoneLine();
    PlayUntilZone(1);
    const glm::vec2 a(zone(1)->LineStart()), b(zone(1)->LineEnd());
    const int bridge = LiveRamps();
    // Only the first half of the climb: the rider would fall short of the upper floor.
    Stroke(a, glm::mix(a, b, 0.5f));
    EXPECT_EQ(manager().ActiveZone.Get(), zone(1));
    EXPECT_EQ(LiveRamps(), bridge);
    const UIRefs& r = UIController::Instance->refs();
    EXPECT_TRUE(r.TutoTextRoot->activeSelf());
    EXPECT_EQ(r.TutoText->text(), "再试一次");
    EXPECT_TRUE(r.TutoHand->activeSelf());
    const nlohmann::json t = nlohmann::json::parse(StateDump::Json())["tutorial"];
    EXPECT_EQ(t["zone"]["rejections"], 1);
    EXPECT_EQ(t["zone"]["state"], "hint");
    // The word gives way to the prompt; the right stroke is then accepted.
    Frame(90);
    EXPECT_EQ(r.TutoText->text(), UiText::Get("DrawARamp"));
    DrawZoneLine();
    EXPECT_EQ(manager().ActiveZone.Get(), nullptr);
}

class InterfaceTouchTest : public TutorialFixture {
protected:
    glm::vec2 ScreenOf(GameObject& o) { return RectTransformUtility::PivotScreenPoint(RectTransform::Of(o)); }
    // A touch that starts at a point and slides a little to the right, as a stroke would.
    void Touch(glm::vec2 at) {
        std::string error;
        const int64_t f = Time::frameCount();
        std::string text;
        auto line = [&](int64_t frame, const char* kind, glm::vec2 p) {
            text += std::to_string(frame) + " " + kind + " " + std::to_string(p.x) + " " +
                    std::to_string(p.y) + "\n";
        };
        line(f + 1, "down", at);
        for (int i = 1; i <= 8; ++i) line(f + 1 + i, "move", at + glm::vec2(12.0f * float(i), 0.0f));
        line(f + 11, "up", at + glm::vec2(96.0f, 0.0f));
        auto script = InputScript::Parse(text, &error);
        ASSERT_TRUE(script) << error;
        input.SetScript(*script);
        Frame(14);
    }
    int Ice() { return nlohmann::json::parse(StateDump::Json())["rider"]["PlateformCapacity"].get<int>(); }
};

TEST_F(InterfaceTouchTest, TouchesOnTheInterfaceDrawNothingAndCostNoIce) {
    StartGame();
    ASSERT_TRUE(CommandRegistry::Instance().Execute("SetSaveLevel 1"));
    gc().PlayLevel();
    Frame(30);
    const UIRefs& r = UIController::Instance->refs();
    // A level may open with the super-power offer; it is turned down as a player would.
    if (r.SuperPowerPopup->activeInHierarchy()) {
        Touch(ScreenOf(r.SpCloseBtn->gameObject()));
        Frame(30);
    }
    ASSERT_FALSE(r.SuperPowerPopup->activeInHierarchy());
    gc().CurrentTimeScale = 0.0f;  // the rider stands still and picks up no ice meanwhile
    const int ice = Ice();
    ASSERT_GT(ice, 0);
    GameObject* levelPill =
        r.LevelText->transform().Parent() ? &r.LevelText->transform().Parent()->gameObject() : nullptr;
    ASSERT_NE(levelPill, nullptr);
    for (GameObject* o : std::vector<GameObject*>{levelPill, r.BoostBarRoot}) {
        ASSERT_TRUE(o->activeInHierarchy()) << o->name;
        Touch(ScreenOf(*o));
        EXPECT_EQ(LiveRamps(), 0) << "a touch on " << o->name << " drew";
        EXPECT_EQ(Ice(), ice) << "a touch on " << o->name << " cost ice";
    }
    // The same touch on the open sky does draw: the interface, not the touch, made the difference.
    Touch(glm::vec2(float(Screen::width()) * 0.5f, float(Screen::height()) * 0.55f));
    EXPECT_GT(LiveRamps(), 0);
    EXPECT_LT(Ice(), ice);
}

}  // namespace
}  // namespace vorlin::testing
