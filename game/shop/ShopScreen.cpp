/*
 * Builds the shop's interface in code and keeps its controls in step with ShopManager.
 * BuildShopScreen creates the nodes, stores pointers to them in a ShopScreen component, subscribes
 * the taps and sets shop.View; it also builds the two skin popups. Control runs in a circle: a tap
 * calls ShopManager, which changes its page, panel or skins and drives this view back through the
 * ShopView overrides. The view keeps no copy of prices or ownership: Refresh reads them again from
 * the shop and the save. Skin buttons do not exist until BuildPage runs, and Refresh does nothing
 * while the screen is hidden.
 */
#include "game/shop/ShopScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/core/GameController.h"
#include "game/core/Save.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampSkin.h"
#include "game/services/AdsManager.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopView.h"
#include "game/shop/SkinRules.h"
#include "game/shop/UnlockSkinPopUp.h"
#include "game/ui/CustomButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {

// The background is 20 units larger than the picture, which leaves a 10-unit rim on each side for
// the outline and the state colour.
constexpr float kButtonSize = kShopPictureShownSize + 20.0f;
constexpr int kColumns = 3;

LabelStyle Headline(int size, Color color = Color::White()) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    s.outline = 4.0f;
    s.shadow = 6.0f;
    return s;
}

LabelStyle Plain(int size, Color color) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    return s;
}

ButtonStyle Style(const Color& face, const Color& shade, float radius = 48.0f) {
    ButtonStyle b;
    b.face = face;
    b.shade = shade;
    b.radius = radius;
    return b;
}

// The controls of one skin on the current page. The scene owns the objects behind these pointers,
// and they go away when BuildPage replaces the page. While stopRefresh is set, RefreshButton
// leaves the button alone so that the wheel's colours stay.
struct SkinButtonRefs {
    SkinObject* skin = nullptr;
    CustomButton* button = nullptr;
    Image* bg = nullptr;
    Image* outline = nullptr;
    Image* picto = nullptr;
    Image* lock = nullptr;
    bool stopRefresh = false;
};

// One sliding panel with its skin buttons; destroying root takes the buttons with it.
struct PanelRefs {
    RectTransform* root = nullptr;
    std::vector<SkinButtonRefs> buttons;
};

// The view that ShopManager drives. The public pointers are filled by BuildShopScreen and used
// mostly without null checks, so a new control has to be assigned there before the shop shows the
// screen.
class ShopScreen : public ShopView {
public:
    ShopManager* shop = nullptr;
    GameObject* Root = nullptr;
    RectTransform* VisualRoot = nullptr;
    CustomButton* CloseButton = nullptr;
    // Index 0 is the character page and 1 the ramp page, the same numbers as ShopManager's
    // CurrentPage.
    CustomButton* Tabs[2] = {nullptr, nullptr};
    GameObject* TabMarks[2] = {nullptr, nullptr};
    RectTransform* PanelsHolder = nullptr;
    RectTransform* DotsHolder = nullptr;
    CustomButton* Leftarrow = nullptr;
    CustomButton* RightArrow = nullptr;
    GameObject* ButtonRoot = nullptr;
    CustomButton* UnlockRandomSkinButton = nullptr;
    Text* UnlockRandomSkinButtonPriceText = nullptr;
    GameObject* ButtonNotificationRoot = nullptr;
    CustomButton* GetFreeCurencyButton = nullptr;
    RectTransform* RVButtonWiggleRoot = nullptr;
    Text* ShopText = nullptr;
    Text* RarityTitle = nullptr;
    // Three looks for a skin button, locked, unlocked and selected, for the background and again
    // for the outline. AnimSelectionColor belongs to the random unlock: the wheel and the winner's
    // blink.
    Color LockedColor = Color::FromBytes(176, 188, 208);
    Color UnlockedColor = Color::FromBytes(236, 244, 255);
    Color SelectedColor = Color::FromBytes(126, 214, 92);
    Color AnimSelectionColor = Color::FromBytes(255, 214, 64);
    Color OutlineLockedColor = Color::FromBytes(140, 152, 176);
    Color OutlineUnlockedColor = Color::FromBytes(120, 170, 240);
    Color OutlineSelectedColor = Color::FromBytes(60, 150, 40);

    // Panels and dots share one index, the rarity, which is also the shop's current panel number.
    std::vector<PanelRefs> panels;
    std::vector<Image*> dots;
    // The callbacks of both tweens capture this, so OnDestroy has to kill them.
    Tween slide_, wiggle_;
    bool sliding_ = false;
    Ref<GameObject> previewRamp_;

    void OnDestroy() override {
        slide_.Kill();
        wiggle_.Kill();
    }

    // Replaces the page: destroys the old panels and dots, then lays out one panel and one dot per
    // rarity group. Pointers obtained from ButtonOf before this call are invalid after it. The new
    // buttons carry default colours, and the texts and arrows still belong to the old page until
    // Refresh runs.
    void BuildPage(int page, const std::vector<std::vector<SkinObject*>>& groups, int panel) override {
        for (PanelRefs& p : panels) scene().Destroy(&p.root->gameObject());
        panels.clear();
        for (Image* d : dots) scene().Destroy(&d->gameObject());
        dots.clear();
        // A slide still running would go on moving the holder to the old page's target. sliding_
        // is cleared by hand so that Sliding() does not wait for the completion of a killed tween.
        slide_.Kill();
        sliding_ = false;
        // The holder moves against the panel's own offset to bring it to the middle. With a
        // spacing of 900, panel 2 sits at +1800 and the holder goes to -1800, which adds up to 0.
        PanelsHolder->SetAnchoredPosition(glm::vec2(-shop->_panelSpacing * float(panel), 0.0f));
        for (size_t r = 0; r < groups.size(); ++r) {
            PanelRefs p;
            p.root = &Node(*PanelsHolder, "Panel" + std::to_string(r), kTop,
                           glm::vec2(shop->_panelSpacing * float(r), 0.0f), glm::vec2(860, 760));
            p.root->SetPivot(glm::vec2(0.5f, 1.0f));
            const size_t n = groups[r].size();
            for (size_t i = 0; i < n; ++i) {
                const int row = int(i) / kColumns, col = int(i) % kColumns;
                // How many buttons this row really has, so that a short last row is centred. With
                // 5 skins, row 1 has min(3, 5 - 3) = 2 buttons, placed at -0.5 and +0.5 steps. The
                // unsigned subtraction cannot wrap, because row * kColumns is at most i and i is
                // below n.
                const int inRow = int(std::min<size_t>(kColumns, n - size_t(row * kColumns)));
                const float x = (float(col) - float(inRow - 1) * 0.5f) * (kButtonSize + 36.0f);
                const float y = -40.0f - kButtonSize * 0.5f - float(row) * (kButtonSize + 36.0f);
                p.buttons.push_back(MakeSkinButton(*p.root, groups[r][i], glm::vec2(x, y)));
            }
            panels.push_back(std::move(p));
            // Dots are spread evenly around the centre, 60 units apart: four groups give -90, -30,
            // 30 and 90. The size minus one cannot wrap, because this line runs only when there is
            // at least one group.
            Image& dot = Panel(*DotsHolder, "Dot" + std::to_string(r), kCenter,
                               glm::vec2((float(r) - float(groups.size() - 1) * 0.5f) * 60.0f, 0.0f),
                               glm::vec2(50), Color::White(), 25.0f);
            dot.raycastTarget = false;
            dots.push_back(&dot);
        }
        (void)page;
    }

    // Builds a skin's button as a background with the outline, picture and lock as children. The
    // children refuse raycasts so that a tap lands on the background, which carries the
    // CustomButton. Lock and colours get their real state later, from RefreshButton.
    SkinButtonRefs MakeSkinButton(RectTransform& parent, SkinObject* skin, glm::vec2 pos) {
        SkinButtonRefs b;
        b.skin = skin;
        Image& bg = Panel(parent, "Skin_" + skin->Name, kTop, pos, glm::vec2(kButtonSize), UnlockedColor,
                          40.0f, true);
        b.bg = &bg;
        Image& outline =
            Panel(RT(bg), "Outline", kCenter, glm::vec2(0), glm::vec2(kButtonSize), Color::White(), 40.0f);
        outline.SetShape(UiShape::RoundedRect(40.0f, 9.0f, Color::White()));
        outline.color = OutlineUnlockedColor;
        outline.raycastTarget = false;
        b.outline = &outline;
        Image& picto = *Node(RT(bg), "Picto", kCenter, glm::vec2(0, 0), glm::vec2(kShopPictureShownSize))
                            .gameObject()
                            .AddComponent<Image>();
        picto.raycastTarget = false;
        b.picto = &picto;
        Image& lock = IconImage(RT(bg), "Lock", Icon::Lock, kCenter, glm::vec2(0, 0), 110.0f);
        lock.raycastTarget = false;
        b.lock = &lock;
        b.button = bg.gameObject().AddComponent<CustomButton>();
        // RefreshButton and the wheel write the background colour themselves, so the button must
        // not repaint it.
        b.button->RefreshColors = false;
        // The handler captures plain pointers by value. Capturing b would leave a dangling
        // reference, since it is a local that is returned and then stored in a vector.
        SkinObject* s = skin;
        CustomButton* button = b.button;
        ShopManager* m = shop;
        b.button->OnButtonClicked.Subscribe(*b.button, [m, s, button] {
            // Locked skins do not react to a tap, and during the random unlock no skin can be
            // selected, so the selection cannot change under the wheel.
            if (!m->IsSkinUnlocked(s) || m->InUnlockAnimation()) return;
            UIUtility::OnButtonClicked(&button->transform(), false);
            m->SelectSkin(s);
        });
        return b;
    }

    // Paints one button from the shop's state. Selected is tested before unlocked, because a
    // selected skin would otherwise show the plain unlocked colours.
    void RefreshButton(SkinButtonRefs& b) {
        if (b.stopRefresh) return;
        const bool unlocked = shop->IsSkinUnlocked(b.skin), selected = shop->IsSkinSelected(b.skin);
        if (b.skin->ShopPicto) b.picto->SetSprite(b.skin->ShopPicto);
        // A locked picture is tinted 85% of the way from white to LockedColor and made slightly
        // transparent: the red channel goes from 255 to about 188 of 255.
        b.picto->color =
            unlocked ? Color::White() : Color::Lerp(Color::White(), LockedColor, 0.85f).WithAlpha(0.8f);
        // Without a picture the image is hidden instead of drawn as an empty square. This is
        // tested at each refresh, so a picture set later appears then.
        b.picto->gameObject().SetActive(bool(b.skin->ShopPicto));
        b.lock->gameObject().SetActive(!unlocked);
        b.bg->color = selected ? SelectedColor : unlocked ? UnlockedColor : LockedColor;
        b.outline->color = selected   ? OutlineSelectedColor
                           : unlocked ? OutlineUnlockedColor
                                      : OutlineLockedColor;
    }

    // The video button shakes a little every 1.5 s while the shop shows it.
    void Wiggle() {
        wiggle_.Kill();
        // The chain of delayed calls ends here once the screen is hidden; SetVisible(true) starts
        // a new one.
        if (!Root->activeSelf()) return;
        // The test covers the parents too, because Refresh may hide the whole ButtonRoot while
        // this node's own flag stays on. The timer keeps running meanwhile, so the shaking resumes
        // when the button returns.
        if (RVButtonWiggleRoot->gameObject().activeInHierarchy())
            Tweens::PunchRotation(RVButtonWiggleRoot->transform(), glm::vec3(6.0f), 0.5f, 10, 1.0f)
                .SetUpdate(true)
                .SetLink(RVButtonWiggleRoot->gameObject());
        wiggle_ = Tweens::DelayedCall(1.5f, [this] { Wiggle(); }).SetLink(*this);
    }

    // Shows or hides the screen. The old wiggle chain is killed first, so showing twice does not
    // leave two chains running. Call it before Refresh, which returns at once while the root is
    // inactive.
    void SetVisible(bool shown, bool fromStart) override {
        Root->SetActive(shown);
        wiggle_.Kill();
        if (shown) wiggle_ = Tweens::DelayedCall(1.0f, [this] { Wiggle(); }).SetLink(*this);
        if (shown && fromStart) {
            // Coming from the start screen, the visual part rises 300 units into place. The start
            // position is set at once, so the screen does not appear in its final place before the
            // tween's first update.
            VisualRoot->SetAnchoredPosition(glm::vec2(0.0f, -300.0f));
            RectTransform* v = VisualRoot;
            Tweens::Value(-300.0f, 0.0f, 0.4f, [v](float y) { v->SetAnchoredPosition(glm::vec2(0.0f, y)); })
                .SetEase(Ease::OutBack)
                .SetUpdate(true)
                .SetLink(*Root);
        }
    }

    // Brings the tabs, dots, arrows, buttons, texts and skins in line with the shop. It is a full
    // repaint without change tracking, so it can be called after any change. Without a save, no
    // tab is marked and the unlock counts as unaffordable.
    void Refresh() override {
        if (!Root->activeSelf()) return;
        const VorlinSave* s = GameController::GameSave();
        const ShopItems& items = shop->Items();
        const int page = shop->CurrentPage(), panel = shop->CurrentPanel();
        for (int i = 0; i < 2; ++i) {
            Tabs[i]->face()->color = i == page ? UiStyle::Get().PanelHeader : Color::FromBytes(150, 175, 215);
            const bool purchasable =
                s && skins::HasPurchasable(items, *s, i == 0 ? SkinKind::Character : SkinKind::Ramp);
            // The mark points to the other page, so the tab already open does not carry one.
            TabMarks[i]->SetActive(i != page && purchasable);
        }
        for (size_t d = 0; d < dots.size(); ++d) {
            const bool active = int(d) == panel;
            RT(*dots[d]).SetSizeDelta(glm::vec2(active ? 45.0f : 30.0f));
            dots[d]->color = active ? UiStyle::Get().PanelHeader : Color::FromBytes(190, 200, 220);
        }
        RightArrow->gameObject().SetActive(panel < shop->MaxPanel());
        Leftarrow->gameObject().SetActive(panel > 0);
        // Random unlocks are sold on panels 0 to 2 and only while something there is still locked.
        // ButtonRoot also holds the free-coin video button, so a completed panel hides both.
        const bool buyable = panel <= 2 && !shop->LockedOfCurrentPanel().empty();
        ButtonRoot->SetActive(buyable);
        const bool affordable = s && s->CurrencyAmount >= shop->CurrentPrice();
        UnlockRandomSkinButton->SetIsClickable(affordable);
        ButtonNotificationRoot->SetActive(affordable);
        UnlockRandomSkinButtonPriceText->SetText(std::to_string(shop->CurrentPrice()));
        // The video button shows only while a rewarded ad is ready; without an AdsManager it stays
        // hidden. The placement id must match the one given to ShowRewarded in BuildShopScreen.
        RVButtonWiggleRoot->gameObject().SetActive(AdsManager::Instance &&
                                                   AdsManager::Instance->IsRewardedAdAvailable("dj_kvrn"));
        // Higher panels have no unlock button, so a text says where those skins come from; which
        // text depends on whether the codes are on.
        ShopText->gameObject().SetActive(panel > 2);
        ShopText->SetText(UiText::Get(shop->Services.CodesOn() ? "ShopFromEggs" : "ShopFromDaily"));
        const auto& groups = page == 0 ? shop->CharacterSkins : shop->RampSkins;
        // The panel number indexes both the skin groups and the catalogue's rarities, two separate
        // lists, so it is checked against both.
        if (panel >= 0 && size_t(panel) < groups.size() && size_t(panel) < items.Rarities.size()) {
            RarityTitle->SetText(UiText::Get(items.Rarities[size_t(panel)].Name));
            RarityTitle->color = items.Rarities[size_t(panel)].TextColor;
        }
        for (PanelRefs& p : panels)
            for (SkinButtonRefs& b : p.buttons) RefreshButton(b);
    }

    // Moves the holder to the shop's current panel. The target is read from CurrentPanel, so the
    // shop has to change its index before calling. Going from panel 0 to 1 with a spacing of 900
    // runs from 0 to -900 in 0.2 s. The arrow on the side of travel is hidden, and Refresh is what
    // brings it back.
    void Slide(bool towardsLeft, std::function<void()> done) override {
        slide_.Kill();
        sliding_ = true;
        (towardsLeft ? Leftarrow : RightArrow)->gameObject().SetActive(false);
        const float from = PanelsHolder->anchoredPosition().x;
        const float to = -shop->_panelSpacing * float(shop->CurrentPanel());
        RectTransform* holder = PanelsHolder;
        slide_ = Tweens::Value(from, to, 0.2f,
                               [holder](float x) { holder->SetAnchoredPosition(glm::vec2(x, 0.0f)); })
                     .SetEase(towardsLeft ? Ease::OutQuad : Ease::InQuad)
                     .SetUpdate(true)
                     .OnComplete([this, done] {
                         // Cleared before done runs, so that code called from done already sees
                         // Sliding() as false and may start the next slide.
                         sliding_ = false;
                         if (done) done();
                     })
                     .SetLink(*this);
    }

    bool Sliding() const override { return sliding_; }
    const RectTransform* PanelRoot() const override { return VisualRoot; }

    // Searches the built page; null for a skin of the other page. The pointer leads into the
    // panels vector, so do not keep it across BuildPage.
    SkinButtonRefs* ButtonOf(const SkinObject* skin) {
        for (PanelRefs& p : panels)
            for (SkinButtonRefs& b : p.buttons)
                if (b.skin == skin) return &b;
        return nullptr;
    }

    // Paints one step of the random unlock: the chosen skin in the highlight colour, the other
    // candidates as locked. While a skin is chosen, the candidates are shielded from
    // RefreshButton. A null chosen lifts the shield and leaves them in the locked colour until the
    // next Refresh.
    void WheelHighlight(const std::vector<SkinObject*>& candidates, const SkinObject* chosen) override {
        for (SkinObject* s : candidates)
            if (SkinButtonRefs* b = ButtonOf(s)) {
                b->stopRefresh = chosen != nullptr;
                b->bg->color = s == chosen ? AnimSelectionColor : LockedColor;
            }
    }

    // Fades the winner's background between the unlocked and highlight colours, twice there and
    // back. It does nothing if the winner has no button on this page.
    void BlinkWinner(const SkinObject* winner) override {
        SkinButtonRefs* b = ButtonOf(winner);
        if (!b) return;
        Image* bg = b->bg;
        const Color a = AnimSelectionColor, u = UnlockedColor;
        auto seq = Tweens::Value(0.0f, 4.0f, 0.8f,
                                 [bg, a, u](float t) {
                                     // The value runs from 0 to 4 in 0.8 s, so each whole step is
                                     // one fade of 0.2 s. Even steps go to the highlight and odd
                                     // ones back: 2.5 is step 2, halfway to the highlight. At 4
                                     // the step stays 3 with a fraction of 1, which ends on the
                                     // unlocked colour.
                                     const int step = std::min(3, int(t));
                                     const Color from = step % 2 == 0 ? u : a, to = step % 2 == 0 ? a : u;
                                     bg->color = Color::Lerp(from, to, t - float(step));
                                 })
                       .SetEase(Ease::Linear)
                       .SetUpdate(true)
                       .OnComplete([this] { Refresh(); })
                       .SetLink(bg->gameObject());
        (void)seq;
    }

    // Gives a button's press feedback by name. A name that matches none of those tested falls
    // through to the free-coin button, so a misspelt name shows up there.
    void Press(const char* control, bool bump) override {
        const std::string c = control;
        CustomButton* b = c == "Tab0"     ? Tabs[0]
                          : c == "Tab1"   ? Tabs[1]
                          : c == "Left"   ? Leftarrow
                          : c == "Right"  ? RightArrow
                          : c == "Close"  ? CloseButton
                          : c == "Unlock" ? UnlockRandomSkinButton
                                          : GetFreeCurencyButton;
        if (b) UIUtility::OnButtonClicked(&b->transform(), bump);
    }

    // Creates or removes the sample ramp under the rider. Showing it again while it exists keeps
    // the old one and does not read the selected skin anew; hide it first to rebuild it.
    void SetPreviewRamp(bool shown) override {
        if (!shown) {
            if (GameObject* o = previewRamp_.Get()) scene().Destroy(o);
            previewRamp_.Reset();
            return;
        }
        if (previewRamp_) return;
        const VorlinSave* s = GameController::GameSave();
        // With no save, or a saved name that the catalogue does not know, no ramp is made.
        RampSkinObject* skin = s ? shop->RampSkinNamed(s->SelectedRampSkin) : nullptr;
        if (!skin) return;
        GameObject* go = scene().CreateGameObject("PreviewRamp");
        auto* ramp = go->AddComponent<Ramp>();
        ramp->StartPos = glm::vec3(0.0f);
        ramp->EndPos = glm::vec3(10.0f, 1.0f, 0.0f);
        ramp->OverridedWidth = 3.5f;
        ramp->Init(skin->Skin, 0, false, true, false, true, false);
        ramp->ThicknessScale = 0.6f;
        ramp->Refresh();
        ramp->SpawnSprinkles();
        // The ramp is placed 0.8 below the rider's position: a rider at 2.0 puts it at 1.2.
        // Without a rider the height falls back to -0.8.
        float riderY = 0.0f;
        if (GameController* gc = GameController::Instance)
            if (GameObject* rider = gc->playerReference.Get()) riderY = rider->transform().Position().y;
        go->transform().SetPosition(glm::vec3(-8.0f, riderY - 0.8f, 0.0f));
        ramp->SetRendererColor(Ramp::ColorProperty(),
                               skin->Skin ? skin->Skin->CompleteColor : Color::White());
        ramp->SetRendererColor(Ramp::AddColorProperty(), Color::Black());
        previewRamp_ = go;
    }
};

// A round button, as its corner radius is half its size. The icon takes 62% of the width: about 68
// units on a button of 110. The angle lets one arrow icon serve both directions, turned by 180
// degrees for the left.
CustomButton& IconButton(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         float size, Icon icon, const Color& face, const Color& shade,
                         float iconAngle = 0.0f) {
    CustomButton& b = Button(parent, name, anchor, pos, glm::vec2(size), Style(face, shade, size * 0.5f));
    Image& i =
        IconImage(RectTransform::Of(b.gameObject()), "Icon", icon, kCenter, glm::vec2(0, 4), size * 0.62f);
    i.transform().SetLocalEulerAngles({0, 0, iconAngle});
    return b;
}

// Builds the popup that celebrates a new skin and returns it hidden. Creation order is drawing
// order: the star lies behind the round background, and the picture in front of both. The name and
// rarity texts start empty and are reached through popup->Labels.
NewSkinPopUp& BuildNewSkinPopup(RectTransform& root) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& frame = Stretched(root, "NewSkinPopUp");
    auto* popup = frame.gameObject().AddComponent<NewSkinPopUp>();
    Image& panel =
        Panel(frame, "Content", kCenter, glm::vec2(0, 40), glm::vec2(880, 1180), st.Panel, 56, true);
    panel.SetShape(UiShape::RoundedRect(56, 6, st.PanelEdge));
    RectTransform& content = RT(panel);
    Image& sun = IconImage(content, "Sun", Icon::Star, kCenter, glm::vec2(0, 190), 760);
    sun.color = Color(1.0f, 0.85f, 0.35f, 0.35f);
    sun.raycastTarget = false;
    popup->JapaneseSunRoot = &RT(sun);
    Image& bg = Panel(content, "SkinBG", kCenter, glm::vec2(0, 190), glm::vec2(580, 580),
                      Color::FromBytes(220, 235, 255), 300.0f);
    bg.raycastTarget = false;
    popup->SkinBG = &bg;
    Image& picture = *Node(content, "Skin3D", kCenter, glm::vec2(0, 190), glm::vec2(620))
                          .gameObject()
                          .AddComponent<Image>();
    picture.raycastTarget = false;
    popup->SkinPicture = &picture;
    Text& title = Label(content, "Title", UiText::Get("NewSkin"), kTop, glm::vec2(0, -95),
                        glm::vec2(820, 140), Headline(96, st.Gold));
    popup->TitleText = &title;
    Text& name =
        Label(content, "Name", "", kCenter, glm::vec2(0, -150), glm::vec2(800, 100), Plain(70, st.TextDark));
    popup->Labels.NameText = &name;
    Image& rarity =
        Panel(content, "RarityBox", kCenter, glm::vec2(0, -240), glm::vec2(360, 80), st.Neutral, 40);
    rarity.raycastTarget = false;
    popup->Labels.RarityBox = &rarity;
    popup->Labels.RarityText =
        &Label(RT(rarity), "Text", "", kCenter, glm::vec2(0, 2), glm::vec2(350, 76), Headline(48));
    CustomButton& yes = Button(content, "YesButton", kBottom, glm::vec2(0, 175), glm::vec2(560, 150),
                               Style(st.Play, st.PlayShade, 60));
    ButtonLabel(RectTransform::Of(yes.gameObject()), UiText::Get("Equip"), 68, Icon::Tick, true);
    CustomButton& no = Button(content, "NoButton", kBottom, glm::vec2(0, 55), glm::vec2(420, 86),
                              Style(Color::FromBytes(170, 182, 205), Color::FromBytes(120, 132, 160), 45));
    ButtonLabel(RectTransform::Of(no.gameObject()), UiText::Get("NoThanks"), 46, Icon::Cross, false);
    popup->YesButton = &yes;
    popup->NoButton = &no;
    popup->Root = &frame.gameObject();
    // The popup itself is given as the subscriber, and the handlers capture its pointer, not the
    // local references.
    yes.OnButtonClicked.Subscribe(*popup, [popup] { popup->OnYesButtonClicked(); });
    no.OnButtonClicked.Subscribe(*popup, [popup] { popup->OnNoButtonClicked(); });
    frame.gameObject().SetActive(false);
    return *popup;
}

// Builds the popup that offers a skin for watching a video. Unlike BuildNewSkinPopup it returns
// the popup still active, and BuildShopScreen hides it.
UnlockSkinPopUp& BuildEndLevelPopup(RectTransform& root) {
    const UiStyle& st = UiStyle::Get();
    RectTransform& frame = Stretched(root, "UnlockEndLevelSkinPopUp");
    Image& dim = Fill(frame, "BG", Color(0.02f, 0.04f, 0.12f, 0.5f));
    RT(dim).Stretch(kScreenBleed);
    RectTransform& skinRoot = Node(frame, "SkinRoot", kCenter, glm::vec2(0, 220), glm::vec2(760, 760));
    Image& sun = IconImage(skinRoot, "Sun", Icon::Star, kCenter, glm::vec2(0), 900);
    sun.color = Color(1.0f, 0.9f, 0.5f, 0.3f);
    sun.raycastTarget = false;
    Image& outline =
        Panel(skinRoot, "Outline", kCenter, glm::vec2(0), glm::vec2(640), Color::White(), 60, true);
    // The inner panel is 40 units smaller than the outline panel, so a 20-unit frame shows on each
    // side.
    Image& inner = Panel(RT(outline), "Inner", kCenter, glm::vec2(0), glm::vec2(600),
                         Color::FromBytes(235, 243, 255), 48);
    inner.raycastTarget = false;
    Image& picture = *Node(skinRoot, "Skin3DPicto", kCenter, glm::vec2(0), glm::vec2(620))
                          .gameObject()
                          .AddComponent<Image>();
    picture.raycastTarget = false;
    Text& title = Label(frame, "Title", UiText::Get("NewSkin"), kTop, glm::vec2(0, -330),
                        glm::vec2(1000, 160), Headline(100, st.Gold));
    (void)title;
    Text& name = Label(frame, "Name", "", kCenter, glm::vec2(0, -210), glm::vec2(900, 110), Headline(72));
    Image& rarity =
        Panel(frame, "RarityBox", kCenter, glm::vec2(0, -310), glm::vec2(360, 80), st.Neutral, 40);
    rarity.raycastTarget = false;
    Text& rarityText =
        Label(RT(rarity), "Text", "", kCenter, glm::vec2(0, 2), glm::vec2(350, 76), Headline(48));
    // The button sits in a node of its own, so that the node can be shaken while the button keeps
    // its own transform.
    RectTransform& wiggle =
        Node(frame, "RVButtonWiggleRoot", kBottom, glm::vec2(0, 520), glm::vec2(640, 190));
    CustomButton& take = Button(wiggle, "TakeItButton", kCenter, glm::vec2(0), glm::vec2(640, 190),
                                Style(st.Video, st.VideoShade, 64));
    ButtonLabel(RectTransform::Of(take.gameObject()), UiText::Get("Free"), 70, Icon::VideoCamera, true);
    CustomButton& no = Button(frame, "NoThanksButton", kBottom, glm::vec2(0, 330), glm::vec2(460, 110),
                              Style(Color::FromBytes(170, 182, 205), Color::FromBytes(120, 132, 160), 50));
    ButtonLabel(RectTransform::Of(no.gameObject()), UiText::Get("NoThanks"), 50, Icon::Cross, false);
    Text& internet = Label(frame, "InternetNeeded", UiText::Get("InternetNeeded"), kBottom, glm::vec2(0, 700),
                           glm::vec2(900, 80), Plain(40, Color::White()));
    auto* popup = frame.gameObject().AddComponent<UnlockSkinPopUp>();
    popup->BG = &dim;
    popup->Outline = &outline;
    popup->SkinRoot = &skinRoot;
    popup->Sun = &RT(sun);
    popup->Skin3DPicto = &picture;
    popup->Labels.NameText = &name;
    popup->Labels.RarityBox = &rarity;
    popup->Labels.RarityText = &rarityText;
    popup->TakeItButton = &take;
    popup->NoThanksButton = &no;
    popup->InternetNeeded = &internet.gameObject();
    popup->RVButtonWiggleRoot = &wiggle;
    take.OnButtonClicked.Subscribe(*popup, [popup] { popup->OnTakeItPressed(); });
    no.OnButtonClicked.Subscribe(*popup, [popup] { popup->OnRefuse(); });
    return *popup;
}

}  // namespace

// Builds the hidden shop screen, links it to the shop and adds the start menu's button and both
// popups. The handlers keep the address of shop, so it has to outlive these controls. No skin
// buttons are made here; they come with the first BuildPage.
ShopScreenParts BuildShopScreen(RectTransform& uiRoot, ShopManager& shop) {
    const UiStyle& st = UiStyle::Get();
    ShopScreenParts parts;
    // Without a "PopUpRoot" child, the popups go straight under the interface root.
    RectTransform* popupRoot = &uiRoot;
    if (Transform* t = uiRoot.transform().Find("PopUpRoot")) popupRoot = &RectTransform::Of(t->gameObject());

    // The screen sits under the popups so that the new-skin popup shows over it.
    RectTransform& screen = Stretched(uiRoot, "Shop");
    screen.transform().SetSiblingIndex(popupRoot->transform().SiblingIndex());
    auto* view = screen.gameObject().AddComponent<ShopScreen>();
    view->shop = &shop;
    view->Root = &screen.gameObject();

    RectTransform& visual = Node(screen, "VisualRoot", kBottom, glm::vec2(0, 0), glm::vec2(1080, 1240));
    visual.SetPivot(glm::vec2(0.5f, 0.0f));
    // The panel spans the screen's width: a tablet is wider than the phone's 1080 units, and the
    // camera draws only above the panel, so a narrower panel would leave bare bands at its sides.
    visual.SetAnchors(kBottomLeft, kBottomRight);
    // With anchors on both sides, the x size is a difference from the parent's width: 0 means
    // exactly as wide as the screen. The height stays absolute, as both anchors share the same y.
    visual.SetSizeDelta(glm::vec2(0.0f, 1240.0f));
    view->VisualRoot = &visual;
    // The background starts 80 units below the screen's edge, more than its corner radius of 70,
    // so the lower corners stay out of sight. The same margin covers the gap when the OutBack
    // slide carries the screen past its final position.
    Image& white = Panel(visual, "WhiteBG", kBottom, glm::vec2(0, -80), glm::vec2(0, 1360),
                         Color::FromBytes(244, 248, 255), 70, true);
    white.SetShape(UiShape::RoundedRect(70, 6, st.PanelEdge));
    RT(white).SetAnchors(kBottomLeft, kBottomRight);
    RT(white).SetPivot(glm::vec2(0.5f, 0.0f));

    const char* tabKeys[2] = {"Characters", "Platform"};
    for (int i = 0; i < 2; ++i) {
        CustomButton& tab = Button(visual, std::string("Tab") + std::to_string(i), kTop,
                                   glm::vec2(i == 0 ? -250.0f : 250.0f, -30.0f), glm::vec2(440, 130),
                                   Style(st.PanelHeader, st.NeutralShade, 50));
        // Refresh colours the tab's face by the open page, so the button must not repaint it.
        tab.RefreshColors = false;
        ButtonLabel(RectTransform::Of(tab.gameObject()), UiText::Get(tabKeys[i]), 58, Icon::Star, false);
        Image& mark = Panel(RectTransform::Of(tab.gameObject()), "Notification", kTopRight,
                            glm::vec2(-10, -10), glm::vec2(46), st.Danger, 23);
        mark.raycastTarget = false;
        view->Tabs[i] = &tab;
        view->TabMarks[i] = &mark.gameObject();
        ShopManager* m = &shop;
        // A tab opens its page at the first panel, without the entrance from the start screen. The
        // index is captured by value because the loop variable is gone when the tap comes.
        tab.OnButtonClicked.Subscribe(*view, [m, i] { m->Open(i, 0, false); });
    }
    view->RarityTitle =
        &Label(visual, "RarityTitle", "", kTop, glm::vec2(0, -150), glm::vec2(800, 90), Headline(62));

    RectTransform& viewport = Node(visual, "Viewport", kTop, glm::vec2(0, -200), glm::vec2(900, 780));
    viewport.SetPivot(glm::vec2(0.5f, 1.0f));
    // Clips the neighbouring panels. The viewport reaches 450 units from its centre, while the
    // next panel, 860 wide and 900 away, begins at 470; it comes into view only during a slide.
    viewport.gameObject().AddComponent<RectMask2D>();
    view->PanelsHolder = &Node(viewport, "PanelsHolder", kTop, glm::vec2(0), glm::vec2(900, 780));
    view->PanelsHolder->SetPivot(glm::vec2(0.5f, 1.0f));
    view->DotsHolder = &Node(visual, "DotsHolder", kTop, glm::vec2(0, -990), glm::vec2(600, 60));
    ShopManager* m = &shop;
    view->Leftarrow = &IconButton(visual, "Leftarrow", kTopLeft, glm::vec2(70, -560), 110, Icon::Arrow,
                                  st.Neutral, st.NeutralShade, 180.0f);
    view->RightArrow = &IconButton(visual, "RightArrow", kTopRight, glm::vec2(-70, -560), 110, Icon::Arrow,
                                   st.Neutral, st.NeutralShade);
    view->Leftarrow->OnButtonClicked.Subscribe(*view, [m] { m->OnLeftButtonClicked(); });
    view->RightArrow->OnButtonClicked.Subscribe(*view, [m] { m->OnRightButtonClicked(); });

    RectTransform& buttons = Node(visual, "ButtonRoot", kBottom, glm::vec2(0, 120), glm::vec2(1000, 170));
    view->ButtonRoot = &buttons.gameObject();
    CustomButton& unlock = Button(buttons, "UnlockRandomSkinButton", kCenter, glm::vec2(-200, 0),
                                  glm::vec2(520, 170), Style(st.Play, st.PlayShade, 60));
    // The two looks that Refresh switches between through SetIsClickable, depending on whether the
    // coins cover the price.
    unlock.ActiveColor = st.Play;
    unlock.UnactiveColor = Color::FromBytes(160, 170, 185);
    unlock.ButtonTextActiveColor = Color::White();
    unlock.ButtonTextInactiveColor = Color(1, 1, 1, 0.7f);
    RectTransform& unlockRT = RectTransform::Of(unlock.gameObject());
    Label(unlockRT, "Title", UiText::Get("UnlockRandom"), kTop, glm::vec2(0, -42), glm::vec2(500, 60),
          Headline(40));
    IconImage(unlockRT, "Coin", Icon::Coin, kCenter, glm::vec2(-80, -22), 70);
    // The number is a filler until the first Refresh writes the price of the current panel.
    view->UnlockRandomSkinButtonPriceText =
        &Label(unlockRT, "Price", "3000", kCenter, glm::vec2(40, -22), glm::vec2(240, 80), Headline(60));
    Image& notif = Panel(unlockRT, "ButtonNotificationRoot", kTopRight, glm::vec2(-12, -12), glm::vec2(50),
                         st.Danger, 25);
    notif.raycastTarget = false;
    view->ButtonNotificationRoot = &notif.gameObject();
    view->UnlockRandomSkinButton = &unlock;
    unlock.OnButtonClicked.Subscribe(*view, [m] { m->OnUnlockRandomSkinClicked(); });

    // Wiggle rotates this node while a press animates the button inside it, so the two effects do
    // not write the same transform. Refresh also hides the video button through this node.
    RectTransform& wiggle =
        Node(buttons, "RVButtonWiggleRoot", kCenter, glm::vec2(290, 0), glm::vec2(380, 170));
    CustomButton& free = Button(wiggle, "GetFreeCurencyButton", kCenter, glm::vec2(0), glm::vec2(380, 170),
                                Style(st.Video, st.VideoShade, 60));
    RectTransform& freeRT = RectTransform::Of(free.gameObject());
    IconImage(freeRT, "Video", Icon::VideoCamera, kLeft, glm::vec2(60, 0), 70);
    IconImage(freeRT, "Coin", Icon::Coin, kCenter, glm::vec2(0, 0), 60);
    Label(freeRT, "Value", "+" + std::to_string(shop.Items().FreeButtonValue), kRight, glm::vec2(-95, 0),
          glm::vec2(180, 80), Headline(52));
    view->GetFreeCurencyButton = &free;
    view->RVButtonWiggleRoot = &wiggle;
    free.OnButtonClicked.Subscribe(*view, [m] {
        // Runs on the tap itself, whatever becomes of the ad. The second call, after the ad, comes
        // only when ShowRewarded reports success, so a failed ad does not reach it.
        m->OnGetFreeCurencyButtonClickedInstant();
        if (AdsManager* ads = AdsManager::Instance)
            ads->ShowRewarded(
                "dj_kvrn",
                [m](bool ok) {
                    if (ok) m->OnGetFreeCurencyButtonClicked();
                },
                m);
    });
    // Shares the bottom area with ButtonRoot. Refresh does not show both: the buttons need panel 2
    // or lower, the text a higher one.
    view->ShopText = &Label(visual, "ShopText", "", kBottom, glm::vec2(0, 200), glm::vec2(960, 100),
                            Plain(50, st.TextDark));

    // A child of the screen and not of the visual part, so it stays in place while the panel
    // slides in.
    CustomButton& close = IconButton(screen, "CloseButton", kTopRight, glm::vec2(-90, -260), 120, Icon::Cross,
                                     st.Danger, Color(0.7f, 0.15f, 0.18f));
    view->CloseButton = &close;
    close.OnButtonClicked.Subscribe(*view, [m] { m->OnCloseButtonClicked(); });
    screen.gameObject().SetActive(false);
    // From here on the shop can drive the screen, so this comes after the controls above have been
    // assigned.
    shop.View = view;
    parts.view = view;

    // The start screen's way in: marked (and wiggling) while a skin of the first rarities is
    // affordable; opened on the page that has one, ramps first.
    if (UIController* ui = UIController::Instance)
        if (StartMenu* menu = ui->refs().Menu) {
            // EnoughMoneyToBuyFromPage gives a negative number when no page has an affordable
            // skin; max turns that into page 0, the characters. The page is worked out at the tap,
            // not when the button is built.
            menu->AddButton("shop", UiText::Get("Shop"), Icon::Star, st.Chest, st.ChestShade,
                            [m] { m->Open(std::max(0, m->EnoughMoneyToBuyFromPage()), 0, true); });
            StartMenu::Entry* entry = menu->Find("shop");
            // Evaluated when the menu asks, so the mark follows the coins. Page 0 is a valid
            // answer, hence the comparison with 0 instead of a plain truth test.
            entry->marked = [m] { return m->EnoughMoneyToBuyFromPage() >= 0; };
            entry->wiggleWhenMarked = true;
        }

    parts.newSkinPopup = &BuildNewSkinPopup(*popupRoot);
    parts.endLevelPopup = &BuildEndLevelPopup(*popupRoot);
    // Hidden here because its builder leaves it active; the new-skin popup hides itself.
    parts.endLevelPopup->gameObject().SetActive(false);
    return parts;
}

}  // namespace vorlin
