// Zones, the manager and the popup in the game scene, through the real loop.
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/ui/UIController.h"
#include "game/world/WorldBuilder.h"
#include "tests/tutorial/TutorialFixture.h"

namespace vorlin::testing {
namespace {

// Unlike PlayUntilZone of the fixture, which closes each clip as soon as it can be closed, the
// helper here stops at the moment of entry, so the tests can look at the open popup, its button
// and the prepared clip.
class TutoZoneTest : public TutorialFixture {
protected:
    // Plays until the rider has entered zone `index`, leaving its popup open.
    void PlayUntilTriggered(int index, int maxFrames = 3000) {
        // PlayLevel is skipped when the level already runs, so a test may start the level itself
        // and still use this helper.
        if (!gc().IsLevelPlaying) gc().PlayLevel();
        // The loop ends on the zone's own flag and not on the active zone. At 60 frames a second
        // the default limit of 3000 frames is 50 seconds of play.
        for (int i = 0; i < maxFrames && !zone(index)->_triggered; ++i) Frame();
        ASSERT_TRUE(zone(index)->_triggered) << "rider at x " << RiderX();
    }
    // The back key as the device sends it: pressed on one frame, released on the next.
    void PressBack() {
        // One event object serves both halves: the key stays Escape and only the kind changes. The
        // Frame() after each Feed puts the press and the release on separate frames.
        RawInputEvent e;
        e.kind = RawInputEvent::Kind::KeyDown;
        e.key = Key::Escape;
        Input::Feed(e);
        Frame();
        e.kind = RawInputEvent::Kind::KeyUp;
        Input::Feed(e);
        Frame();
    }
    // A missing controller or hand counts as no hint, so tests can ask at any time.
    bool HintShown() {
        const UIController* ui = UIController::Instance;
        return ui && ui->refs().TutoHand && ui->refs().TutoHand->activeSelf();
    }
};

TEST_F(TutoZoneTest, EnteringAZoneTwiceWithoutAResetChangesNothing) {
    StartGame();
    PlayUntilTriggered(0);
    const DateTime start = save().CurrentTutoStart;
    const int shown = CountLogs("Show video");
    ASSERT_EQ(shown, 1);
    // The second entry is made by a direct call while the first popup is still open, so log count,
    // start time, last zone and current zone must all keep the values of the first.
    zone(0)->Trigger();
    EXPECT_EQ(CountLogs("Show video"), shown);
    EXPECT_EQ(save().CurrentTutoStart, start);
    EXPECT_EQ(manager()._lastTutoEncountered, 0);
    EXPECT_EQ(manager().CurrentTutoZone(), zone(0));
}

TEST_F(TutoZoneTest, AfterAFallTheRiderComesBackAndTheClipMustBeWatchedAgain) {
    StartGame();
    PlayUntilTriggered(0);
    // On the first visit the button is open at once; only the return after a fall, checked further
    // down, locks it.
    EXPECT_TRUE(popup().Button->IsClickable());
    popup().CloseVideo();
    EXPECT_TRUE(zone(0)->lineRenderer->enabled());
    const DateTime start = save().CurrentTutoStart;
    // The accepted stroke releases the active zone, which the next line needs: otherwise finding
    // zone 0 active after the fall would prove nothing.
    DrawZoneLine();
    ASSERT_EQ(manager().ActiveZone.Get(), nullptr);
    // The bridge breaks: the rider falls into the gap onto the spikes below.
    gc().ClearRamps();
    // Both conditions are needed. The first entry already set _triggered, so that flag alone could
    // end the loop before the rider has fallen; the popup was closed above and opens again only on
    // the return.
    for (int i = 0; i < 1500 && !(zone(0)->_triggered && popup().IsActive); ++i) Frame();
    ASSERT_TRUE(popup().IsActive) << "rider at x " << RiderX();
    EXPECT_EQ(manager().ActiveZone.Get(), zone(0));
    // Less than 2 units past the zone's position means the rider was put back at the zone and did
    // not go on beyond it.
    EXPECT_LT(RiderX(), zone(0)->transform().Position().x + 2.0f);
    // The start time belongs to the first encounter; coming back to the same zone must not restart
    // it.
    EXPECT_EQ(save().CurrentTutoStart, start);
    EXPECT_FALSE(popup().Button->IsClickable());
    // The direct call and the back key are tried separately, because both ways of closing have to
    // respect the lock.
    popup().CloseVideo();
    EXPECT_TRUE(popup().IsActive) << "a locked close button closed the clip";
    PressBack();
    EXPECT_TRUE(popup().IsActive) << "the back key closed a locked clip";
    // The clip runs for seconds; the button opens well before, on real time despite the slow motion.
    int frames = 0;
    // The limit of 900 frames is far wider than the 120 frames allowed below, so a late button is
    // reported with its message and the loop still ends if it never opens.
    for (; frames < 900 && !popup().Button->IsClickable(); ++frames) Frame();
    EXPECT_LE(frames, 2 * 60) << "the close button stayed locked";
    // With a clip longer than 2 seconds, a button that opens within 120 frames (2 seconds) has
    // opened before the clip is over.
    EXPECT_GT(popup().Player->length(), 2.0);
    PressBack();
    EXPECT_FALSE(popup().IsActive) << "the back key left the open clip";
    EXPECT_TRUE(HintShown());
}

TEST_F(TutoZoneTest, AZoneWithoutAClipShowsItsLineAndHintAtOnce) {
    StartGame();
    // The clip name is cleared after the scene has loaded but before the rider arrives, so the
    // zone finds no clip at the moment it triggers.
    zone(0)->Clip.clear();
    PlayUntilTriggered(0);
    EXPECT_FALSE(popup().IsActive);
    EXPECT_EQ(CountLogs("Show video"), 0);
    EXPECT_TRUE(zone(0)->lineRenderer->enabled());
    // The line has just its two ends, and it shows without any popup having been closed first.
    EXPECT_EQ(zone(0)->lineRenderer->positionCount(), 2);
    EXPECT_TRUE(HintShown());
}

TEST_F(TutoZoneTest, SafeSpotsPrepareTheNextClipAndTheLastOneFinishesTheTutorial) {
    StartGame();
    gc().PlayLevel();
    Frame();
    ASSERT_FALSE(manager().TutoFinished);
    // The flags are set by hand so the safe spots can be tested with chosen x values, without
    // riding through the zones.
    for (int i = 0; i < 3; ++i) zone(i)->_triggered = true;
    // The two calls bracket the spot: 0.1 units before it nothing is validated, 0.1 units after it
    // the zone is.
    zone(1)->CheckSafeSpot(zone(1)->SafeSpot->Position().x - 0.1f);
    EXPECT_FALSE(zone(1)->_validated);
    zone(1)->CheckSafeSpot(zone(1)->SafeSpot->Position().x + 0.1f);
    EXPECT_TRUE(zone(1)->_validated);
    // Passing the spot of zone 1 prepares the clip of zone 2, so the number in the log is the
    // zone's index plus one.
    EXPECT_EQ(CountLogs("Prepare Video for tuto #2"), 1);
    EXPECT_EQ(popup()._currentClip, manager().FindClip(zone(2)->Clip));
    EXPECT_FALSE(manager().TutoFinished);
    // An x of one million lies beyond the last spot. Zone 2 has no successor, so it finishes the
    // tutorial and no clip #3 is prepared.
    zone(2)->CheckSafeSpot(1e6f);
    EXPECT_TRUE(manager().TutoFinished);
    EXPECT_EQ(CountLogs("Prepare Video for tuto #3"), 0);
}

TEST_F(TutoZoneTest, AnAcceptedStrokeWaitsForTheSafeSpotBeforeTheNextClip) {
    StartGame();
    PlayUntilZone(0);
    DrawZoneLine();
    ASSERT_EQ(manager().ActiveZone.Get(), nullptr);
    // The stroke alone hides the line and ends the slow motion. Validation and the next clip come
    // later, when the rider has really passed the spot.
    EXPECT_FALSE(zone(0)->lineRenderer->enabled());
    EXPECT_FALSE(zone(0)->_validated);
    EXPECT_EQ(CountLogs("Prepare Video for tuto #1"), 0);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
    // Up to 1200 frames, 20 seconds, are given to the rider to cover the way to the spot.
    for (int i = 0; i < 1200 && !zone(0)->_validated; ++i) Frame();
    EXPECT_TRUE(zone(0)->_validated);
    EXPECT_GT(RiderX(), zone(0)->SafeSpot->Position().x);
    EXPECT_EQ(CountLogs("Prepare Video for tuto #1"), 1);
}

TEST_F(TutoZoneTest, AFailedStrokeDisappearsWithItsTrailAndTheSlowMotionGoesOn) {
    StartGame();
    PlayUntilZone(0);
    // The line's ends are cut down to x and y, since strokes are drawn in the plane.
    const glm::vec2 a(zone(0)->LineStart()), b(zone(0)->LineEnd());
    // Drawn from the far end back towards the start: the perfect test refuses it.
    Stroke(b, a + glm::vec2(0.5f, 0.0f), 0.5f, 0);
    // The stroke was run with no extra frames, so this looks at the very frame of the release: the
    // zone must still be active. The ramps are checked one frame later.
    EXPECT_EQ(manager().ActiveZone.Get(), zone(0));
    Frame();
    EXPECT_EQ(LiveRamps(), 0);
    EXPECT_TRUE(gc()._ramps.empty());
    EXPECT_EQ(RampDrawer::Instance->CurrentRamp.Get(), nullptr);
    EXPECT_EQ(RampDrawer::Instance->_currentTrail.Get(), nullptr);
    // The engine's scale is compared with the loop's own setting, so the test holds when that
    // setting is tuned.
    EXPECT_FLOAT_EQ(Time::timeScale(), FrameLoop::Instance->TutoTimeScale);
    // And the zone still takes the right stroke.
    DrawZoneLine();
    EXPECT_EQ(manager().ActiveZone.Get(), nullptr);
    // More than 5 live ramps show that the second stroke was built and not just accepted.
    EXPECT_GT(LiveRamps(), 5);
}

TEST_F(TutoZoneTest, NoStrokeStartsOnTheTutorialLevelOutsideAZone) {
    StartGame();
    gc().PlayLevel();
    // Ten frames get the rider going but not yet into the first zone, which the assertion below
    // confirms.
    Frame(10);
    ASSERT_FALSE(manager().IsZoneActive());
    // The stroke runs 5 units, starting 3 units ahead of the rider. The only thing that can stop
    // it from leaving ramps is the missing zone.
    Stroke({RiderX() + 3.0f, 12.0f}, {RiderX() + 8.0f, 12.0f});
    EXPECT_TRUE(gc()._ramps.empty());
}

TEST_F(TutoZoneTest, ClosingWhilePausedDoesNothing) {
    StartGame();
    PlayUntilTriggered(0);
    ASSERT_TRUE(popup().IsActive);
    // The flag is set directly, without the pause screen, so only the check inside CloseVideo is
    // tested. The same call works again once the flag is cleared.
    gc().GameInPause = true;
    popup().CloseVideo();
    EXPECT_TRUE(popup().IsActive);
    gc().GameInPause = false;
    popup().CloseVideo();
    EXPECT_FALSE(popup().IsActive);
}

TEST_F(TutoZoneTest, ARegularLevelHidesEveryZoneAndThePopup) {
    StartGame();
    ASSERT_TRUE(zone(0)->gameObject().activeSelf());
    // No frame runs after this call, so zones and popup have to be hidden by the level change
    // itself and not by a later update.
    gc().SetSaveLevel(1);
    for (TutoZone* z : manager().TutoZones) EXPECT_FALSE(z->gameObject().activeSelf());
    EXPECT_FALSE(popup().gameObject().activeSelf());
    EXPECT_TRUE(manager().TutoFinished);
    // Index and LastTuto are set although the zones are hidden; only the zone at the end of the
    // list is the last one.
    EXPECT_EQ(manager().TutoZones.back()->LastTuto, true);
    EXPECT_EQ(manager().TutoZones.front()->LastTuto, false);
    EXPECT_EQ(manager().TutoZones[1]->Index, 1);
}

TEST_F(TutoZoneTest, AClipThatCannotPlayClosesItselfAndLeavesTheHint) {
    StartGame();
    // This clip has a name and nothing else, so there is nothing the player could show.
    VideoClip broken;
    broken.name = "broken";
    gc().PlayLevel();
    Frame();
    popup().PrepareVideo(&broken);
    bool called = false;
    // The callback must run inside this call, as no frame follows before the check. Whoever waits
    // for the clip to end would otherwise wait forever.
    manager().ShowVideo("", true, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(popup().IsActive);
    EXPECT_EQ(CountLogs("Simplified tuto shown"), 2);  // at preparation and at the show
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// A suite of its own for restarts; the fixture alone is enough here.
class TutoRestartTest : public TutorialFixture {};

TEST_F(TutoRestartTest, ARestartAfterTheFirstZoneReplaysEveryZoneFromTheStart) {
    StartGame();
    PlayUntilZone(0);
    DrawZoneLine();
    PlayUntilZone(1);
    // The restart comes in the middle of zone 1 with zone 0 already solved, so there is both an
    // active zone and a used one to reset.
    gc().RestartGame();
    EXPECT_FALSE(manager().IsZoneActive());
    EXPECT_FALSE(popup().IsActive);
    // The level may start by itself within the first frames. From i = 151 on the loop starts it,
    // provided a save exists, and gives up after 240 frames.
    for (int i = 0; i < 240 && !gc().IsLevelPlaying; ++i) {
        Frame();
        if (!gc().IsLevelPlaying && gc().GameSave() && i > 150) gc().PlayLevel();
    }
    ASSERT_TRUE(gc().IsLevelPlaying);
    for (TutoZone* z : manager().TutoZones) EXPECT_FALSE(z->_triggered);
    // The rider meets the gap's zone again instead of running into the gap.
    PlayUntilZone(0);
    // Left of the line's start the rider still stands before the gap and can draw the bridge
    // again.
    EXPECT_LT(RiderX(), zone(0)->LineStart().x);
}

}  // namespace
}  // namespace vorlin::testing

#include "game/content/WorldContentData.h"
#include "game/core/GameHooks.h"
#include "game/world/AppearanceProbability.h"
#include "game/world/WorldHooks.h"

namespace vorlin::testing {
namespace {

class GameplayClipTest : public TutorialFixture {};

TEST_F(GameplayClipTest, EveryGameplayElementWithATutorialHasAPlayableClip) {
    StartGame();
    const WorldContent* content = CurrentWorldContent();
    ASSERT_NE(content, nullptr);
    ASSERT_FALSE(content->tutorials.empty());
    // The loop runs over the content data, so a newly added element is checked without a change
    // here. The clip name is printed to tell which entry failed.
    for (const GpeTutorial& t : content->tutorials) {
        const VideoClip* clip = manager().FindClip(t.TutoVideo);
        ASSERT_NE(clip, nullptr) << t.TutoVideo;
        EXPECT_EQ(clip->Problem(), "") << t.TutoVideo;
        EXPECT_GT(clip->rects.size(), 4u) << t.TutoVideo << " shows no level";
    }
    for (TutoZone* z : manager().TutoZones) EXPECT_NE(manager().FindClip(z->Clip), nullptr) << z->Clip;
}

TEST_F(GameplayClipTest, ANewElementsClipShowsOneSecondInAtAlmostStoppedTime) {
    StartGame();
    gc().PlayLevel();  // the tutorial level: no pre-level offers that pause the game
    Frame();
    // Preparing only switches the popup's object on; IsActive stays false until the clip is really
    // shown.
    WorldBuilder::Instance->hooks.PrepareTutoVideo(CurrentWorldContent()->tutorials.front());
    EXPECT_TRUE(popup().gameObject().activeSelf());
    EXPECT_FALSE(popup().IsActive);
    gc().hooks.ShowGameplayTutorialVideoAfterOneSecond();
    // 50 frames are 0.83 seconds and 65 frames 1.08 seconds, so the two checks lie on either side
    // of the one-second delay.
    Frame(50);
    EXPECT_FALSE(popup().IsActive);
    Frame(15);
    ASSERT_TRUE(popup().IsActive);
    // The controller's wish and the engine's real scale are checked apart, because one could
    // change without the other.
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 0.01f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_GT(popup().Player->time(), 0.0);  // the clip runs on real time
    popup().CloseVideo();
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

class TutoHintTest : public TutorialFixture {};

TEST_F(TutoHintTest, TheBackKeyClosesTheClipOfTheZoneBeingPlayed) {
    StartGame();
    gc().PlayLevel();
    for (int i = 0; i < 3000 && !popup().IsActive; ++i) Frame();
    ASSERT_TRUE(popup().IsActive);
    // The handler is called directly here, without a key event, so the test covers the
    // controller's choice of what to close.
    UIController::Instance->HandleBackButton();
    EXPECT_FALSE(popup().IsActive);
    EXPECT_TRUE(zone(0)->lineRenderer->enabled());
    EXPECT_EQ(CountLogs("Try To Close Tuto PopUp"), 1);
}

TEST_F(TutoHintTest, TheFinalHintLandsItsFirstPointAtTheOffsetAndKeepsItsShape) {
    StartGame();
    LineRenderer& line = *manager().lineFinal;
    // The shape is measured as offsets from the first point before anything moves, and compared
    // with the same offsets afterwards.
    const glm::vec3 d1 = line.GetPosition(1) - line.GetPosition(0);
    const glm::vec3 d2 = line.GetPosition(2) - line.GetPosition(0);
    manager().ShowFinalTuto(glm::vec3(100, 22, 0));
    EXPECT_TRUE(manager().TutoFinal->activeSelf());
    // The first point lands one unit right of and above the given place: (100, 22) gives (101,
    // 23).
    EXPECT_EQ(line.GetPosition(0), glm::vec3(101, 23, 0));
    EXPECT_EQ(line.GetPosition(1) - line.GetPosition(0), d1);
    EXPECT_EQ(line.GetPosition(2) - line.GetPosition(0), d2);
    manager().ShowFinalTuto(glm::vec3(50, 11, 0));  // a second call moves it again, from where it is
    EXPECT_EQ(line.GetPosition(0), glm::vec3(51, 12, 0));
    manager().HideFinalTuto();
    EXPECT_FALSE(manager().TutoFinal->activeSelf());
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

class TutoClipChoiceTest : public TutorialFixture {};

TEST_F(TutoClipChoiceTest, ARiderSentBackToAZoneSeesThatZonesClipNotTheNextOne) {
    StartGame();
    gc().PlayLevel();
    Frame();
    // The state after a fall is built by hand: zone 1 counts as met already, while the clip of
    // zone 2 lies prepared.
    manager()._lastTutoEncountered = 1;
    manager().PrepareVideo(2);  // the safe spot of zone 1 was passed, then the rider fell
    ASSERT_EQ(popup()._currentClip, manager().FindClip(zone(2)->Clip));
    // Triggering zone 1 must replace the prepared clip, since the popup would otherwise explain a
    // move the rider does not need yet.
    zone(1)->Trigger();
    EXPECT_TRUE(popup().IsActive);
    EXPECT_EQ(popup()._currentClip, manager().FindClip(zone(1)->Clip));
    EXPECT_FALSE(popup().Button->IsClickable());  // back in the same zone: watched once first
}

}  // namespace
}  // namespace vorlin::testing
