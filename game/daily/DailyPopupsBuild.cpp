// The look of the daily-missions and daily-rewards popups, built hidden under the popup root.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyMissions.h"
#include "game/daily/DailyPopups.h"
#include "game/daily/DailyRewardPopup.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UiArt.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"
#include "game/ui/Widgets.h"

namespace vorlin {

using namespace uikit;

namespace {

// Also a reward tile's face while its day is neither claimable nor claimed.
const Color kRowColor{0.90f, 0.95f, 1.0f};
// Shared by the claimed panels of both popups. A mission row uses it at 0.55 alpha so that the row
// still shows through, the gift panel and the reward tiles use it opaque.
const Color kClaimedColor{0.78f, 0.82f, 0.90f};
const Color kClaimableColor{1.0f, 0.86f, 0.38f};
const Color kTrackColor{0.78f, 0.85f, 0.95f};
const Color kBarColor{0.36f, 0.80f, 0.22f};

// A horizontal bar: its root, the fill image and the "p/o" text on it.
struct Bar {
    // The track's object, so switching it off hides the fill and the text with it, both being its
    // children.
    GameObject* root;
    Image* fill;
    Text* text;
};
Bar ProgressBar(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                glm::vec2 size) {
    // A corner radius of half the height gives round ends. The fill is inset by 5 on every side
    // and rounded to match: a 400 by 64 bar gets a 390 by 54 fill with radius 27, and a text of
    // size int(39.68) = 39.
    Image& track = Panel(parent, name, anchor, pos, size, kTrackColor, size.y * 0.5f);
    Image& fill = Panel(RT(track), "Fill", kCenter, glm::vec2(0.0f), size - glm::vec2(10.0f), kBarColor,
                        (size.y - 10.0f) * 0.5f);
    // As a horizontally filled image the bar grows by its fill amount, 0 to 1, and not by
    // resizing, so its rect stays as built here.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.0f);
    Text& text =
        Label(RT(track), "Text", "0/0", kCenter, glm::vec2(0, 2), size, Headline(int(size.y * 0.62f)));
    return {&track.gameObject(), &fill, &text};
}

// Only builds the button. The caller must store it in the popup's CrossButton before Wire runs.
CustomButton& CrossButton(RectTransform& content) {
    const UiStyle& st = UiStyle::Get();
    CustomButton& close = Button(content, "CrossButton", kTopRight, glm::vec2(-20, -20), glm::vec2(110, 110),
                                 Style(st.Danger, Color(0.7f, 0.15f, 0.18f), 55));
    IconImage(RectTransform::Of(close.gameObject()), "Icon", Icon::Cross, kCenter, glm::vec2(0, 4), 70);
    return close;
}

// Looks for the frame's title ribbon by name among the content's children. A null result is
// acceptable: the title is optional when the popup pops it in.
GameObject* Ribbon(RectTransform& content) {
    Transform* t = content.transform().Find("Ribbon");
    return t ? &t->gameObject() : nullptr;
}

// The rarity badge: a pill tinted with the rarity's colour and its name.
Image& RarityBadge(RectTransform& parent, glm::vec2 anchor, glm::vec2 pos, Text** text) {
    // Starts white and without words, since the rarity is not known while building. ShowRarity
    // later sets the colour and the name through the returned image and the text handed back in
    // the out parameter.
    Image& box = Panel(parent, "RarityBox", anchor, pos, glm::vec2(240, 64), Color::White(), 32, true);
    LabelStyle s = Headline(40);
    *text = &Label(RT(box), "Text", "", kCenter, glm::vec2(0, 2), glm::vec2(230, 60), s);
    return box;
}

// The id counts from 0, the object's name from 1: id 0 becomes "Mission1". The row is filled with
// placeholders such as "0/0" and "+0", and the tile receives a pointer to each part it has to
// change later.
MissionTile& BuildMissionRow(RectTransform& content, int id, float y) {
    const UiStyle& st = UiStyle::Get();
    Image& row = Panel(content, "Mission" + std::to_string(id + 1), kTop, glm::vec2(0, y),
                       glm::vec2(880, 210), kRowColor, 36);
    RectTransform& r = RT(row);
    auto* tile = row.gameObject().AddComponent<MissionTile>();
    tile->MissionId = id;
    LabelStyle caption = Body(50, st.TextDark);
    caption.align = TextAnchor::MiddleLeft;
    tile->MissionText =
        &Label(r, "MissionText", "", kTopLeft, glm::vec2(290, -55), glm::vec2(520, 80), caption);
    Bar bar = ProgressBar(r, "ProgressionBar", kBottomLeft, glm::vec2(230, 60), glm::vec2(400, 64));
    tile->ProgressionBarRoot = bar.root;
    tile->ProgressionImage = bar.fill;
    tile->ProgressionText = bar.text;
    Image& coin = IconImage(r, "Coin", Icon::Coin, kCenter, glm::vec2(45, 0), 90);
    tile->CoinRoot = &RT(coin);
    LabelStyle amount = Headline(54, st.Gold);
    amount.align = TextAnchor::MiddleLeft;
    tile->CoinAmountText =
        &Label(r, "CoinAmount", "+0", kCenter, glm::vec2(160, 0), glm::vec2(130, 80), amount);

    // The claim button, the skip button and the tick are all placed 110 in from the right edge, so
    // they cover one another. Nothing here chooses between them; the tile holds a pointer to each.
    CustomButton& claim = Button(r, "ClaimButton", kRight, glm::vec2(-110, 0), glm::vec2(190, 120),
                                 Style(st.Play, st.PlayShade, 40));
    ButtonLabel(RectTransform::Of(claim.gameObject()), UiText::Get("Claim"), 50, Icon::Coin, false);
    tile->ClaimButton = &claim;
    auto& skip = Button<AdButton>(r, "SkipButton", kRight, glm::vec2(-110, 0), glm::vec2(190, 120),
                                  Style(st.Video, st.VideoShade, 40));
    skip.Init("", DailyMissionPopup::kSkipPlacement);
    ButtonLabel(RectTransform::Of(skip.gameObject()), UiText::Get("Skip"), 46, Icon::VideoCamera, true);
    tile->SkipButton = &skip;

    // Covers the whole row with the row's own size and corner radius. It is created after the
    // buttons and before the tick, which keeps the tick above the veil.
    Image& claimed = Panel(r, "ClaimedBG", kCenter, glm::vec2(0.0f), glm::vec2(880, 210),
                           kClaimedColor.WithAlpha(0.55f), 36);
    // The veil lies over the buttons, so it must not take the pointer from them.
    claimed.raycastTarget = false;
    tile->ClaimedBG = &claimed.gameObject();
    Image& check = IconImage(r, "CheckPicto", Icon::Tick, kRight, glm::vec2(-110, 0), 130);
    check.color = st.Play;
    tile->CheckPicto = &check.gameObject();
    return *tile;
}

void BuildMissionPopup(RectTransform& popupRoot) {
    const UiStyle& st = UiStyle::Get();
    PopupFrame f =
        MakePopupFrame(popupRoot, "DailyMissionPopup", glm::vec2(960, 1400), UiText::Get("DailyMissions"));
    RectTransform& c = *f.content;
    auto* popup = f.root->AddComponent<DailyMissionPopup>();
    // Root is the content inside the frame, while the component itself sits on the frame's outer
    // object, the one hidden at the end.
    popup->Root = &c.gameObject();
    popup->TitleText = Ribbon(c);

    // The gift: the skin over its background, its rarity, and the bar of claimed missions.
    RectTransform& gift = Node(c, "GiftPanelRoot", kTop, glm::vec2(0, -340), glm::vec2(900, 360));
    popup->GiftPanelRoot = &gift.gameObject();
    // Outline and background share one centre: 310 against 286 leaves a rim of 12 on each side.
    Image& outline =
        Panel(gift, "GiftOutline", kLeft, glm::vec2(175, 10), glm::vec2(310, 310), Color::White(), 44);
    outline.SetShape(UiShape::RoundedRect(44, 10, Color::White()));
    popup->GiftOutline = &outline;
    Image& bg = Panel(gift, "GiftBGPicto", kLeft, glm::vec2(175, 10), glm::vec2(286, 286),
                      Color(0.55f, 0.75f, 1.0f), 36);
    popup->GiftBGPicto = &bg;
    // No sprite yet. The picture is supplied when a skin is shown, and it fills the background's
    // full 286.
    Image& skin = SpriteImage(RT(bg), "GiftPicture", nullptr, kCenter, glm::vec2(0.0f), 286);
    skin.raycastTarget = false;
    popup->GiftPicture = &skin;
    // The background's lower edge is at 10 - 143 = -133, and the 64 high badge centred on -165 has
    // its top edge there too, so the badge hangs right below the picture.
    popup->RarityBox = &RarityBadge(gift, kLeft, glm::vec2(175, -165), &popup->RarityText);
    // Takes the same square as the skin's background, so coins and skin are two faces of one spot.
    // The amount is written once, here, from the constant.
    RectTransform& coins = Node(gift, "CoinLayout", kLeft, glm::vec2(175, 10), glm::vec2(286, 286));
    IconImage(coins, "Coin", Icon::Coin, kCenter, glm::vec2(0, 30), 180);
    Label(coins, "Amount", std::to_string(DailyMissions::kGiftCoins), kCenter, glm::vec2(0, -100),
          glm::vec2(280, 80), Headline(60, st.Gold));
    popup->CoinLayout = &coins.gameObject();
    LabelStyle explain = Body(44, st.TextDark);
    Text& explanation = Label(gift, "ExplanationText", UiText::Get("MissionsGiftDesc"), kRight,
                              glm::vec2(-250, 60), glm::vec2(480, 150), explain);
    popup->ExplanationText = &explanation.gameObject();
    Bar giftBar = ProgressBar(gift, "ProgressionBar", kRight, glm::vec2(-250, -70), glm::vec2(420, 70));
    popup->ProgressionBarRoot = giftBar.root;
    popup->ProgresionImage = giftBar.fill;
    popup->ProgressionText = giftBar.text;
    // The right column holds overlapping states: the explanation with its bar, this button, and
    // the claimed panel at the same centre as the button. The popup gets a pointer to each so that
    // it can switch them separately.
    auto& claimGift = Button<AdButton>(gift, "ClaimGiftButton", kRight, glm::vec2(-250, 0),
                                       glm::vec2(420, 150), Style(st.Video, st.VideoShade, 56));
    // Shares its placement with the skip buttons of the mission rows.
    claimGift.Init("", DailyMissionPopup::kSkipPlacement);
    ButtonLabel(RectTransform::Of(claimGift.gameObject()), UiText::Get("Claim"), 60, Icon::VideoCamera, true);
    popup->ClaimGiftButton = &claimGift;
    Image& claimed =
        Panel(gift, "ClaimedBG", kRight, glm::vec2(-250, 0), glm::vec2(420, 130), kClaimedColor, 40);
    IconImage(RT(claimed), "Tick", Icon::Tick, kLeft, glm::vec2(70, 0), 90);
    Label(RT(claimed), "Text", UiText::Get("Claimed"), kCenter, glm::vec2(40, 2), glm::vec2(300, 110),
          Headline(52));
    popup->ClaimedBG = &claimed.gameObject();

    // Rows are 210 high and 230 apart, which leaves gaps of 20: they sit at -650, -880 and -1110.
    for (int i = 0; i < 3; ++i) popup->Missions[i] = &BuildMissionRow(c, i, -650.0f - 230.0f * float(i));
    popup->NextMissionTimer = &Label(c, "NextMissionTimer", "", kBottom, glm::vec2(0, 75), glm::vec2(880, 80),
                                     Body(46, st.TextDark));
    popup->CrossButton = &CrossButton(c);
    // Comes after the fields and the three rows are filled in, and before the popup is hidden.
    popup->Wire();
    f.root->SetActive(false);
}

// Three tiles, 280 wide and 300 apart, at x = -300, 0 and 300 for ids 0 to 2. The component's Root
// is the tile's own object, so the bump scales everything built below, rays and outline included.
RewardTile& BuildRewardTile(RectTransform& content, int id) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& root = Node(content, "Day" + std::to_string(id + 1), kCenter,
                               glm::vec2(-300.0f + 300.0f * float(id), 120), glm::vec2(280, 460));
    auto* tile = root.gameObject().AddComponent<RewardTile>();
    tile->Id = id;
    tile->Root = &root.gameObject();
    // The tile picks among these three itself: Refresh sets the claimed or unclaimed colour, and a
    // claimable day then overrides it.
    tile->ClaimedColor = kClaimedColor;
    tile->ClaimableColor = kClaimableColor;
    tile->UnClaimedColor = kRowColor;
    // Created first so that it lies behind the outline and the face. At 440 it reaches 80 past the
    // 280 wide face on either side, which is where the rays are seen.
    Image& sun = SpriteImage(root, "Sun", UiArt::Get(UiPicture::Rays), kCenter, glm::vec2(0.0f), 440);
    sun.color = Color(1.0f, 0.85f, 0.3f, 0.8f);
    sun.raycastTarget = false;
    tile->Sun = &sun.gameObject();
    // Replaces the default of 5: at 25 degrees per second a full turn takes 14.4 seconds.
    tile->RotSpeed = 25.0f;
    // The outline is a rim around the face, clear unless a rarity tints it.
    Image& outline =
        Panel(root, "RewardOutline", kCenter, glm::vec2(0, -3), glm::vec2(300, 484), Color::Clear(), 48);
    // Being 24 taller than the face and shifted down by 3, the rim shows 9 above, 15 below and 10
    // at each side.
    outline.raycastTarget = false;
    tile->RewardOutline = &outline;
    CustomButton& face =
        Button(root, "BG", kCenter, glm::vec2(0.0f), glm::vec2(280, 460), Style(kRowColor, kTrackColor, 40));
    // The tile colours this face through BG, which is the button's own image, so the button's
    // colour refreshing is switched off.
    face.RefreshColors = false;
    tile->Button = &face;
    tile->BG = face.gameObject().GetComponent<Image>();
    RectTransform& f = RectTransform::Of(face.gameObject());
    tile->DayText = &Label(f, "DayText", "", kTop, glm::vec2(0, -55), glm::vec2(260, 80), Headline(50));

    Image& coin = IconImage(f, "CoinImageRoot", Icon::Coin, kCenter, glm::vec2(0, 20), 150);
    tile->CoinImageRoot = &RT(coin);
    RectTransform& amount = Node(f, "CoinReward", kBottom, glm::vec2(0, 90), glm::vec2(260, 90));
    tile->CoinReward = &amount.gameObject();
    tile->CoinRewardText =
        &Label(amount, "Text", "0", kCenter, glm::vec2(0.0f), glm::vec2(260, 90), Headline(64, st.Gold));

    // One object serves as both RewardBG and SkinReward. Its colour is the booth's background, and
    // hiding it also hides the picture and the skin's name, which are its children.
    Image& skinBG =
        Panel(f, "RewardBG", kCenter, glm::vec2(0, 10), glm::vec2(230, 230), Color(0.55f, 0.75f, 1.0f), 30);
    skinBG.raycastTarget = false;
    tile->RewardBG = &skinBG;
    RectTransform& skin = RT(skinBG);
    tile->SkinReward = &skin.gameObject();
    Image& picture = SpriteImage(skin, "Picture", nullptr, kCenter, glm::vec2(0.0f), 230);
    picture.raycastTarget = false;
    tile->SkinPicture = &picture;
    tile->SkinText =
        &Label(skin, "SkinText", "", kBottom, glm::vec2(0, -60), glm::vec2(260, 70), Headline(44));

    // Overlaps the coin in the middle of the face. Refresh hides the coin on a claimed day, when
    // the tick appears.
    Image& check = IconImage(f, "Check", Icon::Tick, kCenter, glm::vec2(0, 10), 190);
    check.color = st.Play;
    check.raycastTarget = false;
    tile->Check = &check.gameObject();
    return *tile;
}

void BuildRewardPopup(RectTransform& popupRoot) {
    const UiStyle& st = UiStyle::Get();
    PopupFrame f =
        MakePopupFrame(popupRoot, "DailyRewardPopup", glm::vec2(960, 1120), UiText::Get("DailyRewards"));
    RectTransform& c = *f.content;
    auto* popup = f.root->AddComponent<DailyRewardPopup>();
    popup->Root = &c.gameObject();
    popup->TitleText = Ribbon(c);
    for (int i = 0; i < 3; ++i) popup->Tiles[i] = &BuildRewardTile(c, i);
    // Belongs to day 3, the one day that can hold a skin: x = 300 is that tile's centre, and the
    // badge sits at its lower edge. Building it after the tiles keeps it in front.
    Image& rarity = RarityBadge(c, kCenter, glm::vec2(300, -140), &popup->Raritytext);
    popup->RarityBox = &rarity;
    popup->NextRewardTimer = &Label(c, "NextRewardTimer", "", kBottom, glm::vec2(0, 300), glm::vec2(880, 80),
                                    Body(46, st.TextDark));
    CustomButton& claim = Button(c, "NextRewardButton", kBottom, glm::vec2(0, 150), glm::vec2(560, 170),
                                 Style(st.Play, st.PlayShade, 60));
    // The label is kept because its text changes: RefreshButton writes "Claim" on it, and Update
    // writes the countdown.
    popup->NextRewardButtonTimer =
        &ButtonLabel(RectTransform::Of(claim.gameObject()), UiText::Get("Claim"), 64, Icon::Coin, true);
    popup->NextRewardButton = &claim;
    popup->ClaimRewardButtonRoot = &claim.transform();
    popup->ClaimRewardButtonBG = claim.gameObject().GetComponent<Image>();
    popup->DefaultButtonColor = st.Neutral;
    popup->ActiveButtonColor = st.Play;
    popup->CrossButton = &CrossButton(c);
    // Wire skips null fields without complaint, so a button or tile assigned after this call would
    // never get its handler. It also sets Instance, which lets others reach the popup while it is
    // hidden.
    popup->Wire();
    f.root->SetActive(false);
}

}  // namespace

// The order decides only which popup starts in front, since the reward popup moves itself to the
// last place when shown.
void BuildDailyPopups(RectTransform& popupRoot) {
    BuildMissionPopup(popupRoot);
    BuildRewardPopup(popupRoot);
}

}  // namespace vorlin
