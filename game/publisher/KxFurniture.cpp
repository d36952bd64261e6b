/*
 * Builds the publisher shell's canvas and puts three pieces on it: a promotion tile, a feedback
 * dialog and a quit dialog. CreateKxManager adds the KxManager component to the canvas object,
 * hands it a pointer to each piece and connects the buttons to it, then hides all three. From
 * there the manager shows and hides them with SetActive, and that switch starts the motion:
 * enabling a dialog's root runs PopIn on its panel, and enabling the tile starts its bobbing. The
 * tweens run on real time, so they also play while the game is paused.
 */
#include "game/publisher/KxFurniture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DeviceType.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxManagers.h"
#include "game/services/StaticLocalization.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"

namespace vorlin {

using namespace uikit;

namespace {

// Creates the label with empty text and gives it a localization key instead, so no wording is
// fixed in this code. The Text is returned for settings that LabelStyle does not carry, such as
// the wrapping of the feedback body.
Text& LocLabel(RectTransform& parent, const std::string& name, const std::string& key, glm::vec2 anchor,
               glm::vec2 pos, glm::vec2 size, const LabelStyle& style) {
    Text& t = Label(parent, name, "", anchor, pos, size, style);
    t.gameObject().AddComponent<StaticLocalization>()->Key = key;
    return t;
}

LabelStyle Title() {
    LabelStyle s;
    s.size = 66;
    s.outline = 4.0f;
    s.shadow = 6.0f;
    return s;
}

// The button hangs from its parent's bottom edge (kBottom), so pos.y is measured from there: both
// dialogs keep their buttons near the foot of the panel whatever its height. Face and shade come
// from the caller, which sets a destructive choice apart from a neutral one.
CustomButton& LocButton(RectTransform& parent, const std::string& name, const std::string& key, glm::vec2 pos,
                        glm::vec2 size, const Color& face, const Color& shade) {
    ButtonStyle bs;
    bs.face = face;
    bs.shade = shade;
    bs.radius = 44;
    CustomButton& b = Button(parent, name, kBottom, pos, size, bs);
    Text& label = ButtonLabel(RectTransform::Of(b.gameObject()), "", 58, Icon::Tick, false);
    label.gameObject().AddComponent<StaticLocalization>()->Key = key;
    return b;
}

// A dimmed full-screen root (it takes the taps) with a white panel and a title ribbon.
RectTransform& Dialog(RectTransform& canvas, const std::string& name, glm::vec2 size,
                      const std::string& titleKey, RectTransform** panelOut) {
    const UiStyle& st = UiStyle::Get();
    Image& dim = Fill(canvas, name, st.DarkBackground);
    Image& panel = Panel(RT(dim), "Content", kCenter, glm::vec2(0.0f), size, st.Panel, 56, true);
    panel.SetShape(UiShape::RoundedRect(56, 6, st.PanelEdge));
    // The ribbon takes 72% of the panel's width and the title 70%, so the title stays inside it:
    // for a panel 880 wide that is about 634 and 616.
    Image& ribbon = Panel(RT(panel), "Ribbon", kTop, glm::vec2(0, 0), glm::vec2(size.x * 0.72f, 130),
                          st.PanelHeader, 40, true);
    LocLabel(RT(ribbon), "Title", titleKey, kCenter, glm::vec2(0, 4), glm::vec2(size.x * 0.7f, 120), Title());
    *panelOut = &RT(panel);
    // Returns the dimmed root, not the panel. Switching the root off hides the whole dialog and
    // stops it taking taps, while the panel goes out through panelOut because it is what gets the
    // contents and the pop-in.
    return RT(dim);
}

// Shows its dialog's panel popping in whenever the dialog opens.
class PopInOnEnable : public Component {
public:
    RectTransform* panel = nullptr;
    void OnEnable() override {
        // The panel is assigned after AddComponent returns, so an enable that comes before that
        // finds null and does nothing.
        if (panel) PopIn(*panel);
    }
};

// The cross-promotion item bobs gently while shown.
class PushItemBob : public Component {
public:
    RectTransform* icon = nullptr;
    void OnEnable() override {
        if (!icon) return;
        // A bob stopped halfway leaves the icon at some size between 1 and 1.08. The old tween is
        // ended and the scale put back to 1 first, or the new swing would start from that leftover
        // size.
        bob_.Kill();
        icon->transform().SetLocalScale(glm::vec3(1.0f));
        // Endless yoyo: 0.6 s up to 1.08, 0.6 s back to 1, on real time. The link ties the tween
        // to this component, so it does not outlive the icon it scales.
        bob_ = Tweens::Scale(icon->transform(), 1.08f, 0.6f)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetUpdate(true)
                   .SetLink(*this);
    }
    void OnDisable() override { bob_.Kill(); }

private:
    Tween bob_;
};

}  // namespace

void PopIn(RectTransform& panel) {
    // The start scale has to be set before the tween is made, since the tween runs from the
    // current scale to 1. Real time matters for the quit dialog: KxManager::ShowQuit pauses the
    // game before it activates the dialog, and a stopped game clock would otherwise hold the panel
    // at 0.8.
    panel.transform().SetLocalScale(glm::vec3(0.8f));
    Tweens::Scale(panel.transform(), 1.0f, 0.2f).SetUpdate(true).SetLink(panel);
    UIUtility::OnPopupShow();
}

KxManager& CreateKxManager(Scene& scene) {
    // A second call returns the living manager and ignores the scene passed in, so the furniture
    // is not built twice.
    if (KxManager::Instance) return *KxManager::Instance;
    const UiStyle& st = UiStyle::Get();
    RectTransform& canvas = RectTransform::Create(scene, "KxManager");
    canvas.gameObject().AddComponent<Canvas>()->sortingOrder = 90;
    auto* scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    scaler->matchWidthOrHeight = 0.0f;
    ApplyDeviceType(DeviceTypeForScreen(Screen::width(), Screen::height()), *scaler);  // as the game's
    KxManager& kx = *canvas.gameObject().AddComponent<KxManager>();

    // The cross-promotion item: a promoted game's tile in the gap of the start menu's left column
    // (between the daily buttons of start_menu.json); a tap opens the game's page.
    {
        RectTransform& root = Node(canvas, "PushItem", kBottomLeft, glm::vec2(120, 882), glm::vec2(180, 230));
        ButtonStyle bs;
        bs.face = Color(1.0f, 0.55f, 0.25f);
        bs.shade = Color(0.80f, 0.30f, 0.10f);
        bs.radius = 40;
        bs.lip = 10;
        CustomButton& tile = Button(root, "Tile", kTop, glm::vec2(0, -80), glm::vec2(160, 160), bs);
        RectTransform& face = RectTransform::Of(tile.gameObject());
        IconImage(face, "Icon", Icon::Snowflake, kCenter, glm::vec2(0, 6), 110);
        Image& badge = Panel(face, "Hot", kTopRight, glm::vec2(-6, -6), glm::vec2(84, 46), st.Danger, 23);
        // The badge overlaps the tile's corner; as a raycast target it would catch taps meant for
        // the tile.
        badge.raycastTarget = false;
        LabelStyle b;
        b.size = 30;
        LocLabel(RT(badge), "Label", "KxPushItemHot", kCenter, glm::vec2(0.0f), glm::vec2(84, 46), b);
        LabelStyle s;
        s.size = 34;
        s.outline = 3.0f;
        LocLabel(root, "Label", "KxPushItemLabel", kBottom, glm::vec2(0, 22), glm::vec2(240, 50), s);
        // The bob scales the tile's face, so the icon and the badge swing with it, while the
        // caption hangs on the root and stays still.
        root.gameObject().AddComponent<PushItemBob>()->icon = &face;
        tile.OnButtonClicked.Subscribe(kx, [] { Kx::PayManager::Instance().OpenMoreGame(); });
        kx.pushItem = &root.gameObject();
    }

    // The feedback panel (one channel shows a button for it in the settings).
    {
        RectTransform* panel = nullptr;
        RectTransform& dim = Dialog(canvas, "VivoFeedback", glm::vec2(880, 760), "KxFeedbackTitle", &panel);
        LabelStyle body;
        body.size = 46;
        body.color = st.TextDark;
        Text& text =
            LocLabel(*panel, "Body", "KxFeedbackBody", kCenter, glm::vec2(0, 40), glm::vec2(760, 360), body);
        text.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        CustomButton& ok = LocButton(*panel, "Close", "KxFeedbackClose", glm::vec2(0, 110),
                                     glm::vec2(420, 140), st.Play, st.PlayShade);
        // Capturing kx by reference is valid after this function returns, because it refers to the
        // component itself and not to a local variable.
        ok.OnButtonClicked.Subscribe(kx, [&kx] { kx.HideVivoFeedback(); });
        dim.gameObject().AddComponent<PopInOnEnable>()->panel = panel;
        kx.vivoFeedback = &dim.gameObject();
    }

    // The quit dialog.
    {
        RectTransform* panel = nullptr;
        RectTransform& dim = Dialog(canvas, "QuitGame", glm::vec2(880, 620), "KxQuitTitle", &panel);
        LabelStyle body;
        body.size = 54;
        body.color = st.TextDark;
        LocLabel(*panel, "Message", "KxQuitMessage", kCenter, glm::vec2(0, 50), glm::vec2(780, 160), body);
        // The two buttons sit 400 apart and are 340 wide, which leaves a gap of 60 between them.
        CustomButton& cancel = LocButton(*panel, "Cancel", "KxQuitCancel", glm::vec2(-200, 100),
                                         glm::vec2(340, 140), st.Neutral, st.NeutralShade);
        CustomButton& quit = LocButton(*panel, "Quit", "KxQuitConfirm", glm::vec2(200, 100),
                                       glm::vec2(340, 140), st.Danger, Color(0.70f, 0.15f, 0.15f));
        cancel.OnButtonClicked.Subscribe(kx, [&kx] { kx.CloseQuit(); });
        quit.OnButtonClicked.Subscribe(kx, [&kx] { kx.QuitGame(); });
        dim.gameObject().AddComponent<PopInOnEnable>()->panel = panel;
        kx.quitObj = &dim.gameObject();
    }

    // Hidden last, once everything is wired. The dialogs must start inactive, because the pop-in
    // runs on the change from inactive to active.
    kx.pushItem->SetActive(false);
    kx.vivoFeedback->SetActive(false);
    kx.quitObj->SetActive(false);
    return kx;
}

}  // namespace vorlin
