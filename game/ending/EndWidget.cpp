/*
 * Runs the timing game at a finish, from showing the gauge to handing over the grade.
 * StartEndCursor resets and shows the gauge and sets the cursor swinging between 90 and 0 degrees;
 * CheckEndValue stops it, turns its angle into a grade and passes that to the feedback word, the
 * sound, the tile flash and the game controller. The _complete flag joins the two, blocking a
 * second answer until Reset clears it. Tweens kept as members let a later call kill what an
 * earlier one left running.
 */
#include "game/ending/EndWidget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/ending/EndingHooks.h"
#include "game/ending/FinishSequence.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

namespace {

float Wrap180(float degrees) {
    // fmod keeps the sign of its input, so the result lies between -360 and 360 and one correction
    // is enough: 350 becomes -10, and -270 becomes 90.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

glm::vec4 ColorOf(const Image& image) {
    return image.color.ToVec4();
}

}  // namespace

const char* EndStateKey(EndState state) {
    switch (state) {
        case EndState::Fail:
            return "TooLate";
        case EndState::Normal:
            return "NotBad";
        case EndState::Good:
            return "Good";
        case EndState::Perfect:
            return "Perfect";
    }
    // Reached only by a value outside the enum, which then reads as a fail.
    return "TooLate";
}

// A miss is settled before the angle is looked at. The Perfect band lies inside the Good band, so
// it has to be tested first, and a bound itself is not part of its band. At 30 degrees the easy
// gauge gives Perfect with ratio 1.2, the basic one Good with 0.9.
EndGrade EndWidget::Grade(float angle, bool easy, bool failed) {
    if (failed) return {EndState::Fail, 0.0f, "BadQTE"};
    const float perfectLo = easy ? 28.5f : 40.0f, perfectHi = easy ? 62.5f : 51.0f;
    const float goodLo = easy ? 6.0f : 17.0f, goodHi = easy ? 85.0f : 74.0f;
    if (angle > perfectLo && angle < perfectHi) return {EndState::Perfect, 1.2f, "SuccessQTE"};
    if (angle > goodLo && angle < goodHi) return {EndState::Good, 0.9f, "HighQTE"};
    return {EndState::Normal, 0.8f, "MedQTE"};
}

// The tests run from the highest angle down, and each relies on the angle being below the bound
// before it, so their order matters. At 70 degrees the easy gauge lights tiles 1 and 2, whose arcs
// together fill its wider band, and the basic gauge only tile 2. Angles under 6, negative ones
// included, give tile 8.
std::vector<int> EndWidget::TilesAt(float angle, bool easy, bool& centre) {
    centre = false;
    if (angle >= 85.0f) return {0};
    if (easy) {
        if (angle >= 62.5f) return {1, 2};
        if (angle >= 28.5f) {
            centre = true;
            return {};
        }
        if (angle >= 6.0f) return {6, 7};
        return {8};
    }
    if (angle >= 73.5f) return {1};
    if (angle >= 62.5f) return {2};
    if (angle >= 51.0f) return {3};
    if (angle >= 40.0f) {
        centre = true;
        return {4};
    }
    if (angle >= 28.5f) return {5};
    if (angle >= 17.5f) return {6};
    if (angle >= 6.0f) return {7};
    return {8};
}

void EndWidget::Awake() {
    Instance = this;
    if (VisualRoot) VisualRoot->SetActive(false);
    if (HotZone) HotZone->SetActive(false);
}

// Several of these tweens call back into this object, so they are stopped before it goes. Instance
// is cleared only if it still points here, which leaves alone a newer widget that took it over in
// Awake.
void EndWidget::OnDestroy() {
    for (Tween* t :
         {&cursorTween_, &rootScale_, &hideCall_, &timeTween_, &textMove_, &textScale_, &textClear_})
        t->Kill();
    arrowBlink_.Kill();
    if (Instance == this) Instance = nullptr;
}

// Without a controller or a save this is false, which selects the basic gauge. With the default
// limit of 2, levels 0 and 1 are easy.
bool EndWidget::IsEasy() const {
    const GameController* gc = GameController::Instance;
    return gc && gc->GameSave() && gc->GameSave()->LevelIdx < EasyWidgetBeforeThisLevel;
}

bool EndWidget::Shown() const {
    return VisualRoot && VisualRoot->activeSelf();
}

// With no cursor it reports 90, the angle at which Reset parks the cursor; that grades as Normal.
float EndWidget::CursorAngle() const {
    return EndCursor ? Wrap180(EndCursor->LocalEulerAngles().z) : 90.0f;
}

// Goes back to the start of a round without showing or hiding the gauge. The text tweens are
// killed first, or a pending move, scale or clear from the last round could still act on the word.
void EndWidget::Reset() {
    if (EndText) {
        textMove_.Kill();
        textScale_.Kill();
        textClear_.Kill();
        EndText->SetText("");
        EndText->transform().SetLocalScale(glm::vec3(0.0f));
        EndText->color = Color::White();
    }
    _complete = false;
    cursorTween_.Kill();
    if (EndCursor) {
        Tweens::Kill(EndCursor);
        EndCursor->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    }
}

void EndWidget::StartEndCursor(float /*timing*/) {
    Reset();
    // A hide still pending from the last round would switch off the gauge that is about to be
    // shown.
    hideCall_.Kill();
    if (VisualRoot) {
        Transform& t = VisualRoot->transform();
        rootScale_.Kill();
        t.SetLocalScale(glm::vec3(0.5f));
        rootScale_ = Tweens::Scale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(IgnoreTimeScale);
    }
    if (WidgetImage) WidgetImage->SetSprite(IsEasy() ? EasyWidgetSprite : BasicWidgetSprite);
    if (VisualRoot) VisualRoot->SetActive(true);
    if (HotZone) HotZone->SetActive(true);
    RotateCursor(true, 1.0f);
}

// Sweeps to one end of the quarter circle and, on completion, calls itself for the other way, so
// the cursor swings until cursorTween_ is killed. With a duration of 1 it turns 90 degrees a
// second. HideWidget does not stop it; CheckEndValue, Reset and OnDestroy do.
void EndWidget::RotateCursor(bool clockWise, float duration) {
    if (!EndCursor) return;
    cursorTween_ = Tweens::LocalRotate(*EndCursor, {0.0f, 0.0f, clockWise ? 0.0f : 90.0f}, duration)
                       .SetEase(Ease::Linear)
                       .SetUpdate(IgnoreTimeScale)
                       .OnComplete([this, clockWise, duration] { RotateCursor(!clockWise, duration); });
}

void EndWidget::HideWidget() {
    if (VisualRoot) VisualRoot->SetActive(false);
    if (HotZone) HotZone->SetActive(false);
}

// Sets the scale to its starting value at once, then eases it up to 1. The tween has to run on
// real time, since on scaled time it would be slowed by the very value it is raising. Each step
// looks the controller up again and does nothing if Instance is null.
void EndWidget::RestoreTime(float from, float duration) {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    timeTween_.Kill();
    gc->CurrentTimeScale = from;
    timeTween_ = Tweens::Value(from, 1.0f, duration,
                               [](float v) {
                                   if (GameController* c = GameController::Instance) c->CurrentTimeScale = v;
                               })
                     .SetEase(Ease::OutQuad)
                     .SetUpdate(IgnoreTimeScale)
                     .SetLink(*this);
}

// A miss hides the gauge and brings time back at once; a tap leaves the gauge up for
// FeedBackQTEDuration, so that the flash can be seen, and then does both.
void EndWidget::CheckEndValue(bool failed) {
    if (_complete) return;
    _complete = true;
    if (failed) {
        HideWidget();
        RestoreTime(0.01f, 0.2f);
    } else {
        BlinkArrow(BlinkingDuration);
        hideCall_ = Tweens::DelayedCall(FeedBackQTEDuration,
                                        [this] {
                                            HideWidget();
                                            RestoreTime(0.02f, 0.3f);
                                        })
                        .SetUpdate(IgnoreTimeScale)
                        .SetLink(*this);
    }
    cursorTween_.Kill();
    // Read after the cursor has been stopped, so that the grade and the flash use the same angle.
    const float angle = CursorAngle();
    const EndGrade grade = Grade(angle, IsEasy(), failed);
    lastState_ = grade.state;
    ShowFeedbackMessage(grade.state);
    hooks.PlaySound(grade.sound, 0.25f, 1.0f);
    FeedBackQTE(angle, FeedBackQTEDuration);
    GameController* gc = GameController::Instance;
    // Ratio and flag are written only if no result was accepted before, and ahead of
    // OnEndRampComplete, so that they are in place when it runs. A tap at 45 degrees stores 1.2, a
    // miss 0.
    if (gc && !gc->_validateEndScore) {
        gc->JumpForceAdderRatio = grade.ratio;
        gc->_validateEndScore = true;
        if (FinishSequence::Instance) FinishSequence::Instance->OnEndRampComplete(true);
    }
}

// The event is logged before the check for EndText, so a widget without a text still reports its
// result. Without a save the level is logged as 0.
void EndWidget::ShowFeedbackMessage(EndState state) {
    const std::string key = EndStateKey(state);
    std::string result;
    for (char c : key)
        if (c != '!' && c != ' ') result += c;
    const GameController* gc = GameController::Instance;
    const int level = gc && gc->GameSave() ? gc->GameSave()->LevelIdx : 0;
    TrackingManager::LogAppEvent("endingQTE", std::nullopt, {{"Result", result}, {"Level", level}});
    if (!EndText) return;
    switch (state) {
        case EndState::Fail:
            EndText->color = Color::Red();
            break;
        case EndState::Normal:
            EndText->color = NotBadColor;
            break;
        case EndState::Good:
            EndText->color = GoodColor;
            break;
        case EndState::Perfect:
            EndText->color = PerfectColor;
            break;
    }
    EndText->SetText(hooks.Localize(key));
    RectTransform& rt = EndText->rectTransform();
    textMove_.Kill();
    textScale_.Kill();
    textClear_.Kill();
    // The rise from 480 to 680 takes one second, the same as the delay before textClear_ empties
    // the word, so the word goes as it arrives.
    rt.SetAnchoredPosition({rt.anchoredPosition().x, 480.0f});
    textMove_ = Tweens::Value(480.0f, 680.0f, 1.0f,
                              [&rt](float y) {
                                  rt.SetAnchoredPosition({rt.anchoredPosition().x, y});
                              })
                    .SetEase(Ease::InQuad)
                    .SetUpdate(IgnoreTimeScale)
                    .SetLink(*this);
    EndText->transform().SetLocalScale(glm::vec3(0.0f));
    textScale_ =
        Tweens::Scale(EndText->transform(), 1.0f, 0.25f).SetEase(Ease::InQuad).SetUpdate(IgnoreTimeScale);
    textClear_ = Tweens::DelayedCall(1.0f,
                                     [this] {
                                         if (EndText) EndText->SetText("");
                                     })
                     .SetUpdate(IgnoreTimeScale)
                     .SetLink(*this);
}

void EndWidget::BlinkArrow(float duration) {
    if (!Arrow) return;
    arrowBlink_.Kill();
    // Five colour steps share the duration: the default 0.5 gives 0.1 seconds each.
    const float d = duration / 5.0f;
    Image* arrow = Arrow;
    auto step = [arrow, d](const Color& to) {
        return Tweens::Color([arrow] { return ColorOf(*arrow); },
                             [arrow](glm::vec4 c) { arrow->color = Color(c); }, to.ToVec4(), d)
            .SetEase(Ease::Linear);
    };
    arrowBlink_ = Tweens::NewSequence();
    arrowBlink_.Append(step(Color::White()))
        .Append(step(BaseArrowColor))
        .Append(step(Color::White()))
        .Append(step(BaseArrowColor))
        .Append(step(Color::White()))
        .SetUpdate(IgnoreTimeScale)
        .SetLink(*this);
}

// Lights a tile at full alpha and fades it out. Earlier tweens on the tile and its transform are
// killed first, so that a repeated flash starts afresh.
void EndWidget::Flash(Image& tile, float duration, bool grow, bool hideAtEnd) {
    GameObject& o = tile.gameObject();
    Tweens::Kill(&tile);
    Tweens::Kill(&o.transform());
    o.SetActive(true);
    tile.color.a = 1.0f;
    Image* t = &tile;
    // The fade works through a getter and a setter, so the tile is named as its target for the
    // kill above to find it.
    Tweens::Fade([t] { return ColorOf(*t); }, [t](glm::vec4 c) { t->color = Color(c); }, 0.0f, duration)
        .SetEase(Ease::Linear)
        .SetUpdate(IgnoreTimeScale)
        .SetTarget(t)
        .SetLink(o)
        .OnComplete([&o, hideAtEnd] {
            if (hideAtEnd) o.SetActive(false);
        });
    if (grow) {
        o.transform().SetLocalScale(glm::vec3(1.0f));
        Tweens::Scale(o.transform(), 3.0f, duration).SetEase(Ease::OutQuad).SetUpdate(IgnoreTimeScale);
    }
}

// A centre hit on the basic gauge flashes tile 4 and the growing CenterTile together; on the easy
// gauge TilesAt returns no tiles and only EasyCenterTile flashes. Null tiles are skipped.
void EndWidget::FeedBackQTE(float angle, float duration) {
    const bool easy = IsEasy();
    bool centre = false;
    for (int i : TilesAt(angle, easy, centre))
        if (Image* tile = WhiteTiles[size_t(i)]) Flash(*tile, duration, false, true);
    if (!centre) return;
    if (easy) {
        if (EasyCenterTile) Flash(*EasyCenterTile, duration, true, false);
    } else if (CenterTile) {
        Flash(*CenterTile, duration, true, true);
    }
}

}  // namespace vorlin
