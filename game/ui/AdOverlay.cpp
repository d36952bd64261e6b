/*
 * Mirrors the desktop platform's advertising state on a canvas of its own. BuildAdOverlay creates
 * the widgets and stores pointers to them in the component; Start then looks for the desktop
 * platform and hooks up the skip button and the float-text event. Update polls the platform and
 * shows, hides or refills the video, native ad and banner, with the shown* fields remembering what
 * is already on screen. Presses go the other way through SkipOrClose, while the floating message
 * runs on its own tween and does not need the desktop platform.
 */
#include "game/ui/AdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxManagers.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {
// Places a rectangle of the overlay on a screen rectangle (pixels, top-left origin).
void PlaceOnScreen(RectTransform& rt, float x, float y, float width, float height) {
    // Without a parent rectangle there is nothing to convert against, so the rectangle stays where
    // it is.
    RectTransform* parent = rt.ParentRect();
    if (!parent) return;
    // Screen y grows downwards, so y + height is the bottom edge: a is the bottom-left corner and
    // b the top-right one.
    const glm::vec2 a = RectTransformUtility::ScreenPointToAnchoredPosition(*parent, {x, y + height});
    const glm::vec2 b = RectTransformUtility::ScreenPointToAnchoredPosition(*parent, {x + width, y});
    // With both anchors at the parent's centre the size delta is the full size. Corners at (-300,
    // -168) and (300, 168) give position (0, 0) and size (600, 336).
    rt.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rt.SetAnchoredPosition((a + b) * 0.5f);
    rt.SetSizeDelta(glm::abs(b - a));
}
}  // namespace

// The cast gives null when another platform is in use; Update then returns at once and the skip
// button does nothing, but floating messages still work.
void AdOverlay::Start() {
    desk_ = dynamic_cast<Kx::DesktopKxPlatform*>(&Kx::Platform());
    // The resting height is read here, before a message can move the root; ShowFloatTxt starts
    // from it and returns to it.
    if (FloatRoot) floatStartY_ = FloatRoot->anchoredPosition().y;
    if (FloatRoot) FloatRoot->gameObject().SetActive(false);
    if (SkipButton)
        SkipButton->OnButtonClicked.Subscribe(*this, [this] {
            if (desk_) desk_->SkipOrClose();
        });
    // Subscribes only if the manager already exists at this moment; Start does not try again
    // later.
    if (KxManager::Instance)
        KxManager::Instance->OnFloatText.Subscribe(*this, [this](const std::string& t) { ShowFloatTxt(t); });
}

// A call during an earlier message kills that tween and starts over from the resting height, so
// the new text replaces the old one and its rise does not begin halfway.
void AdOverlay::ShowFloatTxt(const std::string& text) {
    if (!FloatRoot || !FloatText) return;
    floatMove_.Kill();
    FloatRoot->SetAnchoredPosition(glm::vec2(FloatRoot->anchoredPosition().x, floatStartY_));
    FloatRoot->gameObject().SetActive(true);
    FloatText->SetText(text);
    RectTransform* root = FloatRoot;
    const float startY = floatStartY_;
    // Rises 300 units in 1.2 seconds: from a resting height of -100 it ends at 200. The current x
    // is read at each step, so the tween changes the height alone. It is linked to this component
    // because the completion callback uses it.
    floatMove_ =
        Tweens::To([root] { return root->anchoredPosition().y; },
                   [root](float y) { root->SetAnchoredPosition(glm::vec2(root->anchoredPosition().x, y)); },
                   startY + 300.0f, 1.2f)
            .SetEase(Ease::InOutCubic)
            .SetUpdate(true)
            .SetLink(*this)
            .OnComplete([this, root, startY] {
                if (FloatText) FloatText->SetText("");
                // Hidden before it moves back, so the jump to the resting height is not seen.
                root->gameObject().SetActive(false);
                root->SetAnchoredPosition(glm::vec2(root->anchoredPosition().x, startY));
            });
}

void AdOverlay::Update() {
    if (!desk_) return;
    const auto& overlay = desk_->CurrentOverlay();
    // Compared first, so that SetActive is called only when the state has to change.
    if (VideoRoot && VideoRoot->activeSelf() != overlay.has_value())
        VideoRoot->SetActive(overlay.has_value());
    if (overlay) {
        const bool rewarded = overlay->kind == Kx::DesktopKxPlatform::OverlayKind::RewardedVideo;
        // Rounded up, so the count reaches 0 only at the end: length 5 with 3.2 elapsed leaves 1.8
        // and shows 2. The lower bound keeps an overrun at 0.
        const int seconds = std::max(0, int(std::ceil(overlay->length - overlay->elapsed)));
        if (seconds != shownSeconds_ && CountdownText) {
            shownSeconds_ = seconds;
            CountdownText->SetText(std::to_string(seconds));
        }
        // Closability is compared along with the kind, so an overlay that becomes closable while
        // it plays still gets its button.
        if (int(rewarded) != shownKind_ || overlay->closable != shownClosable_) {
            shownKind_ = int(rewarded);
            shownClosable_ = overlay->closable;
            if (TitleText) TitleText->SetText(UiText::Get(rewarded ? "VideoAd" : "InterstitialAd"));
            if (HintText) HintText->SetText(rewarded ? UiText::Get("VideoReward") : std::string());
            if (SkipText) SkipText->SetText(rewarded ? UiText::Get("Skip") : UiText::Get("Close"));
            // A rewarded video has its button from the start; an interstitial has it only while it
            // is closable.
            if (SkipButton) SkipButton->gameObject().SetActive(rewarded || overlay->closable);
        }
        // The length check keeps a zero length from dividing by zero; the bar then keeps its last
        // amount.
        if (Progress && overlay->length > 0.0f) Progress->SetFillAmount(overlay->elapsed / overlay->length);
    } else {
        // Neither a second count nor a kind can be -1, so the next overlay rewrites its texts even
        // if it matches the last one.
        shownSeconds_ = shownKind_ = -1;
    }
    if (NativeAd) {
        const auto& rect = desk_->NativeAdRect();
        if (NativeAd->gameObject().activeSelf() != rect.has_value())
            NativeAd->gameObject().SetActive(rect.has_value());
        // A rectangle without width is not applied: the placeholder keeps its last position and
        // size.
        if (rect && rect->width > 0.0f) PlaceOnScreen(*NativeAd, rect->x, rect->y, rect->width, rect->height);
    }
    if (Banner && Banner->gameObject().activeSelf() != desk_->BannerShown())
        Banner->gameObject().SetActive(desk_->BannerShown());
}

AdOverlay& BuildAdOverlay(Scene& scene) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& canvasRt = RectTransform::Create(scene, "PublisherCanvas");
    canvasRt.gameObject().AddComponent<Canvas>()->sortingOrder = 100;
    auto* scaler = canvasRt.gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    scaler->matchWidthOrHeight = 0.0f;
    // Added first and filled in as the widgets are built. Start reads FloatRoot and SkipButton, so
    // these pointers must be set before it runs.
    auto* overlay = canvasRt.gameObject().AddComponent<AdOverlay>();

    // Native ad and banner placeholders.
    Image& native = Panel(canvasRt, "NativeAd", kCenter, glm::vec2(0.0f), glm::vec2(600, 336),
                          Color(0.93f, 0.95f, 0.98f, 0.96f), 18, true);
    // Takes no raycasts, so the placeholder does not catch presses meant for what lies beneath it.
    native.raycastTarget = false;
    {
        LabelStyle s;
        s.size = 34;
        s.color = Color(0.45f, 0.5f, 0.6f, 1.0f);
        Label(RT(native), "Label", UiText::Get("Ad"), kTopLeft, glm::vec2(60, -30), glm::vec2(100, 50), s);
        // A plain placeholder where the SDK draws its native ad on a phone: nothing to press.
        Image& tile = Panel(RT(native), "Placeholder", kCenter, glm::vec2(0, -10), glm::vec2(520, 200),
                            Color(0.86f, 0.89f, 0.94f, 1.0f), 16);
        tile.raycastTarget = false;
        LabelStyle p;
        p.size = 44;
        p.color = Color(0.50f, 0.56f, 0.66f, 1.0f);
        Label(RT(tile), "Label", UiText::Get("KxNativeAd"), kCenter, glm::vec2(0.0f), glm::vec2(500, 80), p);
    }
    overlay->NativeAd = &RT(native);
    Image& banner = Panel(canvasRt, "Banner", kBottom, glm::vec2(0, 80), glm::vec2(1080, 160),
                          Color(0.93f, 0.95f, 0.98f, 0.96f), 0);
    banner.raycastTarget = false;
    {
        LabelStyle s;
        s.size = 36;
        s.color = Color(0.45f, 0.5f, 0.6f, 1.0f);
        Label(RT(banner), "Label", UiText::Get("BannerAd"), kCenter, glm::vec2(0.0f), glm::vec2(600, 80), s);
    }
    overlay->Banner = &RT(banner);

    // The full-screen video.
    Image& video = Fill(canvasRt, "Video", Color(0.03f, 0.04f, 0.08f, 0.97f));
    RectTransform& v = RT(video);
    overlay->VideoRoot = &video.gameObject();
    {
        Image& badge = Panel(v, "AdBadge", kTopLeft, glm::vec2(110, -110), glm::vec2(140, 70),
                             Color(1, 1, 1, 0.16f), 35);
        LabelStyle s;
        s.size = 38;
        Label(RT(badge), "Label", UiText::Get("Ad"), kCenter, glm::vec2(0.0f), glm::vec2(140, 70), s);

        Image& screen = Panel(v, "Screen", kCenter, glm::vec2(0, 80), glm::vec2(900, 506),
                              Color(0.12f, 0.16f, 0.28f, 1.0f), 30);
        IconImage(RT(screen), "Play", Icon::VideoCamera, kCenter, glm::vec2(0, 30), 220);
        LabelStyle t;
        t.size = 58;
        overlay->TitleText = &Label(RT(screen), "Title", UiText::Get("VideoAd"), kBottom, glm::vec2(0, 80),
                                    glm::vec2(800, 80), t);
        Image& track =
            Panel(v, "Track", kCenter, glm::vec2(0, -230), glm::vec2(900, 22), Color(1, 1, 1, 0.15f), 11);
        // The fill has the track's size and is cut by its fill amount: 0.25 uncovers 225 of the
        // 900 units.
        Image& fill = Panel(RT(track), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(900, 22), st.Video, 11);
        fill.SetType(Image::Type::Filled);
        fill.SetFillMethod(Image::FillMethod::Horizontal);
        fill.SetFillAmount(0.0f);
        overlay->Progress = &fill;
        LabelStyle h;
        h.size = 44;
        h.color = Color(1, 1, 1, 0.75f);
        overlay->HintText =
            &Label(v, "Hint", UiText::Get("VideoReward"), kCenter, glm::vec2(0, -330), glm::vec2(900, 70), h);

        Image& ring = Panel(v, "Countdown", kTopRight, glm::vec2(-110, -110), glm::vec2(110, 110),
                            Color(1, 1, 1, 0.16f), 55);
        LabelStyle c;
        c.size = 56;
        // The digit is only a first text: shownSeconds_ starts at -1, so the first frame of an
        // overlay replaces it.
        overlay->CountdownText =
            &Label(RT(ring), "Seconds", "5", kCenter, glm::vec2(0.0f), glm::vec2(110, 110), c);

        ButtonStyle bs;
        bs.face = Color(1, 1, 1, 0.22f);
        bs.shade = Color(0, 0, 0, 0.3f);
        bs.radius = 40;
        bs.lip = 6;
        CustomButton& skip = Button(v, "Skip", kTopRight, glm::vec2(-300, -110), glm::vec2(220, 86), bs);
        // Update switches this label between the skip and close texts by the kind of overlay.
        overlay->SkipText =
            &ButtonLabel(RectTransform::Of(skip.gameObject()), UiText::Get("Skip"), 44, Icon::Cross, false);
        overlay->SkipButton = &skip;
    }
    // These three start hidden; Update switches them on when the desktop platform reports them.
    video.gameObject().SetActive(false);
    native.gameObject().SetActive(false);
    banner.gameObject().SetActive(false);

    // The floating message.
    Image& pill = Panel(canvasRt, "FloatText", kCenter, glm::vec2(0, -100), glm::vec2(820, 120),
                        Color(0.05f, 0.08f, 0.2f, 0.85f), 60);
    pill.raycastTarget = false;
    LabelStyle f;
    f.size = 48;
    overlay->FloatText = &Label(RT(pill), "Text", "", kCenter, glm::vec2(0.0f), glm::vec2(780, 110), f);
    // Left active here: Start records its resting height and then hides it.
    overlay->FloatRoot = &RT(pill);
    return *overlay;
}

}  // namespace vorlin
