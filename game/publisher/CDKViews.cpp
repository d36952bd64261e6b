// The redemption-code views (the reveal of the digits and the keypad), the start screen's code
// button, and the wiring of the codes to the shop and the screens.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/PublisherContent.h"
#include "game/services/StaticLocalization.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinCatalogue.h"
#include "game/ui/CustomButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {

LabelStyle Style(int size, const Color& color, float outline = 0.0f) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    s.outline = outline;
    return s;
}

// The text is looked up once for immediate display, and the same key is left on a
// StaticLocalization component, so the label carries its key and not just the words of the moment.
Text& LocLabel(RectTransform& parent, const std::string& name, const std::string& key, glm::vec2 anchor,
               glm::vec2 pos, glm::vec2 size, const LabelStyle& style) {
    Text& t = Label(parent, name, UiText::Get(key), anchor, pos, size, style);
    t.gameObject().AddComponent<StaticLocalization>()->Key = key;
    return t;
}

CustomButton& FaceButton(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size, const Color& face, const Color& shade, float radius = 44.0f) {
    ButtonStyle bs;
    bs.face = face;
    bs.shade = shade;
    bs.radius = radius;
    bs.lip = 12;
    return Button(parent, name, anchor, pos, size, bs);
}

// A dimmed root taking every tap, a white panel with a title ribbon and a close cross.
RectTransform& Dialog(RectTransform& parent, const std::string& name, glm::vec2 size,
                      RectTransform** panelOut, CustomButton** closeOut) {
    const UiStyle& st = UiStyle::Get();
    Image& dim = Fill(parent, name, st.DarkBackground);
    // The dim is stretched by kScreenBleed while the panel keeps the fixed size given by the
    // caller, so only the background follows the size of the parent.
    RT(dim).Stretch(kScreenBleed);
    Image& panel = Panel(RT(dim), "Content", kCenter, glm::vec2(0.0f), size, st.Panel, 56, true);
    panel.SetShape(UiShape::RoundedRect(56, 6, st.PanelEdge));
    // The ribbon takes 70% of the panel's width and its title 68%. For the 960-wide dialogs that
    // is 672 and 652.8, which leaves about 10 units of margin at each end.
    Image& ribbon = Panel(RT(panel), "Ribbon", kTop, glm::vec2(0, 0), glm::vec2(size.x * 0.7f, 130),
                          st.PanelHeader, 40, true);
    LocLabel(RT(ribbon), "Title", "KxCodeTitle", kCenter, glm::vec2(0, 4), glm::vec2(size.x * 0.68f, 120),
             Style(66, Color::White(), 4.0f));
    CustomButton& close = FaceButton(RT(panel), "CloseButton", kTopRight, glm::vec2(-20, -20),
                                     glm::vec2(110, 110), st.Danger, Color(0.7f, 0.15f, 0.18f), 55);
    IconImage(RectTransform::Of(close.gameObject()), "Icon", Icon::Cross, kCenter, glm::vec2(0, 4), 60);
    *panelOut = &RT(panel);
    *closeOut = &close;
    // Callers keep this dim as the view's root: the panel, ribbon and cross all hang below it, so
    // switching it off hides the whole dialog.
    return RT(dim);
}

// Creates the controls and leaves pointers to them in m.popupView. The message and the six digits
// start as empty texts; nothing about a particular code is decided here.
void BuildRevealView(CDKManager& m, RectTransform& root) {
    const UiStyle& st = UiStyle::Get();
    CDKPopupView& v = m.popupView;
    RectTransform& dim = Dialog(root, "CDKPopupView", glm::vec2(960, 1000), &v.panel, &v.closeBtn);
    v.root = &dim.gameObject();
    RectTransform& panel = *v.panel;
    v.msgTxt =
        &Label(panel, "MsgTxt", "", kTop, glm::vec2(0, -230), glm::vec2(880, 90), Style(54, st.TextDark));
    RectTransform& digits = Node(panel, "TxtRoot", kCenter, glm::vec2(0, 90), glm::vec2(900, 190));
    for (int i = 0; i < 6; ++i) {
        // Six tiles at a step of 145 are centred on the row: the first sits at -362.5 and the last
        // at -362.5 + 725 = 362.5. Each is 128 wide, so 17 units separate neighbours.
        Image& tile =
            Panel(digits, "Digit" + std::to_string(i), kCenter, glm::vec2(-362.5f + 145.0f * float(i), 0),
                  glm::vec2(128, 176), st.PanelHeader, 26, true);
        tile.raycastTarget = false;
        CDKPopupView::Digit d;
        // The group sits on the tile, the parent of both the lock icon and the digit, so one alpha
        // value covers them together.
        d.group = tile.gameObject().AddComponent<CanvasGroup>();
        Image& icon = IconImage(RT(tile), "icon", Icon::Lock, kCenter, glm::vec2(0, 4), 84);
        d.icon = &icon.gameObject();
        d.codeTxt = &Label(RT(tile), "codeTxt", "", kCenter, glm::vec2(0, 4), glm::vec2(128, 176),
                           Style(75, Color::White(), 3.0f));
        // Tiles are appended from left to right, so txtRoot[i] belongs to character i of the code.
        // Nothing clears the vector first, so the view has to be built only once per manager.
        v.txtRoot.push_back(d);
    }
    Text& hint = LocLabel(panel, "MsgTxt2", "KxCodeVideoHint", kCenter, glm::vec2(0, -90), glm::vec2(880, 80),
                          Style(44, Color(0.45f, 0.5f, 0.6f, 1.0f)));
    v.msgTxt2 = &hint.gameObject();
    CustomButton& get = FaceButton(panel, "GetButton", kBottom, glm::vec2(0, 190), glm::vec2(560, 170),
                                   st.Video, st.VideoShade);
    RectTransform& face = RectTransform::Of(get.gameObject());
    v.getBtn = &get;
    // The button carries two faces, the camera with its caption and the centred GotoGet label.
    // They occupy the same space and neither is hidden here, so code that shows one has to hide
    // the other.
    v.videoIcon = &IconImage(face, "VideoIcon", Icon::VideoCamera, kLeft, glm::vec2(95, 6), 96).gameObject();
    v.videoTxt = &LocLabel(face, "VideoTxt", "KxCodeUnlockAll", kCenter, glm::vec2(50, 6),
                           glm::vec2(380, 120), Style(58, Color::White(), 3.0f))
                      .gameObject();
    v.gotoGet = &LocLabel(face, "GotoGet", "KxCodeGoRedeem", kCenter, glm::vec2(0, 6), glm::vec2(520, 120),
                          Style(62, Color::White(), 3.0f))
                     .gameObject();
    // The handler holds the manager by reference and is valid only while the manager lives.
    get.OnButtonClicked.Subscribe(m, [&m] { m.OnGetClicked(); });
    v.closeBtn->OnButtonClicked.Subscribe(m, [&m] {
        UIUtility::OnButtonClicked(&m.popupView.closeBtn->transform(), false);
        m.CloseViews();
    });
    // Hidden only after everything is built. This flag is separate from that of the common root,
    // so both must be active for the view to appear.
    dim.gameObject().SetActive(false);
}

// Fills m.rewardView in the same way as the reveal view. The keys do no work of their own: each
// handler passes on to TypeDigit, ClearTyped, ConfirmTyped or CloseViews.
void BuildKeypad(CDKManager& m, RectTransform& root) {
    const UiStyle& st = UiStyle::Get();
    CDKRewardView& v = m.rewardView;
    RectTransform& dim = Dialog(root, "CDKRewardView", glm::vec2(960, 1240), &v.panel, &v.closeBtn);
    v.root = &dim.gameObject();
    RectTransform& panel = *v.panel;
    LocLabel(panel, "Hint", "KxCodeInputHint", kTop, glm::vec2(0, -200), glm::vec2(880, 80),
             Style(46, Color(0.45f, 0.5f, 0.6f, 1.0f)));
    Image& field =
        Panel(panel, "Field", kTop, glm::vec2(0, -320), glm::vec2(760, 140), Color(0.92f, 0.95f, 1.0f), 30);
    field.SetShape(UiShape::RoundedRect(30, 5, st.PanelEdge));
    field.raycastTarget = false;
    v.codeTxt = &Label(RT(field), "CodeTxt", "", kCenter, glm::vec2(0, 4), glm::vec2(740, 130),
                       Style(90, st.TextDark));
    RectTransform& pad = Node(panel, "BtnRoot", kCenter, glm::vec2(0, -70), glm::vec2(780, 760));
    const glm::vec2 key(230, 150);
    // Maps a grid cell to a position around the pad's centre. Steps of 255 and 170 with keys of
    // 230 by 150 leave gaps of 25 and 20; row 0 lies at y 255 and row 3 at -255.
    auto place = [](int row, int col) {
        return glm::vec2(-255.0f + 255.0f * float(col), 255.0f - 170.0f * float(row));
    };
    for (int n = 1; n <= 10; ++n) {
        const int digit = n % 10;  // 1 .. 9, then 0
        // Digits 1 to 9 fill three rows from the top: 6 gives row 1, column 2, which is (255, 85).
        // Zero goes to the middle of the last row, between the clear and redeem keys.
        const glm::vec2 pos = digit == 0 ? place(3, 1) : place((n - 1) / 3, (n - 1) % 3);
        CustomButton& b = FaceButton(pad, "Digit" + std::to_string(digit), kCenter, pos, key, st.Neutral,
                                     st.NeutralShade, 36);
        ButtonLabel(RectTransform::Of(b.gameObject()), std::to_string(digit), 76, Icon::Tick, false);
        // The digit is captured by value because it is a local of this loop pass; by reference it
        // would dangle by the time a key is tapped.
        b.OnButtonClicked.Subscribe(m, [&m, digit] { m.TypeDigit(digit); });
        // The order of creation fixes the index: digit 1 is btnRoot[0], digit 9 is btnRoot[8] and
        // digit 0 is btnRoot[9].
        v.btnRoot.push_back(&b);
    }
    CustomButton& clear =
        FaceButton(pad, "RetxtButton", kCenter, place(3, 0), key, st.Danger, Color(0.7f, 0.15f, 0.18f), 36);
    Text& clearLabel =
        ButtonLabel(RectTransform::Of(clear.gameObject()), UiText::Get("KxCodeClear"), 54, Icon::Tick, false);
    // ButtonLabel is given finished text and no key, so the localization component is added by
    // hand here, as LocLabel does for plain labels.
    clearLabel.gameObject().AddComponent<StaticLocalization>()->Key = "KxCodeClear";
    v.retxtBtn = &clear;
    CustomButton& redeem = FaceButton(pad, "GetButton", kCenter, place(3, 2), key, st.Play, st.PlayShade, 36);
    Text& redeemLabel = ButtonLabel(RectTransform::Of(redeem.gameObject()), UiText::Get("KxCodeRedeem"), 54,
                                    Icon::Tick, false);
    redeemLabel.gameObject().AddComponent<StaticLocalization>()->Key = "KxCodeRedeem";
    // This is the keypad's redeem key. The field of the same name in popupView is another button,
    // whose taps go to OnGetClicked.
    v.getBtn = &redeem;
    clear.OnButtonClicked.Subscribe(m, [&m] {
        UIUtility::OnButtonClicked(&m.rewardView.retxtBtn->transform(), false);
        m.ClearTyped();
    });
    redeem.OnButtonClicked.Subscribe(m, [&m] {
        UIUtility::OnButtonClicked(&m.rewardView.getBtn->transform(), false);
        m.ConfirmTyped();
    });
    v.closeBtn->OnButtonClicked.Subscribe(m, [&m] {
        UIUtility::OnButtonClicked(&m.rewardView.closeBtn->transform(), false);
        m.CloseViews();
    });
    dim.gameObject().SetActive(false);
}

}  // namespace

// The order matters: the manager and the common root come first, then the hooks, the code list,
// the views and the start menu's button. The root is hidden last.
CDKManager& InstallCodes(Scene& scene, UIController& screens, ShopManager& shopManager) {
    UIController* ui = &screens;
    // The shop lives with the game scene, the shell across scenes: both are held weakly.
    const Ref<ShopManager> shop(&shopManager);
    // The instance is read once, at installation. If there is none at that moment, the lambdas
    // below that copy this reference keep taking their no-shell branch, even if a shell appears
    // later.
    const Ref<KxManager> shell(KxManager::Instance);
    RectTransform* idle = ui->refs().UIRectTransform;
    auto& m = *scene.CreateGameObject("CDKManager")->AddComponent<CDKManager>();
    RectTransform& root = RectTransform::Create(scene, "CDKViews", idle);
    root.Stretch(glm::vec4(0.0f));
    GameObject* object = &root.gameObject();
    // Over the screens, under the popups (the shop's new-skin popup shows over the keypad).
    if (ui->PopUpRoot) object->transform().SetSiblingIndex(ui->PopUpRoot->SiblingIndex());
    m.managerObject = object;

    // The catalogue is fetched again on each call, so the answer follows whichever shop items are
    // current. Names must match exactly, and the shop object is not needed.
    m.hooks.SkinKnown = [](const std::string& name) {
        for (const auto& s : CurrentShopItems().CharacterSkins)
            if (s->Name == name) return true;
        return false;
    };
    // Once the shop is gone, every skin reads as locked.
    m.hooks.IsSkinUnlocked = [shop](const std::string& name) {
        ShopManager* s = shop.Get();
        return s && s->IsSkinUnlocked(s->CharacterSkinNamed(name));
    };
    // Does nothing when the shop is gone or has no character skin of that name; the caller gets no
    // sign of it.
    m.hooks.UnlockSkin = [shop](const std::string& name) {
        if (ShopManager* s = shop.Get())
            if (SkinObject* skin = s->CharacterSkinNamed(name)) s->UnlockSkin(skin, false, nullptr);
    };
    // Closing a view over the start screen shows its menu again (its buttons slid out).
    m.hooks.SetStartScreenShown = [ui](bool shown) {
        // Only showing the start screen while it is the current screen goes through ShowScreen.
        // Hiding it, or showing it while another screen is current, just sets the object's active
        // flag.
        if (shown && ui->CurrentScreen() == ScreenType::StartScreen)
            ui->ShowScreen(ScreenType::StartScreen, false, false);
        else if (GameObject* start = ui->refs().StartScreen)
            start->SetActive(shown);
    };
    // All the conditions must hold: the start screen exists, is active and is current, with no
    // popup and no open shop over it. A shop that is gone counts as closed.
    m.hooks.StartScreenIdle = [ui, shop] {
        GameObject* start = ui->refs().StartScreen;
        const bool shopOpen = shop && shop->IsOpened();
        return start && start->activeSelf() && ui->CurrentScreen() == ScreenType::StartScreen &&
               !ui->IsPopupOpened() && !shopOpen;
    };
    // The hooks are already filled at this point, but the views are not built: the pointers in
    // popupView and rewardView are still null, so SetCodes must not rely on them.
    m.SetCodes(PublisherContent::Game().codes);
    // The end screen shows only its egg button while a found egg waits; the button opens the
    // reveal view, whose closing continues the end screen.
    const Ref<CDKManager> codes(&m);
    screens.codeHooks.HasFoundEgg = [codes] { return codes && codes->GetEgg; };
    // The continuation is either handed to OpenPopupView or, when the manager is gone, run at
    // once, so the screen waiting for it is not left hanging. An empty one is skipped.
    screens.codeHooks.OpenCodePopup = [codes](std::function<void()> done) {
        if (CDKManager* c = codes.Get())
            c->OpenPopupView(std::move(done));
        else if (done)
            done();
    };
    // The result of HandleBack is passed on; a manager that is gone answers false and so does not
    // claim the key.
    screens.backTargets.Add(BackOrder::Codes, m, [codes] { return codes && codes->HandleBack(); });
    // The shop tells where its rarest skins come from.
    shopManager.Services.CodesOn = [shell] { return shell && shell->OpenEgg; };

    BuildRevealView(m, root);
    BuildKeypad(m, root);

    // The start screen's way in, shown while the easter eggs are on.
    if (StartMenu* menu = ui->refs().Menu) {
        const UiStyle& st = UiStyle::Get();
        CustomButton& open = menu->AddButton("codes", UiText::Get("KxCodeButton"), Icon::Chest, st.Video,
                                             st.VideoShade, [&m] { m.OpenRewardView(); });
        if (Transform* label = open.transform().Find("Label"))
            label->gameObject().AddComponent<StaticLocalization>()->Key = "KxCodeButton";
        // Without a shell the button stays available, the opposite of CodesOn above, which answers
        // false in that case. With a shell both follow OpenEgg, read anew on each call.
        menu->Find("codes")->available = [shell] { return !shell || shell->OpenEgg; };
    }
    object->SetActive(false);
    return m;
}

}  // namespace vorlin
