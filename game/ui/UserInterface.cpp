/*
 * Builds the whole interface in code, from the shared fonts and styles up to the screens, popups,
 * counters and overlays. The builders pass one UIRefs along and fill it with pointers to the parts
 * they make; BuildUserInterface then moves it into the UIController it attaches to the root. Later
 * siblings are drawn over earlier ones, so the order of building is also the layering. The style
 * is loaded before a builder reads it, and the hooks and back-key targets are connected at the
 * end, when the parts they refer to exist.
 */
#include "game/ui/UserInterface.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHost.h"
#include "engine/ui/Utf8.h"
#include "game/ui/AdOverlay.h"
#include "game/ui/CollectButton.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/PopUp.h"
#include "game/ui/RewardPopups.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/StartScreenBuild.h"
#include "game/ui/UIController.h"
#include "game/ui/UiArt.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"
#include "game/ui/UiWiring.h"
#include "game/ui/Widgets.h"

namespace vorlin {

using namespace uikit;

namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

// The file is loaded once, on the first call. If that gave a placeholder, each call returns the
// default font instead, so callers get a font that can draw.
std::shared_ptr<Font> Bold() {
    static std::shared_ptr<Font> font = Font::Load(kBoldFont);
    return font->isPlaceholder() ? Font::Default() : font;
}

void UseBoldFace(Text& label, std::string_view sample) {
    const std::shared_ptr<Font> bold = Bold();
    // Letters are checked as whole code points, since a single accented or non-Latin letter takes
    // several bytes in UTF-8. One missing glyph is enough to leave the label's font alone; spaces
    // are not looked up, and an empty text passes.
    std::u32string letters;
    DecodeUtf8(sample.empty() ? std::string_view(label.text()) : sample, letters);
    if (std::all_of(letters.begin(), letters.end(),
                    [&](char32_t c) { return c == U' ' || bold->HasGlyph(c); }))
        label.SetFont(bold);
}

LabelStyle Headline(int size, Color color) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    s.outline = 4.0f;
    s.outlineColor = Color(0.05f, 0.1f, 0.28f, 0.85f);
    s.shadow = 7.0f;
    s.shadowColor = Color(0.05f, 0.1f, 0.28f, 0.55f);
    return s;
}

// Outline and shadow stay at 0, so Label adds no effect components, unlike with Headline.
LabelStyle Body(int size, Color color) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    return s;
}

// The lip keeps ButtonStyle's default of 14, and labelSize is left alone too, because ButtonLabel
// takes its size as an argument.
ButtonStyle Style(const Color& face, const Color& shade, float radius) {
    ButtonStyle b;
    b.face = face;
    b.shade = shade;
    b.radius = radius;
    return b;
}

// A translucent pill of the HUD with an icon at its left and a number.
Text& CounterPill(RectTransform& parent, const std::string& name, Icon icon, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, RectTransform** root) {
    const UiStyle& st = UiStyle::Get();
    // Counters, like every element of the in-level interface, catch touches: no stroke starts under them.
    Image& pill = Panel(parent, name, anchor, pos, size, st.Pill, size.y * 0.5f);
    // The parts scale with the pill's height. At 300 x 100 the icon is 115 wide and centred 45
    // from the left edge, so it sticks out by 12.5 on that side and ends at 102.5; the number's
    // box is 190 wide and spans 93 to 283.
    IconImage(RT(pill), "Icon", icon, kLeft, glm::vec2(size.y * 0.45f, 0.0f), size.y * 1.15f);
    LabelStyle s = Headline(int(size.y * 0.56f));
    s.align = TextAnchor::MiddleCenter;
    Text& t = Label(RT(pill), "Text", "0", kCenter, glm::vec2(size.y * 0.38f, 2.0f),
                    glm::vec2(size.x - size.y * 1.1f, size.y), s);
    t.SetFont(Bold());
    // A long count shrinks onto one line rather than breaking its digits over two.
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // The fit runs between 0.3 and 0.56 of the pill's height, so a pill 100 high shows its number
    // at 56 and shrinks it to 30 at the least.
    t.SetBestFit(true, int(size.y * 0.3f), s.size);
    // Callers that only need the number may pass null; the others use the root to show or hide the
    // whole pill.
    if (root) *root = &RT(pill);
    return t;
}

// Returns the full-screen root, which is the object to switch on and off, and the panel's
// rectangle, in which the caller places its parts. The root is left active, so a popup that must
// start hidden is hidden by its builder.
PopupFrame MakePopupFrame(RectTransform& parent, const std::string& name, glm::vec2 size,
                          const std::string& title) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& root = Stretched(parent, name);
    Image& panel = Panel(root, "Content", kCenter, glm::vec2(0, 0), size, st.Panel, 56, true);
    // Replaces the plain shape that Panel has set with one of the same radius that also has an
    // edge colour.
    panel.SetShape(UiShape::RoundedRect(56, 6, st.PanelEdge));
    RectTransform& content = RT(panel);
    if (!title.empty()) {
        // Anchored at the panel's top with no offset, the ribbon is centred on the edge: 65 of its
        // 130 stand above the panel and 65 cover it, so content near the top has to start lower.
        // An empty title leaves the ribbon out.
        Image& ribbon = Panel(content, "Ribbon", kTop, glm::vec2(0, 0), glm::vec2(size.x * 0.72f, 130),
                              st.PanelHeader, 40, true);
        ribbon.SetShape(UiShape::RoundedRect(40, 5, Color(1, 1, 1, 0.35f)));
        Text& t = Label(RT(ribbon), "Title", title, kCenter, glm::vec2(0, 4), glm::vec2(size.x * 0.7f, 120),
                        Headline(66));
        (void)t;
    }
    return {&root.gameObject(), &content};
}

namespace {

// ---------------------------------------------------------------- templates

// Coins that fly to the counter, keys that fly to their slot, popping texts.
struct Templates {
    // These are the owners; UIRefs and the controller receive raw pointers from get(), so the
    // templates have to outlive both.
    std::unique_ptr<Template> coin, key, poppingText, infoPopup, ratingPopup;
};

// The message box: a title, an optional picture, the message and one or two answers. The rating
// question's box shows a row of stars over its message instead of a title.
void BuildInfoPopup(GameObject& root, bool rating) {
    // Fills a template's root with the box and hands its parts to a PopUpInfoVariant. Title,
    // description and answers are built with empty texts, to be set for each message through that
    // component's fields.
    const UiStyle& st = UiStyle::Get();
    RectTransform& rt = RectTransform::Of(root);
    rt.Stretch();
    Image& panel = Panel(rt, "Content", kCenter, glm::vec2(0.0f), glm::vec2(880, 620), st.Panel, 56, true);
    panel.SetShape(UiShape::RoundedRect(56, 6, st.PanelEdge));
    RectTransform& c = RT(panel);
    // The title is made for the rating box as well, where it stays empty, so TitleText points to a
    // label in both variants.
    Text& title = Label(c, "Title", "", kTop, glm::vec2(0, -80), glm::vec2(780, 90), Body(64, st.TextDark));
    if (rating) {
        // The five stars stand at x -240, -120, 0, 120 and 240; at 110 wide they leave gaps of 10
        // and stay centred on the panel.
        for (int i = 0; i < 5; ++i)
            IconImage(c, "Star" + std::to_string(i), Icon::Star, kTop,
                      glm::vec2(-240.0f + 120.0f * float(i), -110.0f), 110)
                .color = st.Gold;
    }
    Image& picture = IconImage(c, "Image", Icon::Star, kTop, glm::vec2(0, -170), 120);
    Text& desc = Label(c, "Description", "", kCenter, glm::vec2(0, rating ? 10.0f : 40.0f),
                       glm::vec2(760, 260), Body(52, st.TextDark));
    // Accept is on the right and decline on the left: centres at 180 and -180 with a width of 320
    // leave 40 between them.
    CustomButton& accept =
        Button(c, "Accept", kBottom, glm::vec2(180, 120), glm::vec2(320, 140), Style(st.Play, st.PlayShade));
    Text& acceptText = ButtonLabel(RectTransform::Of(accept.gameObject()), "", 56, Icon::Tick, false);
    CustomButton& decline = Button(c, "Decline", kBottom, glm::vec2(-180, 120), glm::vec2(320, 140),
                                   Style(st.Neutral, st.NeutralShade));
    Text& declineText = ButtonLabel(RectTransform::Of(decline.gameObject()), "", 56, Icon::Cross, false);
    auto* info = root.AddComponent<PopUpInfoVariant>();
    info->TitleText = &title;
    info->Image_ = &picture;
    info->DescriptionText = &desc;
    info->AcceptButton = &accept;
    info->AcceptButtonText = &acceptText;
    info->DeclineButton = &decline;
    info->DeclineButtonText = &declineText;
    info->BG = &panel.gameObject();
    // The star given to the picture is a filler, so it starts hidden and a message without a
    // picture does not show it.
    picture.gameObject().SetActive(false);
}

// The recipes are made on first use and kept for the whole run in a static, so the raw pointers
// handed out stay valid when the interface is built again.
Templates& Recipes() {
    static Templates t = [] {
        Templates r;
        r.coin = std::make_unique<Template>("FlyingCoin", [](GameObject& root) {
            RectTransform& rt = RectTransform::Of(root);
            rt.Place(kCenter, kCenter, glm::vec2(0.0f), glm::vec2(84.0f));
            Image* img = root.AddComponent<Image>();
            img->SetIcon(Icon::Coin);
            // Coins in flight cross buttons and the drawing area, so they must not catch touches.
            img->raycastTarget = false;
        });
        r.key = std::make_unique<Template>("FlyingKey", [](GameObject& root) {
            RectTransform& rt = RectTransform::Of(root);
            rt.Place(kCenter, kCenter, glm::vec2(0.0f), glm::vec2(96.0f));
            Image* img = root.AddComponent<Image>();
            img->SetIcon(Icon::Key);
            img->raycastTarget = false;
        });
        r.poppingText = std::make_unique<Template>("PoppingText", [](GameObject& root) {
            RectTransform& rt = RectTransform::Of(root);
            rt.Place(kCenter, kCenter, glm::vec2(0.0f), glm::vec2(600.0f, 120.0f));
            // The headline's own shadow and outline are switched off before Label reads the style,
            // which leaves the Shadow added below as the single effect on the text. That one is
            // fully transparent until a colour is set.
            LabelStyle s = Headline(72);
            s.shadow = 0.0f;
            s.outline = 0.0f;
            Text& t = Label(rt, "Text", "", kCenter, glm::vec2(0.0f), glm::vec2(600.0f, 120.0f), s);
            auto* bevel = t.gameObject().AddComponent<Shadow>();
            bevel->SetEffectDistance(glm::vec2(0.0f, -6.0f));
            bevel->SetEffectColor(Color::Clear());
        });
        r.infoPopup =
            std::make_unique<Template>("InfoPopup", [](GameObject& root) { BuildInfoPopup(root, false); });
        r.ratingPopup =
            std::make_unique<Template>("RatingPopup", [](GameObject& root) { BuildInfoPopup(root, true); });
        return r;
    }();
    return t;
}

// ---------------------------------------------------------------- screens

void BuildGameScreen(RectTransform& root, UIRefs& r) {
    const UiStyle& st = UiStyle::Get();
    // The parts are placed from the screen's top in canvas units, so moving one means checking its
    // neighbours in the column. Pointers that the controller needs later go into r; the rest is
    // reachable only through the hierarchy.
    RectTransform& screen = Stretched(root, "GameScreen");
    r.GameScreen = &screen.gameObject();

    // Header: restart on the left, the level in the middle, the bonus coin counter on the right.
    RectTransform& header = Node(screen, "Header", kTop, glm::vec2(0, -110), glm::vec2(1080, 220));
    r.Header = &header.gameObject();
    Image& level = Panel(header, "Level", kCenter, glm::vec2(0, 0), glm::vec2(330, 110), st.Pill, 55);
    Label(RT(level), "Caption", UiText::Get("Level"), kLeft, glm::vec2(95, 2), glm::vec2(150, 100),
          Headline(44));
    r.LevelText = &Label(RT(level), "LevelText", "1", kRight, glm::vec2(-95, 2), glm::vec2(160, 100),
                         Headline(64, st.Gold));
    r.LevelText->SetFont(Bold());
    // CounterPill returns the number, and this out-pointer receives the pill around it: the text
    // is for counting, the pill for showing and hiding the counter.
    RectTransform* bonusRoot = nullptr;
    r.BonusCoinText = &CounterPill(header, "CoinCounter", Icon::Coin, kRight, glm::vec2(-190, 0),
                                   glm::vec2(280, 96), &bonusRoot);
    r.CoinCounter = &bonusRoot->gameObject();

    // Boost gauge under the header.
    RectTransform& boost = Node(screen, "BoostBar", kTop, glm::vec2(0, -232), glm::vec2(560, 70));
    r.BoostBarRoot = &boost.gameObject();
    // The track is shifted right by 30 in the 560 wide bar and spans 70 to 550. The disc with the
    // bolt spans -8 to 88 and is built later, so it covers the track's left end.
    Image& track = Panel(boost, "Track", kCenter, glm::vec2(30, 0), glm::vec2(480, 44), st.Pill, 22);
    Image& fill =
        Panel(RT(track), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(468, 32), Color(0.38f, 0.88f, 1.0f), 16);
    // The gauge grows by the share of the image that is drawn, not by its width. At 468 x 32
    // inside a track of 480 x 44 it leaves a border of 6 on all sides, and it starts empty.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.0f);
    fill.gameObject().AddComponent<UiGradient>()->Set(Color(0.25f, 0.62f, 1.0f), Color(0.55f, 0.95f, 1.0f),
                                                      UiGradient::Direction::Horizontal);
    r.BoostBarFill = &fill;
    Image& boltDisc = Panel(boost, "BoltDisc", kLeft, glm::vec2(40, 0), glm::vec2(96, 96),
                            Color(0.12f, 0.2f, 0.45f, 0.9f), 48);
    r.BoostBoltPicto =
        &SpriteImage(RT(boltDisc), "Bolt", UiArt::Get(UiPicture::Bolt), kCenter, glm::vec2(0.0f), 78);
    r.BoostActiveSprite = UiArt::Get(UiPicture::Bolt);

    // Power-up timers on the right side.
    auto timer = [&](const std::string& name, Icon icon, glm::vec2 pos, Color ring, Image** fillOut) {
        // Builds one timer: a dark disc with an icon and, around it, a ring whose fill amount
        // shows the time. The disc is returned so that the timer can be shown and hidden as a
        // whole, and the ring goes out through fillOut for the updates.
        Image& disc =
            Panel(screen, name, kTopRight, pos, glm::vec2(150, 150), Color(0.05f, 0.1f, 0.28f, 0.55f), 75);
        Image& arc = Panel(RT(disc), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(150, 150), ring, 75);
        // Replaces the rounded shape from Panel, which would otherwise fill the whole disc with
        // the ring's colour.
        arc.SetShape(UiShape::Ring(14));
        arc.SetType(Image::Type::Filled);
        arc.SetFillMethod(Image::FillMethod::Radial360);
        arc.SetFillOrigin(2);
        arc.SetFillClockwise(false);
        arc.SetFillAmount(1.0f);
        IconImage(RT(disc), "Icon", icon, kCenter, glm::vec2(0.0f), 96);
        *fillOut = &arc;
        return &disc.gameObject();
    };
    // The centres are 170 apart and the discs 150 high, which leaves 20 between them; another
    // timer in this column would go at y -720.
    r.snowItem =
        timer("SnowItem", Icon::Snowflake, glm::vec2(-110, -380), Color(0.55f, 0.9f, 1.0f), &r.snowFill);
    r.magnetItem =
        timer("MagnetItem", Icon::Magnet, glm::vec2(-110, -550), Color(1.0f, 0.45f, 0.4f), &r.magnetFill);

    // Warnings and prompts.
    Image& ice = Panel(screen, "NoMoreIceText", kCenter, glm::vec2(0, 420), glm::vec2(620, 120),
                       Color(0.95f, 0.3f, 0.32f, 0.92f), 60, true);
    // The icon is anchored at the left end, so the text beside it is moved 45 to the right of the
    // pill's centre.
    IconImage(RT(ice), "Icon", Icon::IceCube, kLeft, glm::vec2(70, 4), 110);
    Label(RT(ice), "Text", UiText::Get("NoMoreIce"), kCenter, glm::vec2(45, 2), glm::vec2(480, 110),
          Headline(56));
    r.NoMoreIceText = &ice.gameObject();

    // The header's column from the top: level 55-165, boost 184-280, keys 260-370, minimap
    // 388-475. The final prompt takes the boost's place (hidden past the end line), the
    // tutorial's words come under the minimap.
    Text& finalText = Label(screen, "FinalTxtImg", UiText::Get("DrawFinalRamp"), kTop, glm::vec2(0, -280),
                            glm::vec2(1000, 140), Headline(84, st.Gold));
    r.FinalTxtImg = &finalText.gameObject();

    // Centred 565 below the top and 120 high, the pill starts at 505, which is 30 under the
    // minimap's lower edge.
    Image& tutoPill = Panel(screen, "TutoText", kTop, glm::vec2(0, -565), glm::vec2(640, 120), st.Pill, 60);
    r.TutoText = &Label(RT(tutoPill), "Text", UiText::Get("DrawARamp"), kCenter, glm::vec2(0, 2),
                        glm::vec2(600, 110), Headline(60));
    r.TutoTextRoot = &tutoPill.gameObject();
    Image& hand = IconImage(screen, "TutoHand", Icon::Hand, kCenter, glm::vec2(0.0f), 200);
    // Positions given to the hand from here on refer to a point 80 from the left and 20 below the
    // top of the 200 wide icon, so that point, not the icon's middle, lands on the spot being
    // shown.
    RectTransform::Of(hand.gameObject()).SetPivot(glm::vec2(0.4f, 0.9f));
    hand.raycastTarget = false;  // the hand shows where to draw; the finger goes right there
    r.TutoHand = &hand.gameObject();
}

// The reaction to the final jump comes as the game screen gives way to the end screen, so it
// lives beside the screens, over both.
void BuildReactionFace(RectTransform& root, UIRefs& r) {
    Image& wow =
        SpriteImage(root, "WowFace", UiArt::Get(UiPicture::WowStars), kCenter, glm::vec2(0, 380), 300);
    wow.raycastTarget = false;  // a passing reaction, never in the way of the next stroke
    r.WowFace = &wow;
    r.WowFaces = UiArt::WowFaces();
    r.MitigateFaces = UiArt::MitigateFaces();
    // The face starts hidden and has both sets of pictures ready in r, so a reaction picks a
    // sprite and switches the object on.
    wow.gameObject().SetActive(false);
}

void BuildEndScreen(RectTransform& root, UIRefs& r) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& screen = Stretched(root, "EndScreen");
    r.EndScreen = &screen.gameObject();
    // Built at alpha 0.5, the value the background's tween ends on, so the screen looks right even
    // before a tween has run.
    Image& bg = Fill(screen, "BG", st.EndBackground.WithAlpha(0.5f));
    RT(bg).Stretch(kScreenBleed);  // also under the notch band a tall phone leaves above the interface
    // The backdrop reaches past the interface on all sides, so it must not catch the touches meant
    // for what lies below.
    bg.raycastTarget = false;
    r.BG = &bg;

    Text& result = Label(screen, "ResultTitle", UiText::Get("LevelComplete"), kTop, glm::vec2(0, -590),
                         glm::vec2(1000, 160), Headline(110, st.Gold));
    r.ResultTitle = &result;

    // High score and top-percent badges.
    Image& high = Panel(screen, "HighScore", kTop, glm::vec2(0, -735), glm::vec2(560, 96), st.Pill, 48);
    high.raycastTarget = false;
    IconImage(RT(high), "Star", Icon::Star, kLeft, glm::vec2(50, 4), 110);
    r.HighScoreText =
        &Label(RT(high), "Text", "", kCenter, glm::vec2(30, 2), glm::vec2(460, 96), Headline(50));
    r.HighScoreRoot = &high.gameObject();
    Image& top = Panel(screen, "ScorePanel", kTop, glm::vec2(0, -850), glm::vec2(300, 88),
                       Color(1.0f, 0.45f, 0.25f, 0.95f), 44, true);
    top.raycastTarget = false;
    r.ScorePanelText =
        &Label(RT(top), "Text", "", kCenter, glm::vec2(0, 2), glm::vec2(320, 92), Headline(54));
    // The label is still empty here, so the font is chosen from a sample: the localized pattern
    // with a 0 in it. If that language's words need glyphs the bold face lacks, the label keeps
    // its own font.
    UseBoldFace(*r.ScorePanelText, UiText::Format("TopPercentX", "0"));
    r.ScorePanelRoot = &top.gameObject();

    // The coin reward: rays turning behind a big coin and the amount.
    RectTransform& reward = Node(screen, "CoinReward", kCenter, glm::vec2(0, -130), glm::vec2(700, 520));
    r.CoinRewardRoot = &reward.gameObject();
    // Rays and coin share the centre (0, 60), and the rays are built first so that they turn
    // behind the coin.
    Image& rays = SpriteImage(reward, "Rays", UiArt::Get(UiPicture::Rays), kCenter, glm::vec2(0, 60), 560);
    rays.color = Color(1.0f, 1.0f, 1.0f, 0.55f);
    rays.gameObject().AddComponent<SpriteSpinner>()->RotSpeed = 20.0f;
    Image& coin = IconImage(reward, "Coin", Icon::Coin, kCenter, glm::vec2(0, 60), 230);
    r.CoinRoot = &RT(coin);
    // The amount hangs under the coin: the coin's lower edge is at 60 - 115 = -55, and the text
    // box reaches from -75 down to -225.
    r.CoinRewardText = &Label(reward, "Amount", "+0", kCenter, glm::vec2(0, -150), glm::vec2(700, 150),
                              Headline(110, st.Gold));
    r.CoinRewardText->SetFont(Bold());

    // Gift bar (its step is counted without showing it in this flow).
    Image& gift = Panel(screen, "Gift", kCenter, glm::vec2(0, -220), glm::vec2(600, 60), st.Pill, 30);
    gift.raycastTarget = false;
    // As with the boost gauge, the fill is 12 smaller than its track in both directions, which
    // shows as a border of 6.
    Image& giftFill =
        Panel(RT(gift), "Fill", kCenter, glm::vec2(0.0f), glm::vec2(588, 48), Color(0.62f, 0.36f, 0.95f), 24);
    giftFill.SetType(Image::Type::Filled);
    giftFill.SetFillMethod(Image::FillMethod::Horizontal);
    r.GiftImage = &giftFill;
    r.GiftBG = &gift;
    r.GiftText = &Label(RT(gift), "Text", "0%", kCenter, glm::vec2(0, 2), glm::vec2(300, 60), Headline(40));
    r.GiftRoot = &gift.gameObject();

    // The collect button and its looks.
    CollectButton* collect = &Button<CollectButton>(screen, "CollectButton", kBottom, glm::vec2(0, 520),
                                                    glm::vec2(640, 190), Style(st.Play, st.PlayShade, 64));
    GameObject& collectObject = collect->gameObject();
    collect->ActiveBevelColor = st.PlayShade;
    // The three looks use one face, so the button needs the colour and shade of each to repaint
    // itself when its type changes.
    collect->ClassicColor = st.Play;
    collect->AdColor = st.Video;
    collect->ChestColor = st.Chest;
    collect->ClassicShade = st.PlayShade;
    collect->AdShade = st.VideoShade;
    collect->ChestShade = st.ChestShade;
    collect->RefreshColors = false;
    RectTransform& crt = RectTransform::Of(collectObject);
    // Makes one look as a group stretched over the button, with its own text and icon. The groups
    // lie on top of each other, so one should be active at a time. They carry no CustomButton, so
    // ButtonLabel does not take any of their texts as the button's LabelText.
    auto look = [&](const std::string& name, const std::string& text, Icon icon) {
        RectTransform& group = Stretched(crt, name);
        ButtonLabel(group, text, 72, icon, true, "Label");
        return &group.gameObject();
    };
    collect->ClassicRoot = look("Classic", UiText::Get("Collect"), Icon::Coin);
    collect->ChestRoomRoot = look("ChestRoom", UiText::Get("ChestRoom"), Icon::Chest);
    collect->AdRoot = look("Ad", UiText::Get("CollectX5"), Icon::VideoCamera);
    // Finds the text by its child name, the "Label" that look passes to ButtonLabel. Renaming it
    // there makes Find come back empty, and this line uses the result without a check.
    collect->AdText =
        RectTransform::Of(*collect->AdRoot).transform().Find("Label")->gameObject().GetComponent<Text>();
    // The refusal under the video look.
    RectTransform& noThanks = Node(crt, "NoThanks", kBottom, glm::vec2(0, -60), glm::vec2(460, 90));
    Image& noThanksHit = *noThanks.gameObject().AddComponent<Image>();
    // The invisible image gives the refusal a touch area larger than its words, since labels do
    // not catch touches.
    noThanksHit.color = Color::Clear();
    Text& noThanksText = Label(noThanks, "Text", UiText::Get("NoThanks"), kCenter, glm::vec2(0.0f),
                               glm::vec2(460, 90), Body(46, Color(1, 1, 1, 0.85f)));
    (void)noThanksText;
    auto* noThanksButton = noThanks.gameObject().AddComponent<CustomButton>();
    noThanksButton->RefreshColors = false;
    collect->NoThanksRoot = &noThanks.gameObject();
    r.NoThanksForRVMultiplyObject = noThanksButton;
    r.Collect = collect;

    // The revive widget: a video button inside a countdown ring.
    RectTransform& revive = Node(screen, "ReviveWidget", kCenter, glm::vec2(0, 60), glm::vec2(420, 420));
    r.ReviveWidget = &revive.gameObject();
    // A faint full ring lies under the coloured one of the same size, so the part of the countdown
    // that has run out stays visible as a track.
    Image& back =
        Panel(revive, "Ring", kCenter, glm::vec2(0.0f), glm::vec2(420, 420), Color(1, 1, 1, 0.18f), 210);
    back.SetShape(UiShape::Ring(26));
    back.raycastTarget = false;
    Image& ring = Panel(revive, "Fill", kCenter, glm::vec2(0.0f), glm::vec2(420, 420), st.Video, 210);
    ring.SetShape(UiShape::Ring(26));
    ring.SetType(Image::Type::Filled);
    ring.SetFillMethod(Image::FillMethod::Radial360);
    ring.SetFillOrigin(2);
    ring.SetFillClockwise(true);
    // The rings surround the button and share its centre, so they leave touches to it. The button
    // is 300 wide inside 420, which keeps 60 free on each side for them.
    ring.raycastTarget = false;
    r.ReviveFillCircle = &ring;
    CustomButton& reviveButton = Button(revive, "ReviveButton", kCenter, glm::vec2(0, 6), glm::vec2(300, 300),
                                        Style(st.Video, st.VideoShade, 150));
    IconImage(RectTransform::Of(reviveButton.gameObject()), "Icon", Icon::VideoCamera, kCenter,
              glm::vec2(0, 40), 150);
    Label(RectTransform::Of(reviveButton.gameObject()), "Label", UiText::Get("Revive"), kCenter,
          glm::vec2(0, -70), glm::vec2(260, 90), Headline(64));
    r.ReviveButton = &reviveButton;

    RectTransform& refuse = Node(screen, "NoThanksObject", kCenter, glm::vec2(0, -300), glm::vec2(520, 100));
    Image& refuseHit = *refuse.gameObject().AddComponent<Image>();
    refuseHit.color = Color::Clear();
    Text& refuseText = Label(refuse, "Text", UiText::Get("NoThanks"), kCenter, glm::vec2(0.0f),
                             glm::vec2(520, 100), Body(52, Color::White()));
    auto* refuseButton = refuse.gameObject().AddComponent<CustomButton>();
    refuseButton->RefreshColors = false;
    // Set by hand, because Label, unlike ButtonLabel, does not register its text with the button.
    refuseButton->LabelText = &refuseText;
    r.NoThanksObject = refuseButton;

    // Tap to continue (the whole screen), more games and the found egg.
    Image& cont = Fill(screen, "TapToPlay", Color::Clear());
    r.TapToPlay = cont.gameObject().AddComponent<CustomButton>();
    r.TapToPlay->RefreshColors = false;
    Image& contPill = Panel(RectTransform::Of(cont.gameObject()), "Pill", kBottom, glm::vec2(0, 620),
                            glm::vec2(560, 130), Color(0.05f, 0.1f, 0.28f, 0.6f), 65);
    // The pill is only a hint; a tap on it has to reach the full-screen area beneath.
    contPill.raycastTarget = false;
    Label(RT(contPill), "Text", UiText::Get("TapToContinue"), kCenter, glm::vec2(0, 3), glm::vec2(540, 120),
          Headline(64));
    // The pill swells to 1.08 in 0.6 seconds and shrinks back in the same time, without end. The
    // link ties this to the pill, so the loop rests while the end screen is hidden instead of
    // needing to be stopped and restarted.
    Tweens::Scale(contPill.transform(), 1.08f, 0.6f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink(contPill.gameObject(), LinkBehaviour::PauseWhileInactive);

    CustomButton& more = Button(screen, "MoreGameBtn", kBottomLeft, glm::vec2(150, 560), glm::vec2(220, 110),
                                Style(st.Neutral, st.NeutralShade, 40));
    ButtonLabel(RectTransform::Of(more.gameObject()), UiText::Get("MoreGames"), 40, Icon::Play, false);
    r.MoreGameBtn = &more;
    CustomButton& egg = Button(screen, "openEgg", kCenter, glm::vec2(0, 0), glm::vec2(520, 170),
                               Style(st.Chest, st.ChestShade, 60));
    ButtonLabel(RectTransform::Of(egg.gameObject()), UiText::Get("OpenEgg"), 64, Icon::Chest, true);
    r.openEgg = &egg;

    // An empty rectangle that reserves a place; nothing is drawn on it here.
    RectTransform& native = Node(screen, "NativeAd", kBottom, glm::vec2(0, 150), glm::vec2(480, 269));
    r.NativeAdRect = &native;
}

void BuildPopups(RectTransform& popupRoot, UIRefs& r) {
    const UiStyle& st = UiStyle::Get();
    // Pause: shown when the app comes back during a level.
    PopupFrame pause = MakePopupFrame(popupRoot, "PausePopUp", glm::vec2(820, 620), UiText::Get("Paused"));
    // The PopUp component goes on the root, the same object that is stored in r, so whoever opens
    // the popup through r can find it there.
    pause.root->AddComponent<PopUp>();
    Label(*pause.content, "Text", UiText::Get("TakeABreak"), kCenter, glm::vec2(0, 60), glm::vec2(720, 120),
          Body(56, st.TextDark));
    CustomButton& resume = Button(*pause.content, "ResumeButton", kBottom, glm::vec2(0, 150),
                                  glm::vec2(520, 170), Style(st.Play, st.PlayShade, 60));
    ButtonLabel(RectTransform::Of(resume.gameObject()), UiText::Get("Resume"), 68, Icon::Play, true);
    r.PausePopUp = pause.root;
    r.ResumeButton = &resume;

    // The super-power offer before a level.
    PopupFrame sp =
        MakePopupFrame(popupRoot, "SuperPowerPopup", glm::vec2(860, 900), UiText::Get("SuperPower"));
    sp.root->AddComponent<PopUp>();
    // The rays come before the bolt and share its centre, so they turn behind it.
    Image& glow =
        SpriteImage(*sp.content, "Rays", UiArt::Get(UiPicture::Rays), kCenter, glm::vec2(0, 130), 420);
    glow.color = Color(1.0f, 0.75f, 0.3f, 0.9f);
    glow.gameObject().AddComponent<SpriteSpinner>()->RotSpeed = 25.0f;
    SpriteImage(*sp.content, "Bolt", UiArt::Get(UiPicture::Bolt), kCenter, glm::vec2(0, 130), 250);
    Label(*sp.content, "Text", UiText::Get("SuperPowerDesc"), kCenter, glm::vec2(0, -130),
          glm::vec2(740, 140), Body(50, st.TextDark));
    CustomButton& video = Button(*sp.content, "SpVideoBtn", kBottom, glm::vec2(0, 140), glm::vec2(580, 170),
                                 Style(st.Video, st.VideoShade, 60));
    ButtonLabel(RectTransform::Of(video.gameObject()), UiText::Get("GetItFree"), 66, Icon::VideoCamera, true);
    // The cross is centred 20 inside the panel's top right corner and is 110 wide, so it stands
    // out 35 beyond both edges, clear of the title ribbon.
    CustomButton& close = Button(*sp.content, "SpCloseBtn", kTopRight, glm::vec2(-20, -20),
                                 glm::vec2(110, 110), Style(st.Danger, Color(0.7f, 0.15f, 0.18f), 55));
    IconImage(RectTransform::Of(close.gameObject()), "Icon", Icon::Cross, kCenter, glm::vec2(0, 4), 70);
    r.SuperPowerPopup = sp.root;
    r.SpVideoBtn = &video;
    r.SpCloseBtn = &close;
    sp.root->SetActive(false);
}

}  // namespace

UIController& BuildUserInterface(Scene& scene) {
    // Has to come before the first builder, which reads the colours from UiStyle::Get(). A failed
    // load is only logged, since the defaults are still in place.
    std::string error;
    if (!UiStyle::Load(error)) Log::Warning("{}; the interface keeps its default look", error);

    scene.CreateGameObject("UserInterface")->AddComponent<UiHost>();

    RectTransform& canvas = RectTransform::Create(scene, "Canvas");
    canvas.gameObject().AddComponent<Canvas>();
    auto* scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    // With the match at 0 the width decides the scale: the canvas is 1080 units wide on any device
    // and its height follows the shape of the screen, 2400 units at 1080 x 2400 and 1440 on a 3:4
    // tablet. Horizontal positions can therefore be fixed, while vertical ones hang from an anchor
    // at the top, centre or bottom.
    scaler->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    scaler->matchWidthOrHeight = 0.0f;

    RectTransform& root = Stretched(canvas, "IdleUI");
    const UiStyle& st = UiStyle::Get();
    UIRefs r;
    r.UIRectTransform = &root;

    // Created before the screens so that its effects appear behind them; its counterpart FXFront
    // follows after the popups.
    RectTransform& fxBack = Stretched(root, "FXBack");
    RectTransform& chest = Stretched(root, "ChestRoom");
    r.ChestRoomRoot = &chest.gameObject();
    BuildStartScreen(root, r);
    BuildGameScreen(root, r);
    BuildEndScreen(root, r);
    // Follows the three screens so that the face is drawn over whichever one is showing.
    BuildReactionFace(root, r);

    // Counters shared by the screens.
    RectTransform* currencyRoot = nullptr;
    r.CurrencyText = &CounterPill(root, "Currency", Icon::Coin, kTopRight, glm::vec2(-190, -110),
                                  glm::vec2(300, 100), &currencyRoot);
    r.CurrencyRoot = &currencyRoot->gameObject();
    // The key bar moves only vertically (-90 in a level, -195 elsewhere) below this line.
    RectTransform& keyArea = Node(root, "KeyArea", kTop, glm::vec2(0, -170), glm::vec2(330, 0));
    RectTransform& keys = Node(keyArea, "KeyRoot", kTop, glm::vec2(0, -90), glm::vec2(330, 110));
    // With the pivot on the upper edge, the position gives the bar's top. At -90 that is 170 + 90
    // = 260 below the screen's top, and with a height of 110 the bar ends at 370, the room the
    // game screen leaves for it; at -195 it spans 365 to 475.
    keys.SetPivot(glm::vec2(0.5f, 1.0f));
    Panel(keys, "Pill", kCenter, glm::vec2(0.0f), glm::vec2(330, 110), st.Pill, 55);
    for (int i = 0; i < 3; ++i) {
        // The three keys stand at x -100, 0 and 100, in the order of their slots in KeyImages.
        Image& key = IconImage(keys, "Key" + std::to_string(i), Icon::Key, kCenter,
                               glm::vec2(-100.0f + 100.0f * float(i), 0.0f), 96);
        r.KeyImages[size_t(i)] = &key;
    }
    r.KeyRoot = &keys.gameObject();
    r.KeyTemplate = Recipes().key.get();
    r.CoinTemplate = Recipes().coin.get();

    // The restart control and the settings gear.
    CustomButton& pause = Button(root, "PauseButton", kTopLeft, glm::vec2(105, -110), glm::vec2(120, 120),
                                 Style(st.Neutral, st.NeutralShade, 60));
    SpriteImage(RectTransform::Of(pause.gameObject()), "Icon", UiArt::Get(UiPicture::Restart), kCenter,
                glm::vec2(0, 4), 84);
    r.PauseButton = &pause;
    // Takes exactly the place of the restart button, so the two are meant to be shown in turn;
    // with both active this one would cover the other.
    CustomButton& settings = Button(root, "SettingsButton", kTopLeft, glm::vec2(105, -110),
                                    glm::vec2(120, 120), Style(st.Neutral, st.NeutralShade, 60));
    IconImage(RectTransform::Of(settings.gameObject()), "Icon", Icon::Gear, kCenter, glm::vec2(0, 4), 88);
    r.SettingsButton = &settings;

    Text& reviveText = Label(root, "ReviveText", UiText::Get("ReviveQuestion"), kCenter, glm::vec2(0, 380),
                             glm::vec2(900, 260), Headline(90, Color::White()));
    r.ReviveText = &reviveText;
    reviveText.gameObject().SetActive(false);

    // Popups are built after the screens and shared counters so that they lie over them; the
    // popping texts and front effects follow and lie over the popups.
    RectTransform& popupRoot = Stretched(root, "PopUpRoot");
    BuildPopups(popupRoot, r);
    BonusLevelPopup& bonusPopup = BuildRewardPopups(popupRoot);
    r.SettingsPopup = &BuildSettingsPopup(popupRoot);
    RectTransform& popping = Stretched(root, "PoppingTexts");
    RectTransform& fxFront = Stretched(root, "FXFront");

    Image& riddle =
        Panel(root, "Riddle", kCenter, glm::vec2(0.0f), glm::vec2(90, 90), Color(1, 1, 1, 0.9f), 45);
    riddle.SetShape(UiShape::Ring(7));
    // The ring is drawn where the player touches, so it would otherwise get in the way of the very
    // touch it marks.
    riddle.raycastTarget = false;
    r.RiddleImage = &riddle;

    // The dark background: a dimming image and a waiting spinner, at home under the interface.
    RectTransform& dark = Stretched(root, "DarkBG");
    Image& dim = Fill(dark, "Visual", st.DarkBackground);
    RT(dim).Stretch(kScreenBleed);
    RectTransform& async = Node(dark, "Async", kCenter, glm::vec2(0.0f), glm::vec2(140));
    Image& spin = *async.gameObject().AddComponent<Image>();
    spin.SetShape(UiShape::Ring(14));
    spin.SetType(Image::Type::Filled);
    spin.SetFillMethod(Image::FillMethod::Radial360);
    // A quarter of the ring is left open; a closed ring would look still while it turns.
    spin.SetFillAmount(0.75f);
    spin.raycastTarget = false;
    async.gameObject().AddComponent<Spinner>();
    auto* darkBG = dark.gameObject().AddComponent<DarkBG>();
    darkBG->DarkBGVisual = &dim.gameObject();
    darkBG->AsyncRoot = &async.gameObject();
    darkBG->HomeParent = &root.transform();
    // Refresh works on the fields assigned just above, so it comes after them.
    darkBG->Refresh();

    // Must come before the refs are moved into the controller, since it reads them from r. The
    // start screen is not in the list and stays as its builder left it.
    for (GameObject* o : {r.GameScreen, r.EndScreen, r.ChestRoomRoot}) o->SetActive(false);
    // From here on r is moved from and must not be read; the pointers are reached through the
    // controller's refs().
    UIController* controller = root.gameObject().AddComponent<UIController>(std::move(r));
    WireScreenServices(controller->services);
    controller->PopUpRoot = &popupRoot.transform();
    // The controller borrows these templates; Recipes keeps ownership.
    controller->InfoPopupTemplate = Recipes().infoPopup.get();
    controller->CustomRatingPopUp = Recipes().ratingPopup.get();
    controller->ParentPoppingTexts = &popping;
    controller->PoppingTextTemplate = Recipes().poppingText.get();
    controller->FXBack = &fxBack.transform();
    controller->FXFront = &fxFront.transform();
    // The hooks may be called as soon as they are set, so they are installed after the services,
    // templates and effect layers have been assigned.
    InstallUiHooks(*controller, *darkBG);
    WireBonusPopupToScreens(bonusPopup, controller->bonusHooks);
    // Follows the building of the popups because it looks up the offline-earning popup once and
    // skips it when there is none.
    AddScreenBackTargets(*controller, bonusPopup, *darkBG);

    // The overlay is given the scene rather than the root, so it is not part of the tree the
    // controller sits on.
    BuildAdOverlay(scene);
    return *controller;
}

}  // namespace vorlin
