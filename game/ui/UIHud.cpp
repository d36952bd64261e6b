// The in-level HUD of the screen controller: counters, keys, flying coins and keys, gauges,
// prompts, the reaction face and the click ripple.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/ui/IncrementalButton.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {
// Gives the pivot of one rectangle in the local space of another, so icons placed under the target
// can start or end on widgets from elsewhere in the hierarchy.
glm::vec2 AnchoredIn(const RectTransform& source, const RectTransform& target) {
    return RectTransformUtility::PivotInLocalSpace(source, target);
}

void SetAlpha(Image& image, float a) {
    image.color = image.color.WithAlpha(a);
}
}  // namespace

// ---------------------------------------------------------------- currency

void UIController::RefreshCurrency(int value) {
    // A count still running would overwrite the exact value at its next step, so it is stopped
    // first.
    currencyCount_.Kill();
    currencyShown_ = float(value);
    if (r_.CurrencyText) r_.CurrencyText->SetText(std::to_string(value));
    RefreshUpgradeStates();
}

// The upgrade buttons follow the coins (affordable or not) wherever they changed.
void UIController::RefreshUpgradeStates() {
    // Entries are used without a null test, so the list must hold valid buttons.
    for (IncrementalButton* b : r_.IncrementalButtons) b->Refresh();
}

// Runs the counter from one amount to the other while currencyShown_ follows the value on display.
// It changes the display alone; the saved amount has to be set by the caller, as GainCurrency
// does.
void UIController::RefreshCurrencySmooth(float from, float to, float duration) {
    currencyCount_.Kill();
    currencyShown_ = from;
    Text* text = r_.CurrencyText;
    currencyCount_ = Tweens::Value(from, to, duration,
                                   [this, text](float v) {
                                       currencyShown_ = v;
                                       if (text) text->SetText(std::to_string(int(std::floor(v))));
                                   })
                         .SetLink(*this)
                         .OnComplete([this] { RefreshUpgradeStates(); });
    // Shows the start value right away instead of waiting for the first step of the tween.
    if (text) text->SetText(std::to_string(int(std::floor(from))));
}

void UIController::GainCurrency(int amount) {
    if (shopHooks.GainCurrency.Filled()) {
        // A wired hook takes over completely: crediting, saving and the counter are then its job.
        shopHooks.GainCurrency(amount);
        return;
    }
    VorlinSave* s = GameController::GameSave();
    if (!s) return;
    const int before = s->CurrencyAmount;
    // A negative amount counts as 0, so this method cannot take coins away, and the sum stops at
    // kMaxCurrency instead of overflowing.
    s->CurrencyAmount = SaturatingAdd(before, std::max(0, amount), 0, SaveLimits::kMaxCurrency);
    // Saved before the counter starts, so the coins are kept even if the half second of animation
    // is cut short.
    if (GameController::Instance) GameController::Instance->SaveGame();
    RefreshCurrencySmooth(float(before), float(s->CurrencyAmount), 0.5f);
}

// ---------------------------------------------------------------- keys

void UIController::RefreshKeyDisplay() {
    if (!r_.KeyRoot) return;
    r_.KeyRoot->SetActive(true);
    // The display may be waiting to hide or already shrinking. Both are stopped and the full scale
    // restored, or the keys would vanish early or stay small.
    keyHide_.Kill();
    Tweens::Kill(&r_.KeyRoot->transform());
    r_.KeyRoot->transform().SetLocalScale(glm::vec3(1.0f));
    const VorlinSave* s = GameController::GameSave();
    const int keys = s ? s->KeyAmount : 0;
    for (int i = 0; i < 3; ++i)
        if (Image* img = r_.KeyImages[size_t(i)]) img->color = i < keys ? ActiveKeyColor : UnactiveKeyColor;
    // During a level the keys show for 2.5 s and then shrink away; outside of one they stay until
    // something else hides them.
    if (GameController::Instance && GameController::Instance->IsLevelPlaying) {
        GameObject* root = r_.KeyRoot;
        keyHide_ = Tweens::DelayedCall(2.5f, [root] {
                       Tweens::Scale(root->transform(), 0.2f, 0.2f).OnComplete([root] {
                           // The scale goes back to 1 before the object is hidden, so the next
                           // display starts at full size.
                           root->transform().SetLocalScale(glm::vec3(1.0f));
                           root->SetActive(false);
                       });
                   }).SetLink(*root);
    }
}

int UIController::FlyingKeyTargetSlot() const {
    const VorlinSave* s = GameController::GameSave();
    // The number of keys owned is also the index of the next free slot: with one key the new one
    // flies to slot 1. The clamp keeps the index inside the three slots, so with three keys it
    // aims at the last.
    return std::min(std::max(s ? s->KeyAmount : 0, 0), 2);
}

// Sends a key icon from the rider to the next free slot. The key is credited when the icon lands,
// not when the flight starts, and landed icons are kept hidden for the next flight.
void UIController::FlyKey(float /*delay*/, float duration) {
    if (!r_.KeyRoot || !r_.KeyTemplate || !r_.UIRectTransform) return;
    r_.KeyRoot->SetActive(true);
    RectTransform& space = *r_.UIRectTransform;
    // Stays the start point when there is no rider or no main camera to project it with.
    glm::vec2 from(0.0f);
    const GameController* gc = GameController::Instance;
    if (gc && gc->playerReference) {
        if (Camera* cam = Camera::main()) {
            const glm::vec2 screen =
                RectTransformUtility::WorldToScreenPoint(cam, gc->playerReference->transform().Position());
            from = RectTransformUtility::ScreenPointToAnchoredPosition(space, screen);
        }
    }
    Image* slot = r_.KeyImages[size_t(FlyingKeyTargetSlot())];
    // Without an image in the slot the icon stays where it appeared, but the key is still credited
    // at the end.
    const glm::vec2 to = slot ? AnchoredIn(slot->rectTransform(), space) : from;
    GameObject* icon = nullptr;
    // Takes a landed icon from the pool. Entries whose object is gone read as null and are dropped
    // on the way, and a new icon is made only when none is left.
    while (!icon && !landedKeys_.empty()) {
        icon = landedKeys_.back().Get();
        landedKeys_.pop_back();
    }
    if (icon) {
        // A reused icon may have siblings added after it; moving it to the end draws it above
        // them, where a new one would be.
        icon->transform().SetAsLastSibling();
        icon->SetActive(true);
    } else {
        icon =
            scene().Instantiate(*r_.KeyTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &space.transform());
        landedKeys_.reserve(4);
    }
    RectTransform& rt = RectTransform::Of(*icon);
    rt.SetAnchoredPosition(from);
    icon->transform().SetLocalEulerAngles(glm::vec3(0, 0, -40.0f));
    auto* image = icon->GetComponent<Image>();
    ++flyingKeys_;
    Tweens::To([&rt] { return rt.anchoredPosition(); }, [&rt](glm::vec2 v) { rt.SetAnchoredPosition(v); }, to,
               duration)
        .SetLink(*icon)
        .OnComplete([this, icon] {
            --flyingKeys_;
            if (itemHooks.GainKey.Filled()) {
                itemHooks.GainKey(1);
            } else if (VorlinSave* s = GameController::GameSave()) {
                // Without a hook the key goes straight into the save, capped at the three slots of
                // the display.
                s->KeyAmount = std::min(3, s->KeyAmount + 1);
            }
            services.PlaySound("GetKey", 0.5f, 1.0f);
            // Comes after the crediting, so the slot lights up just as the icon reaches it.
            RefreshKeyDisplay();
            // Hidden for the next key; its tweens' links read as gone.
            icon->SetActive(false);
            icon->Renew();
            landedKeys_.emplace_back(icon);
        });
    Tweens::LocalRotate(icon->transform(), glm::vec3(0.0f), duration).SetEase(Ease::InQuad);
    const Color active = ActiveKeyColor;
    Tweens::Value(0.0f, 1.0f, duration, [icon, image, active](float f) {
        // Works out as 1.4 at the start and 0.7 at the end, while the alpha rises from 0 to 1.
        icon->transform().SetLocalScale(glm::vec3(1.4f * (1.0f + (0.5f - 1.0f) * f)));
        if (image) image->color = active.WithAlpha(f);
    }).SetLink(*icon);
}

// ---------------------------------------------------------------- coins

GameObject* UIController::FlyCoin(const RectTransform& start, const RectTransform& end, float delay,
                                  float duration) {
    // Launches one coin and returns it, or null without a template or UI root. The coin destroys
    // itself on landing, so a caller that keeps it needs a Ref and not the raw pointer, as
    // FlyingCoins does.
    if (!r_.CoinTemplate || !r_.UIRectTransform) return nullptr;
    RectTransform& space = *r_.UIRectTransform;
    const glm::vec2 p0 = AnchoredIn(start, space);
    const glm::vec2 p1 = AnchoredIn(end, space);
    GameObject* coin =
        scene().Instantiate(*r_.CoinTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &space.transform());
    coin->transform().SetLocalEulerAngles(glm::vec3(0, 0, cosmetic_.Range(0.0f, 365.0f)));
    RectTransform& rt = RectTransform::Of(*coin);
    rt.SetAnchoredPosition(p0);
    // Waits hidden through its delay and is switched on by OnStart, so coins queued for later do
    // not pile up visibly at the start point.
    coin->SetActive(false);
    // A separate power for each axis bends the path, and each coin gets its own curve. Halfway
    // through, a power of 0.5 has covered 71% of its axis and a power of 2 just 25%; at 0 and 1
    // the powers give 0 and 1, so the ends are met exactly.
    const float px = cosmetic_.Range(0.5f, 2.0f);
    const float py = cosmetic_.Range(0.5f, 2.0f);
    Tweens::Value(0.0f, 1.0f, duration,
                  [&rt, p0, p1, px, py](float f) {
                      rt.SetAnchoredPosition(glm::vec2(p0.x + (p1.x - p0.x) * std::pow(f, px),
                                                       p0.y + (p1.y - p0.y) * std::pow(f, py)));
                  })
        .SetEase(Ease::Linear)
        .SetDelay(delay)
        .SetLink(*coin)
        .OnStart([coin] { coin->SetActive(true); })
        .OnComplete([coin] { coin->scene().Destroy(coin); });
    return coin;
}

// Purely for show: no currency is changed here. Twenty coins start 0.05 s apart, so the last lands
// after 1.25 s, and a new shower removes the coins of the one before.
void UIController::CoinShower(const RectTransform& from) {
    ClearFlyingCoins();
    services.PlaySound("Coins", 0.3f, 1.0f);
    if (!r_.CurrencyRoot) return;
    const RectTransform& to = RectTransform::Of(*r_.CurrencyRoot);
    for (int i = 0; i < 20; ++i)
        if (GameObject* coin = FlyCoin(from, to, float(i) * 0.05f, 0.3f)) FlyingCoins.emplace_back(coin);
}

void UIController::ClearFlyingCoins() {
    // Coins that have landed already destroyed themselves and read as null here; the ones still
    // waiting or in flight are removed.
    for (Ref<GameObject>& c : FlyingCoins)
        if (GameObject* g = c.Get()) g->scene().Destroy(g);
    FlyingCoins.clear();
}

// ---------------------------------------------------------------- gauges

void UIController::ToggleBoostVisual(bool boost, bool /*instant*/) {
    const GameController* gc = GameController::Instance;
    // In a bonus level only the bolt picture changes, whatever the boost argument says, and the
    // boost item is left as it was.
    if (gc && gc->IsBonusLevel) {
        if (r_.BoostBoltPicto) {
            r_.BoostBoltPicto->color = BoostPictoUnactiveColor;
            if (r_.BoostActiveSprite) r_.BoostBoltPicto->SetSprite(r_.BoostActiveSprite);
        }
        return;
    }
    if (!r_.snowItem) return;
    if (!boost) {
        r_.snowItem->SetActive(false);
        return;
    }
    r_.snowItem->SetActive(true);
    // Sets the bar from the last boost ratio as the item appears, so it does not open with an old
    // fill.
    if (r_.BoostBarFill) r_.BoostBarFill->SetFillAmount(itemHooks.LastBoostRatio());
}

void UIController::ToggleMagnetVisual(bool magnet) {
    if (r_.magnetItem) r_.magnetItem->SetActive(magnet);
}

// Sweeps the hand from a to b in two seconds of real time. The ends are kept in world space
// together with the progress, so PlaceTutoHand can work out the screen position afresh whenever
// the camera has moved.
void UIController::MoveTutoHand(const glm::vec3& a, const glm::vec3& b) {
    if (!r_.TutoHand) return;
    _curTutoWorld0 = a;
    _curTutoWorld1 = b;
    _curTutoHandT = 0.0f;
    // Puts the hand on its start before the first tween step, so it does not show for a moment
    // where the last sweep ended.
    PlaceTutoHand();
    _curTutoHandTween = Tweens::Value(0.0f, 1.0f, 2.0f,
                                      [this](float t) {
                                          _curTutoHandT = t;
                                          PlaceTutoHand();
                                      })
                            .SetEase(Ease::InOutQuad)
                            .SetUpdate(true)
                            .SetLink(*r_.TutoHand);
}

void UIController::PlaceTutoHand() {
    Camera* cam = Camera::main();
    if (!cam || !r_.TutoHand) return;
    RectTransform& hand = RectTransform::Of(*r_.TutoHand);
    RectTransform* parent = hand.ParentRect();
    if (!parent) return;
    _curTutoPos0 = RectTransformUtility::WorldToScreenPoint(cam, _curTutoWorld0);
    _curTutoPos1 = RectTransformUtility::WorldToScreenPoint(cam, _curTutoWorld1);
    // The point is mixed in the world and then projected, so the hand stays on the line between
    // the two world points even while the camera moves.
    const glm::vec2 at = RectTransformUtility::WorldToScreenPoint(
        cam, glm::mix(_curTutoWorld0, _curTutoWorld1, _curTutoHandT));
    hand.SetAnchoredPosition(
        RectTransformUtility::ScreenPointToAnchoredPosition(*parent, at, hand.anchorMin()));
}

// Meant to be called again and again: it keeps the tutorial hand on its line, starts a new sweep
// when the last one has finished, and then feeds the gauges. While a sweep is playing it returns
// before the gauges.
void UIController::UpdateHud() {
    GameController* gc = GameController::Instance;
    if (tutorialHooks.HasCurrentTutoZone()) {
        if (_curTutoHandTween.IsActive() && _curTutoHandTween.IsPlaying()) {
            PlaceTutoHand();  // the camera moved since the tween's step
            return;
        }
        glm::vec3 a, b;
        // The points are filled in by the hook and count only when it returns true, so they are
        // not read otherwise.
        if (tutorialHooks.TutoZoneLine(a, b)) MoveTutoHand(a, b);
    }
    // The same looping for the final drawing line, but a sweep in progress is left to its own
    // tween steps.
    if (gc && gc->_isDrawingReady) {
        if (_curTutoHandTween.IsActive() && _curTutoHandTween.IsPlaying()) return;
        glm::vec3 a, b;
        if (tutorialHooks.FinalLine(a, b)) MoveTutoHand(a, b);
    }
    if (!gc) return;
    const float boost = itemHooks.BoostRatio();
    // During a boost the remaining share goes to the fill of the boost item; the rest of the time
    // the same ratio drives the boost bar.
    if (itemHooks.InBoost()) {
        if (r_.snowFill) r_.snowFill->SetFillAmount(boost);
    } else if (r_.BoostBarFill) {
        r_.BoostBarFill->SetFillAmount(boost);
    }
    if (itemHooks.InMagnet() && r_.magnetFill) r_.magnetFill->SetFillAmount(itemHooks.MagnetRatio());
}

// ---------------------------------------------------------------- prompts

void UIController::ShowTutoHand(bool show, bool realClose) {
    Text* text = r_.TutoText;
    if (text) {
        // The root, where there is one, is switched in place of the bare text, so what surrounds
        // the words appears and disappears with them.
        GameObject& t = r_.TutoTextRoot ? *r_.TutoTextRoot : text->gameObject();
        if (show) {
            // A hide left over from the last Nice, or a pending return from the retry text, would
            // otherwise strike during the new prompt.
            tutoTextHide_.Kill();
            tutoRetry_.Kill();
            text->SetText(UiText::Get("DrawARamp"));
            t.SetActive(true);
        } else if (t.activeSelf()) {
            tutoRetry_.Kill();
            text->SetText(UiText::Get("Nice"));
            tutoTextHide_.Kill();
            tutoTextHide_ = Tweens::DelayedCall(1.0f, [&t] { t.SetActive(false); }).SetLink(t);
        }
        // Skips that second: the delayed hide is cancelled and the text goes away at once, even
        // when show is set.
        if (realClose) {
            tutoTextHide_.Kill();
            t.SetActive(false);
        }
    }
    if (r_.TutoHand) r_.TutoHand->SetActive(show);
}

void UIController::ShowTutoRetry() {
    Text* text = r_.TutoText;
    if (text) {
        GameObject& t = r_.TutoTextRoot ? *r_.TutoTextRoot : text->gameObject();
        tutoTextHide_.Kill();
        tutoRetry_.Kill();
        text->SetText(UiText::Get("TryAgain"));
        t.SetActive(true);
        // Real time: the zone's slow motion must not stretch the word.
        tutoRetry_ = Tweens::DelayedCall(1.2f, [this, text] {
                         // The zone may have been left during the 1.2 s, and then the instruction
                         // is not brought back.
                         if (tutorialHooks.HasCurrentTutoZone()) text->SetText(UiText::Get("DrawARamp"));
                     }).SetLink(t);
    }
    if (r_.TutoHand && tutorialHooks.HasCurrentTutoZone()) {
        r_.TutoHand->SetActive(true);
        // The sweep is dropped without jumping to its end, so the hand starts again from the first
        // point.
        _curTutoHandTween.Kill(false);
        glm::vec3 a, b;
        if (tutorialHooks.TutoZoneLine(a, b)) MoveTutoHand(a, b);
    }
}

void UIController::ShowFinalHand(bool show) {
    if (r_.TutoHand) r_.TutoHand->SetActive(show);
}

void UIController::SetFinalTxtImg(bool show) {
    if (r_.FinalTxtImg) r_.FinalTxtImg->SetActive(show);
}

void UIController::ShowNoMoreIceText() {
    services.PlaySoundOnce("NoMoreCubes", 0.15f, 1.0f, 2.0f);
    // Stamped on each request, even when the text is already up: HideNoMoreIceText measures from
    // the latest request, so repeated ones keep the text on screen.
    _noMoreIceTextOpenTime = Time::time();
    GameObject* text = r_.NoMoreIceText;
    // Leaves a visible text alone, so it does not pop again with each request.
    if (!text || text->activeSelf()) return;
    iceHide_.Kill();
    Tweens::Kill(&text->transform());
    text->SetActive(true);
    text->transform().SetLocalScale(glm::vec3(0.5f));
    Tweens::Scale(text->transform(), 1.0f, 0.2f).SetEase(Ease::InQuad).SetUpdate(true);
}

// Keeps the text up for at least 2.5 s after the last request. A call that comes too early plans
// itself again for the time that is left and measures afresh when it fires.
void UIController::HideNoMoreIceText() {
    GameObject* text = r_.NoMoreIceText;
    if (!text || !text->activeSelf()) return;
    iceHide_.Kill();
    const double since = Time::time() - _noMoreIceTextOpenTime;
    if (since > 2.5) {
        Tweens::Kill(&text->transform());
        text->transform().SetLocalScale(glm::vec3(1.0f));
        Tweens::Scale(text->transform(), 0.5f, 0.2f)
            .SetEase(Ease::OutQuad)
            .SetUpdate(true)
            .OnComplete([text] {
                // The full scale is restored only once the object is hidden, so the jump in size
                // is not seen.
                text->SetActive(false);
                text->transform().SetLocalScale(glm::vec3(1.0f));
            });
        return;
    }
    // Game time: the 2.5 s are counted on the clock the request was stamped with.
    iceHide_ = Tweens::DelayedCall(float(2.5 - since) + 1e-4f, [this] { HideNoMoreIceText(); })
                   .SetUpdate(false)
                   .SetLink(*this);
}

void UIController::SpawnWowFace() {
    Image* face = r_.WowFace;
    if (!face) return;
    const GameController* gc = GameController::Instance;
    // A jump ratio of 0.85 or more picks from the wow faces; a lower one, or no controller, picks
    // from the others.
    const auto& list = gc && gc->JumpForceAdderRatio >= 0.85f ? r_.WowFaces : r_.MitigateFaces;
    GameObject& o = face->gameObject();
    RectTransform& rt = face->rectTransform();
    if (o.activeSelf()) {
        // A face already showing: put it back first so its rest pose is the one remembered.
        Tweens::Kill(&o.transform());
        // The move and the fade are registered under the image and the scaling under the
        // transform, so both have to be killed.
        Tweens::Kill(face);
        rt.SetAnchoredPosition(wowHome_);
        face->color = wowColor_;
    } else {
        // A hidden face is taken to be at rest, so its position and colour are remembered as what
        // the tweens return to.
        wowHome_ = rt.anchoredPosition();
        wowColor_ = face->color;
    }
    o.SetActive(true);
    if (!list.empty()) face->SetSprite(list[size_t(cosmetic_.Range(0, int(list.size())))]);
    o.transform().SetLocalScale(glm::vec3(1.0f));
    const glm::vec2 home = wowHome_;
    const Color color = wowColor_;
    // The tweens overlap: the punch takes the first 0.5 s, the shrink runs from 1.0 to 1.5 s and
    // the fade from 1.2 to 1.5 s, while the face climbs 200 units over two seconds. The fade hides
    // the object; each tween puts back the property it changed.
    Tweens::PunchScale(o.transform(), glm::vec3(1.3f), 0.5f, 0, 0.0f).SetEase(Ease::OutQuad);
    Tweens::To([&rt] { return rt.anchoredPosition(); }, [&rt](glm::vec2 v) { rt.SetAnchoredPosition(v); },
               home + glm::vec2(0, 200), 2.0f)
        .SetTarget(face)
        .SetLink(o)
        .OnComplete([&rt, home] { rt.SetAnchoredPosition(home); });
    Tweens::Scale(o.transform(), 0.5f, 0.5f).SetDelay(1.0f).SetEase(Ease::InBack).OnComplete([&o] {
        o.transform().SetLocalScale(glm::vec3(1.0f));
    });
    Tweens::Fade([face] { return face->color.ToVec4(); }, [face](glm::vec4 c) { face->color = Color(c); },
                 0.0f, 0.3f)
        .SetDelay(1.2f)
        .SetTarget(face)
        .SetLink(o)
        .OnComplete([face, color, &o] {
            // The opaque colour returns before hiding, so the next face does not start out
            // transparent.
            face->color = color;
            o.SetActive(false);
        });
}

// ---------------------------------------------------------------- click ripple

void UIController::TriggerRiddle(Transform& button) {
    Image* ripple = r_.RiddleImage;
    if (!ripple || !r_.UIRectTransform) {
        // The flag holds for one press, so it is cleared even when no ripple can be drawn;
        // otherwise the next ordinary press would be taken for a back press.
        HandledByBackButton = false;
        return;
    }
    RectTransform& rt = ripple->rectTransform();
    // A press that came from the back button has no pointer position to use, so the ripple is
    // centred on the button, as it is when cursor placement is off. A source without a rectangle
    // leaves the ripple where it last was.
    if (!RiddleUseCursorPos || HandledByBackButton) {
        if (auto* source = button.gameObject().GetComponent<RectTransform>())
            rt.SetAnchoredPosition(AnchoredIn(*source, *r_.UIRectTransform));
    } else {
        rt.SetAnchoredPosition(RectTransformUtility::ScreenPointToAnchoredPosition(*r_.UIRectTransform,
                                                                                   Input::PointerPosition()));
    }
    GameObject& o = ripple->gameObject();
    // Drawn last among its siblings, so widgets beside it do not cover it.
    o.transform().SetAsLastSibling();
    o.SetActive(true);
    // Growth runs on the transform and the fade on the image, so a quick second press has to stop
    // both before the ripple starts again from full alpha and its smallest size.
    Tweens::Kill(&o.transform());
    Tweens::Kill(ripple);
    o.transform().SetLocalScale(glm::vec3(RiddleSizeMin));
    SetAlpha(*ripple, 1.0f);
    Tweens::Scale(o.transform(), RiddleSizeMax, RiddleTime).SetUpdate(true);
    Tweens::Fade([ripple] { return ripple->color.ToVec4(); },
                 [ripple](glm::vec4 c) { ripple->color = Color(c); }, 0.0f, RiddleTime)
        .SetUpdate(true)
        .SetTarget(ripple)
        .SetLink(o)
        .OnComplete([&o] { o.SetActive(false); });
    HandledByBackButton = false;
}

void UIController::OpenPopUpSettings() {
    if (r_.SettingsPopup) r_.SettingsPopup->Show();
}

}  // namespace vorlin
