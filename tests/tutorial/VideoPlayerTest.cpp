// The clip player: preparation, playback on real time, the end of a clip, seeking, errors, and
// pictures that really show the move.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/ui/TutorialClips.h"

namespace vorlin::testing {
namespace {

// Tests the player alone: one object in an otherwise empty scene, with time moved by hand through
// Advance, so no game loop and no waiting are involved.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        player = Application::Instance().scene().CreateGameObject("Player")->AddComponent<VideoPlayer>();
        StrokeClipScene s;
        s.name = "test";
        s.riderStart = {0, 0};
        s.strokeStart = {4, 0};
        s.strokeEnd = {14, 3};
        s.riderExit = {18, 3};
        // The fixture keeps the clip alive for the whole test, since the player is only given a
        // raw pointer to it.
        clip = MakeStrokeClip(s);
    }
    void TearDown() override { Application::Instance().Reset(); }

    // Fraction of pixels that differ between two pictures.
    static double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // Pictures of different size, or empty ones, count as entirely different, which also
        // avoids a division by zero.
        if (a.size() != b.size() || a.empty()) return 1.0;
        size_t n = 0;
        // Each pixel takes four bytes, and the fourth is left out of the comparison. With 4 pixels
        // (16 bytes) and one changed, the result is 1/4 = 0.25.
        for (size_t i = 0; i < a.size(); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return double(n) / double(a.size() / 4);
    }

    VideoPlayer* player = nullptr;
    std::shared_ptr<VideoClip> clip;
};

TEST_F(VideoPlayerTest, PlaysOnRealTimeAndReportsTheEndOnce) {
    int prepared = 0, started = 0, ended = 0;
    player->prepareCompleted = [&] { ++prepared; };
    player->started = [&] { ++started; };
    player->loopPointReached = [&] { ++ended; };
    player->SetClip(clip.get());
    player->Play();
    // Play prepares the clip by itself, and both callbacks have already run when it returns.
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(started, 1);
    ASSERT_GT(player->length(), 2.0);
    player->Advance(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-9);
    // Frame 30 after one second means the clip runs at 30 pictures a second.
    EXPECT_EQ(player->frame(), 30);
    // Starting from 1.0, this goes one second past the end. The time must stop exactly at the
    // length, and the end is reported once.
    player->Advance(player->length());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), player->length());
    // Advancing a finished clip must not report the end again, or whoever listens would close
    // things twice.
    player->Advance(1.0);
    EXPECT_EQ(ended, 1);
}

TEST_F(VideoPlayerTest, LoopingWrapsAroundAndKeepsPlaying) {
    player->isLooping = true;
    player->SetClip(clip.get());
    player->Play();
    // Half a second beyond the end has to carry over: the time becomes 0.5 and does not restart at
    // 0.
    player->Advance(player->length() + 0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
}

TEST_F(VideoPlayerTest, FramesShowTheHandDrawingAndTheRiderMoving) {
    player->SetClip(clip.get());
    player->Play();
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(player->texture()->width(), clip->width);
    // The pixels are copied, because each SetTime below draws a new picture for the same player.
    const std::vector<uint8_t> first = player->texture()->pixels();
    player->SetTime(player->length() * 0.5);
    const std::vector<uint8_t> middle = player->texture()->pixels();
    player->SetTime(player->length());
    const std::vector<uint8_t> last = player->texture()->pixels();
    // More than 3 pixels in 1000 must change: the hand and the rider are small, so a higher bar
    // would fail on a good clip.
    EXPECT_GT(Difference(first, middle), 0.003);
    EXPECT_GT(Difference(middle, last), 0.003);
    // The ice of the stroke stays once drawn: its colour is on the last picture, not the first.
    auto hasIce = [&](const std::vector<uint8_t>& px) {
        // The colour is compared exactly, so changing the stroke's colour in the clip maker means
        // changing it here as well.
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i] == 158 && px[i + 1] == 230 && px[i + 2] == 255) return true;
        return false;
    };
    EXPECT_FALSE(hasIce(first));
    EXPECT_TRUE(hasIce(last));
}

TEST_F(VideoPlayerTest, AClipThatCannotPlayReportsAnErrorAndStaysStopped) {
    // A copy of the good clip with only its length changed, so the length is the one possible
    // cause of the error.
    VideoClip broken = *clip;
    broken.length = 0.0f;
    std::string message;
    player->errorReceived = [&](const std::string& m) { message = m; };
    player->SetClip(&broken);
    player->Play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());
    EXPECT_NE(message.find("no length"), std::string::npos);
}

TEST_F(VideoPlayerTest, AHiddenPlayerKeepsItsTimeAndDrawsOnlyWhenShownAgain) {
    player->SetClip(clip.get());
    player->Play();
    // Remembers which frame is on the picture before hiding, to prove that no new one is drawn
    // while the clock goes on.
    const int shown = player->renderedFrame();
    player->SetRendering(false);
    player->Advance(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-9);
    EXPECT_EQ(player->renderedFrame(), shown);
    // Showing the player again must draw the current frame at once, with no Advance in between;
    // otherwise an old picture would appear first.
    player->SetRendering(true);
    EXPECT_EQ(player->renderedFrame(), player->frame());
    EXPECT_EQ(player->frame(), 30);
}

TEST_F(VideoPlayerTest, ClearPaintsThePictureAndForgetsTheFrame) {
    player->SetClip(clip.get());
    player->Play();
    player->Clear(Color::White());
    // -1 stands for no clip frame on the picture, since a painted colour belongs to none.
    EXPECT_EQ(player->renderedFrame(), -1);
    const auto& px = player->texture()->pixels();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 255; }));
}

}  // namespace
}  // namespace vorlin::testing
