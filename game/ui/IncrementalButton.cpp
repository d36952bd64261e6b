/*
 * Builds the start screen's row of upgrade buttons and keeps each one in step with the stored
 * level and the coins. Refresh derives `completed` and `active` from the GameController and paints
 * the button from them. Both click handlers call it first, so they decide on current values and
 * not on what was last drawn. After an upgrade the whole row is refreshed, because spending coins
 * can put other upgrades out of reach. The builder fills in a button's fields before it calls
 * Wire, and it does not call Refresh itself.
 */
#include "game/ui/IncrementalButton.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

// Thousands keep one decimal unless it is zero: 1234 gives "1.2K", while 2000 is formatted as
// "2.0" and cut to "2K". Millions keep both decimals, so 2000000 reads "2.00M". Anything below
// 1000, negative values included, is printed in full.
std::string ConvertInBigNumbers(long long value) {
    if (value >= 1000000) return fmt::format("{:.2f}M", double(value) / 1e6);
    if (value >= 1000) {
        std::string s = fmt::format("{:.1f}", double(value) / 1e3);
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
        return s + "K";
    }
    return std::to_string(value);
}

namespace {

// Compares the name with each icon's own name in turn; a name that matches none gets the star, so
// the caller has an icon to show either way.
Icon IconNamed(const std::string& name) {
    for (int i = 0; i < int(Icon::Count); ++i)
        if (name == IconName(Icon(i))) return Icon(i);
    return Icon::Star;
}

void Feedback(IncrementalButton& b) {
    UIUtility::OnButtonClicked(b.ButtonImage ? &b.ButtonImage->transform() : &b.transform(), true);
}

void RefreshAll() {
    if (UIController::Instance) UIController::Instance->RefreshIncrementalButtons();
}

void FloatText(const std::string& text) {
    if (KxManager::Instance) KxManager::Instance->ShowFloatText(text);
}

}  // namespace

void IncrementalButton::Wire() {
    if (Button) Button->OnButtonClicked.Subscribe(*this, [this] { OnClick(); });
    if (AdButton_) AdButton_->OnButtonClicked.Subscribe(*this, [this] { OnVideoClick(); });
}

void IncrementalButton::Refresh() {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GameSave()) return;
    const int i = IncrementalIndex;
    // An index outside the controller's list leaves the flags and the visuals as they were.
    if (i < 0 || i >= gc->IncrementalCount()) return;
    // Read without writing: showing the menu must not save (a fresh install writes nothing
    // before it quits).
    const Incremental& def = gc->IncrementalData.Incrementals[size_t(i)];
    const int level = gc->StoredIncrementalLevel(i);
    completed = level >= def.MaxLevel;
    const int price = IncrementalPrice(def, level);
    // Having exactly the price is enough: 100 coins make an upgrade at 100 active. A completed
    // upgrade stays inactive however many coins there are.
    active = !completed && gc->GameSave()->CurrencyAmount >= price;
    if (ButtonImage) ButtonImage->color = active ? ActiveButtonColor : UnactiveButtonColor;
    if (Button) {
        // Both states get the same colour and the button stays clickable, because OnClick answers
        // a tap on a full or unaffordable upgrade with a float text.
        Button->ActiveColor = Button->UnactiveColor = active ? ActiveButtonColor : UnactiveButtonColor;
        Button->SetIsClickable(true);
    }
    if (CoinImage) {
        CoinImage->color = active ? _activeImages : _unactiveImages;
        CoinImage->gameObject().SetActive(!completed);
    }
    if (PriceText) {
        PriceText->color = active ? ActiveTextColor : UnactiveTextColor;
        PriceText->SetText(completed ? UiText::Get("Full") : ConvertInBigNumbers(price));
    }
    if (PictoImage) PictoImage->SetIcon(IconNamed(gc->GetIncrementalPicto(i)));
    const std::string name = UiText::Get(gc->GetIncrementalName(i));
    if (NameText) {
        if (i == 0) {
            NameText->SetText(name + "+" + std::to_string(level));
        } else {
            // Turns a multiplier into a percentage gain: 1.1 becomes 110, then 10. The small
            // addend guards the floor against float error; a product of 114.99999 would otherwise
            // give 14 and not 15.
            const int b = int(std::floor(gc->GetIncrementalBonusAtLevel(i, level) * 100.0f + 1e-3f)) - 100;
            const std::string bonus = std::to_string(b);
            const std::string key = std::string(gc->GetIncrementalName(i)) + "Bonus";
            std::string line = UiText::Format(key, bonus);  // "Offline x10%": a pattern per language
            // Getting the key itself back means there was no pattern to fill, so the line is put
            // together from the name: "Offline" with 10 gives "Offlinex10%".
            if (line == key) line = name + "x" + bonus + "%";
            NameText->SetText(line + "\n" + UiText::Format("IncrementalOnlineBonus", bonus));
        }
    }
    if (LevelText) LevelText->SetText(UiText::Format("IncrementalLevelX", std::to_string(level)));
    // The video is offered only as a way round missing coins, so it disappears once the upgrade is
    // affordable or full, or while no rewarded ad is available.
    const bool video = !completed && !active && AdsManager::Instance &&
                       AdsManager::Instance->IsRewardedAdAvailable(kVideoPlacement);
    if (AdButton_) AdButton_->gameObject().SetActive(video);
    if (FingerObj) FingerObj->SetActive(active);
}

bool IncrementalButton::SpamGuarded() {
    // Unscaled time keeps the guard running when the game's time scale is zero. A rejected click
    // does not move `_lastClickTime`, so the delay counts from the last accepted one: with 0.2 s,
    // clicks at 1.00, 1.15 and 1.25 are accepted, rejected and accepted. Coin and video clicks
    // share this time.
    const double now = Time::unscaledTime();
    const float delay = UIController::Instance ? UIController::Instance->ButtonSpamDelay : 0.2f;
    if (now - _lastClickTime < delay) return true;
    _lastClickTime = now;
    return false;
}

void IncrementalButton::OnClick() {
    Refresh();
    if (completed) {
        FloatText(UiText::Get("MaxLevelReached"));
        return;
    }
    if (!active) {
        FloatText(UiText::Get("NotEnoughCoins"));
        return;
    }
    // Comes after the two messages, so only a tap that would buy starts the delay, and the
    // messages are not held back by it.
    if (SpamGuarded()) return;
    if (GameController* gc = GameController::Instance) gc->UpgradeIncremental(IncrementalIndex, true);
    Feedback(*this);
    RefreshAll();
}

void IncrementalButton::OnVideoClick() {
    Refresh();
    if (completed) return;
    // Read after Refresh, which may just have hidden the video button because coins arrived or the
    // ad is gone. In that case the guard is skipped and the upgrade is still granted.
    const bool videoShown = AdButton_ && AdButton_->gameObject().activeSelf();
    if (videoShown && SpamGuarded()) return;
    // Paid by the video: an upgrade that became affordable meanwhile still costs nothing.
    if (GameController* gc = GameController::Instance) gc->UpgradeIncremental(IncrementalIndex, false);
    Feedback(*this);
    RefreshAll();
}

GameObject& BuildIncrementalButtons(RectTransform& startScreen, float y) {
    const UiStyle& st = UiStyle::Get();
    GameController* gc = GameController::Instance;
    const int n = gc ? gc->IncrementalCount() : 0;
    RectTransform& row =
        Node(startScreen, "IncrementalsRoot", kBottom, glm::vec2(0, y), glm::vec2(1080, 230));
    // Shares 1040 units among the buttons with a gap of 20, capped at 480: two buttons would get
    // 500 and are cut to 480, three get about 327. Taking at least 1 avoids a division by zero
    // when there are no upgrades; the row then stays empty.
    const float width = std::min(480.0f, 1040.0f / float(std::max(n, 1)) - 20.0f);
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 0: two buttons of 480 sit at -250 and 250.
        const float x = (float(i) - float(n - 1) * 0.5f) * (width + 20.0f);
        CustomButton& face = Button(row, "Incremental" + std::to_string(i), kCenter, glm::vec2(x, 0),
                                    glm::vec2(width, 210), Style(st.Play, st.PlayShade, 44));
        face.RefreshColors = false;
        RectTransform& f = RectTransform::Of(face.gameObject());
        Image& picto = IconImage(f, "Picto", Icon::IceCube, kLeft, glm::vec2(72, 14), 110);
        Text& name =
            Label(f, "Name", "", kTop, glm::vec2(60, -62), glm::vec2(width - 150, 100), Headline(34));
        RectTransform& price = Node(f, "Price", kBottom, glm::vec2(55, 52), glm::vec2(width - 140, 70));
        Image& coin = IconImage(price, "Coin", Icon::Coin, kLeft, glm::vec2(40, 0), 62);
        Text& priceText = Label(price, "Text", "0", kCenter, glm::vec2(30, 2), glm::vec2(width - 220, 70),
                                Headline(50, st.Gold));
        priceText.SetFont(Bold());
        Image& levelPill =
            Panel(f, "LevelRoot", kBottomLeft, glm::vec2(72, 40), glm::vec2(110, 44), st.Pill, 22);
        levelPill.raycastTarget = false;
        Text& level =
            Label(RT(levelPill), "Text", "", kCenter, glm::vec2(0, 1), glm::vec2(110, 44), Headline(30));
        Image& finger = IconImage(f, "Finger", Icon::Hand, kBottomRight, glm::vec2(-20, -10), 110);
        finger.raycastTarget = false;
        Tweens::PunchPosition(finger.transform(), glm::vec3(0, 18, 0), 1.0f, 1, 1.0f)
            .SetLoops(-1)
            .SetUpdate(true)
            .SetLink(finger.gameObject(), LinkBehaviour::PauseWhileInactive);
        auto& video = Button<AdButton>(price, "VideoButton", kCenter, glm::vec2(0, 0),
                                       glm::vec2(width - 140, 74), Style(st.Video, st.VideoShade, 30));
        video.Init("", IncrementalButton::kVideoPlacement);
        ButtonLabel(RectTransform::Of(video.gameObject()), UiText::Get("Free"), 40, Icon::VideoCamera, true);

        auto* b = face.gameObject().AddComponent<IncrementalButton>();
        b->IncrementalIndex = i;
        b->Button = &face;
        b->ButtonImage = face.face() ? face.face() : face.gameObject().GetComponent<Image>();
        b->PictoImage = &picto;
        b->CoinImage = &coin;
        b->NameText = &name;
        b->PriceText = &priceText;
        b->LevelText = &level;
        b->LevelRoot = &levelPill.gameObject();
        b->FingerObj = &finger.gameObject();
        b->AdButton_ = &video;
        b->ActiveButtonColor = st.Play;
        b->UnactiveButtonColor = Color(0.55f, 0.6f, 0.7f);
        // Has to follow the assignments above, since Wire skips a button pointer that is still
        // null.
        b->Wire();
        video.gameObject().SetActive(false);
    }
    return row.gameObject();
}

}  // namespace vorlin
