// Level 0 played by a new player who sees only the screen: it reads the screen size and the
// tutorial section of DumpState (screen points of the current frame), taps "tap to play", closes
// each clip by tapping its button once it can, waits for the camera to settle on the hint, and
// draws the guide with a finger: pixel strokes at a human speed with a little wobble. It must
// finish the level at each phone size without a death.
//
// With VORLIN_PLAYER_SCRIPTS=<folder> set, each run also writes what the finger did as an --input
// script (<w>x<h>.input) and the frames at which each hint was first drawn (<w>x<h>.hints), both
// counted from the game scene's start, so the executable can replay the play for screenshots.
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/platform/Screen.h"
#include "game/core/StateDump.h"
#include "tests/tutorial/TutorialFixture.h"

namespace vorlin::testing {
namespace {

struct PlannedEvent {
    int64_t frame;
    RawInputEvent event;
};

class ScreenPlayer {
public:
    ScreenPlayer(int width, int height, unsigned seed) : w_(float(width)), h_(float(height)), rng_(seed) {}

    // One decision per frame, from what the screen shows; events go to the finger's queue.
    void Look(const nlohmann::json& tutorial, int64_t frame) {
        if (!pending_.empty() || frame < nextLook_) return;
        if (!started_) {
            // The start screen: "tap to play" sits near the bottom, 330 interface units up.
            Tap({w_ * 0.5f, h_ - 330.0f * w_ / 1080.0f}, frame);
            started_ = true;
            nextLook_ = frame + 60;
            return;
        }
        if (tutorial.value("clipShowing", false)) {
            stable_ = 0;
            if (!tutorial.value("clipClosable", false) || tutorial["closeButton"].is_null()) return;
            if (++reaction_ < 20) return;  // a person needs a moment to see the button unlock
            reaction_ = 0;
            Tap(Point(tutorial["closeButton"]), frame);
            nextLook_ = frame + 30;
            return;
        }
        std::vector<glm::vec2> guide;
        const nlohmann::json& zone = tutorial["zone"];
        if (zone.is_object() && zone.value("hintShown", false) && tutorial.value("framed", false)) {
            for (const auto& p : zone["guide"]["screen"]) guide.push_back(Point(p));
            rejections_ = zone.value("rejections", 0);
        } else if (tutorial["finalHint"].is_object()) {
            for (const auto& p : tutorial["finalHint"]["screen"]) guide.push_back(Point(p));
        }
        if (guide.size() < 2) {
            stable_ = 0;
            return;
        }
        // Wait until the picture stops moving, as a person would.
        const bool same = guide.size() == lastGuide_.size() &&
                          std::equal(guide.begin(), guide.end(), lastGuide_.begin(),
                                     [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 0.5f; });
        lastGuide_ = guide;
        stable_ = same ? stable_ + 1 : 0;
        if (stable_ < 12) return;
        stable_ = 0;
        if (zone.is_object() && zone.value("hintShown", false)) hintFrames_.push_back(frame);
        Stroke(guide, frame);
        ++strokes_;
        nextLook_ = pending_.back().frame + 40;
    }

    // Script frames count from the frame before the game scene took over, as the executable counts them.
    void SetScriptOrigin(int64_t frame) { origin_ = frame; }

    // Hands this frame's events to the input, in order.
    void Feed(int64_t frame) {
        while (!pending_.empty() && pending_.front().frame <= frame) {
            Input::Feed(pending_.front().event);
            Record(pending_.front());
            pending_.pop_front();
        }
    }

    int strokes() const { return strokes_; }
    int rejections() const { return rejections_; }
    const std::string& script() const { return script_; }
    const std::vector<int64_t>& hintFrames() const { return hintFrames_; }

private:
    static glm::vec2 Point(const nlohmann::json& p) { return {p[0].get<float>(), p[1].get<float>()}; }

    void Push(int64_t frame, RawInputEvent::Kind kind, glm::vec2 at) {
        RawInputEvent e;
        e.kind = kind;
        e.position = at;
        pending_.push_back({frame, e});
    }
    void Tap(glm::vec2 at, int64_t frame) {
        Push(frame + 1, RawInputEvent::Kind::PointerDown, at);
        Push(frame + 3, RawInputEvent::Kind::PointerUp, at);
    }
    // A finger along the polyline: about a screen width per second, wobbling a pixel or two.
    void Stroke(const std::vector<glm::vec2>& points, int64_t frame) {
        std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
        const float noise = 0.003f * w_;
        const float step = w_ / 60.0f;
        int64_t f = frame + 1;
        glm::vec2 at = points.front() + noise * glm::vec2(jitter(rng_), jitter(rng_));
        Push(f, RawInputEvent::Kind::PointerDown, at);
        for (size_t i = 1; i < points.size(); ++i) {
            const glm::vec2 a = points[i - 1], b = points[i];
            const int moves = std::max(1, int(std::ceil(glm::length(b - a) / step)));
            const glm::vec2 along = glm::normalize(b - a), across(-along.y, along.x);
            for (int m = 1; m <= moves; ++m) {
                const float t = float(m) / float(moves);
                const float wobble = m == moves ? 0.0f : noise * (std::sin(t * 9.0f) + 0.5f * jitter(rng_));
                at = a + (b - a) * t + across * wobble + along * (noise * 0.5f * jitter(rng_));
                Push(++f, RawInputEvent::Kind::PointerMove, at);
            }
        }
        Push(f + 2, RawInputEvent::Kind::PointerUp, at);
    }
    void Record(const PlannedEvent& p) {
        const char* kind = p.event.kind == RawInputEvent::Kind::PointerDown ? "down"
                           : p.event.kind == RawInputEvent::Kind::PointerUp ? "up"
                                                                            : "move";
        script_ += std::to_string(p.frame - origin_) + " " + kind + " " + std::to_string(p.event.position.x) + " " +
                   std::to_string(p.event.position.y) + "\n";
    }

    float w_, h_;
    std::mt19937 rng_;
    std::deque<PlannedEvent> pending_;
    std::vector<glm::vec2> lastGuide_;
    std::vector<int64_t> hintFrames_;
    std::string script_;
    int64_t nextLook_ = 30;
    int64_t origin_ = 0;
    int stable_ = 0, reaction_ = 0, strokes_ = 0, rejections_ = 0;
    bool started_ = false;
};

class ScreenPlayerTest : public TutorialFixture, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    void TearDown() override {
        Screen::Reset();
        TutorialFixture::TearDown();
    }
    std::string Analytics() const {
        std::ifstream in(dir / "analytics.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_P(ScreenPlayerTest, ANewPlayerFinishesTheTutorialFromWhatTheScreenShows) {
    const glm::ivec2 size = GetParam();
    Screen::SetSize(size.x, size.y);
    RegisterGameScenes(Application::Instance().scene());
    Application::Instance().scene().LoadScene(0);
    int64_t origin = -1;
    for (int i = 0; i < 600 && origin < 0; ++i) {
        Frame();
        if (Application::Instance().scene().BuildIndex() == 1) origin = Time::frameCount() - 1;
    }
    ASSERT_GE(origin, 0) << "the game scene never took over";
    Frame();  // the game scene's first frame: the save is read
    ASSERT_NE(GameController::Instance, nullptr);
    ASSERT_NE(GameController::GameSave(), nullptr);
    ASSERT_EQ(save().LevelIdx, 0);
    ScreenPlayer player(size.x, size.y, unsigned(size.x * 31 + size.y));
    player.SetScriptOrigin(origin);
    const double startTime = Time::unscaledTime();
    double playStart = -1.0;
    for (int i = 0; i < 60 * 150 && save().LevelIdx == 0; ++i) {
        player.Feed(Time::frameCount() + 1);
        Frame();
        if (playStart < 0.0 && gc().IsLevelPlaying) playStart = Time::unscaledTime();
        const nlohmann::json state = nlohmann::json::parse(StateDump::Json());
        player.Look(state["tutorial"], Time::frameCount());
    }
    EXPECT_EQ(save().LevelIdx, 1) << "stuck at x " << RiderX() << " after " << player.strokes() << " strokes";
    ASSERT_GE(playStart, startTime) << "the level never started";
    EXPECT_LT(Time::unscaledTime() - playStart, 90.0) << "the tutorial took too long";
    EXPECT_GE(player.strokes(), 3);
    EXPECT_EQ(player.rejections(), 0) << "a stroke along the guide was refused";
    const std::string analytics = Analytics();
    EXPECT_EQ(analytics.find("tutoFailed"), std::string::npos) << "the rider died in the tutorial";
    EXPECT_EQ(analytics.find("playerDied"), std::string::npos);

    if (const char* out = std::getenv("VORLIN_PLAYER_SCRIPTS")) {
        const std::string base =
            std::string(out) + "/" + std::to_string(size.x) + "x" + std::to_string(size.y);
        std::ofstream(base + ".input") << player.script();
        std::ofstream hints(base + ".hints");
        for (int64_t f : player.hintFrames()) hints << f - origin << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ScreenPlayerTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920),
                                           glm::ivec2(1080, 2340)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace vorlin::testing
