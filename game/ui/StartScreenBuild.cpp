/*
 * Builds the start screen and the new-world screen in code and stores in UIRefs the objects that
 * other code needs later. The layout file is read first, because the height of the prompt and of
 * the upgrade row come from it. Creation order matters: the full-screen tap area is made first so
 * that what follows lies over it, and decorations above it turn raycastTarget off to let taps
 * through. The menu host is left without buttons here; they are added later through
 * StartMenu::AddButton.
 */
#include "game/ui/StartScreenBuild.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomButton.h"
#include "game/ui/IncrementalButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UiArt.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"
#include "game/ui/Widgets.h"

namespace vorlin {

using namespace uikit;

namespace {

void BuildTitle(RectTransform& screen) {
    const UiStyle& st = UiStyle::Get();
    std::string logo = UiText::Get("GameName");
    // The cast to unsigned char is required, since toupper has undefined behaviour for negative
    // char values. It works byte by byte, so it capitalises only single-byte letters.
    for (char& c : logo) c = char(std::toupper(static_cast<unsigned char>(c)));  // a Latin name in capitals
    Text& title = Label(screen, "Title", logo, kTop, glm::vec2(0, -600), glm::vec2(1000, 220),
                        Headline(176, Color(1.0f, 1.0f, 1.0f)));
    UseBoldFace(title);
    title.raycastTarget = false;
    title.gameObject().AddComponent<UiGradient>()->Set(Color(0.55f, 0.85f, 1.0f), Color::White());
    // The outline is widened only if the label carries one.
    if (auto* o = title.gameObject().GetComponent<Outline>()) o->SetEffectDistance(glm::vec2(7.0f));
    Image& sub = Panel(screen, "Subtitle", kTop, glm::vec2(0, -760), glm::vec2(680, 84), st.Pill, 42);
    sub.raycastTarget = false;
    Label(RT(sub), "Text", UiText::Get("StartTagline"), kCenter, glm::vec2(0, 2), glm::vec2(720, 80),
          Headline(44))
        .SetBestFit(true, 26, 44);  // taglines run longer in some languages
}

// The prompt sits between the title and the rider, never over the rider at the left.
void BuildTapToPlay(RectTransform& screen, UIRefs& r, float y) {
    // The hand is placed relative to the prompt: with y at 800 its node sits at 610, shifted 150
    // to the right. It is a sibling of the prompt and not its child, so the two can be hidden
    // separately through their own references.
    RectTransform& tuto = Node(screen, "TutoScreen", kBottom, glm::vec2(150, y - 190), glm::vec2(240, 240));
    r.TutoScreen = &tuto.gameObject();
    Image& hand = IconImage(tuto, "Hand", Icon::Hand, kCenter, glm::vec2(0, 0), 190);
    hand.raycastTarget = false;
    Tweens::PunchPosition(hand.transform(), glm::vec3(0, -30, 0), 1.2f, 1, 1.0f)
        .SetLoops(-1)
        .SetUpdate(true)
        .SetLink(hand.gameObject(), LinkBehaviour::PauseWhileInactive);

    Image& tapPill = Panel(screen, "TapToPlayText", kBottom, glm::vec2(0, y), glm::vec2(560, 130),
                           Color(0.05f, 0.1f, 0.28f, 0.6f), 65);
    tapPill.raycastTarget = false;
    Label(RT(tapPill), "Text", UiText::Get("TapToPlay"), kCenter, glm::vec2(0, 3), glm::vec2(540, 120),
          Headline(68))
        .raycastTarget = false;  // the prompt is part of the tap area
    // Each way takes 0.6 s, so a full pulse lasts 1.2 s, the same as one punch of the hand. The
    // loop has no end, and the link pauses it while the prompt is hidden.
    Tweens::Scale(tapPill.transform(), 1.08f, 0.6f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink(tapPill.gameObject(), LinkBehaviour::PauseWhileInactive);
    r.TapToPlayText = &tapPill.gameObject();
}

// Reaching the first level of a new world: its picture and a tap to go on, over everything.
void BuildNewWorldScreen(RectTransform& root, UIRefs& r) {
    const UiStyle& st = UiStyle::Get();
    Image& dim = Fill(root, "NewWorldScreen", st.DarkBackground);
    RT(dim).Stretch(kScreenBleed);
    // The backdrop itself is the button, so a tap anywhere on it goes on. The pictures and panels
    // over it give up their raycasts for that reason.
    auto* button = dim.gameObject().AddComponent<CustomButton>();
    button->RefreshColors = false;
    RectTransform& screen = RT(dim);
    Image& rays = SpriteImage(screen, "Rays", UiArt::Get(UiPicture::Rays), kCenter, glm::vec2(0, 60), 760);
    rays.color = Color(1.0f, 0.9f, 0.5f, 0.6f);
    rays.raycastTarget = false;
    rays.gameObject().AddComponent<SpriteSpinner>()->RotSpeed = 20.0f;
    Image& frame = Panel(screen, "Frame", kCenter, glm::vec2(0, 60), glm::vec2(460, 460), st.Panel, 60, true);
    frame.raycastTarget = false;
    // Starts as a plain white panel; its pointer goes into r so that the picture of the world
    // reached can be set later.
    Image& picto =
        Panel(RT(frame), "Picto", kCenter, glm::vec2(0.0f), glm::vec2(420, 420), Color::White(), 50);
    picto.raycastTarget = false;
    Text& title = Label(screen, "Title", UiText::Get("NewWorld"), kCenter, glm::vec2(0, 420),
                        glm::vec2(1000, 160), Headline(96, st.Gold));
    UseBoldFace(title);
    Image& pill = Panel(screen, "Pill", kCenter, glm::vec2(0, -330), glm::vec2(560, 130),
                        Color(0.05f, 0.1f, 0.28f, 0.6f), 65);
    pill.raycastTarget = false;
    Label(RT(pill), "Text", UiText::Get("TapToContinue"), kCenter, glm::vec2(0, 3), glm::vec2(540, 120),
          Headline(64));
    r.NewWorldScreen = &dim.gameObject();
    r.NewWorldButton = button;
    r.NewWorldPicto = &picto;
    // Everything above is a child of the backdrop, so this one switch hides or shows the whole
    // screen.
    dim.gameObject().SetActive(false);
}

}  // namespace

void BuildStartScreen(RectTransform& root, UIRefs& r) {
    // Load leaves the layout alone on failure, so these defaults are what the screen is built with
    // when the file cannot be used.
    StartMenuLayout layout = StartMenuLayout::Defaults();
    std::string error;
    if (!StartMenuLayout::Load(layout, error))
        Log::Warning("{}; the start menu keeps its default layout", error);

    RectTransform& screen = Stretched(root, "StartScreen");
    r.StartScreen = &screen.gameObject();
    // The whole screen is the tap to play; the menu's buttons lie over it.
    Image& tap = Fill(screen, "TapArea", Color::Clear());
    r.StartTapArea = tap.gameObject().AddComponent<CustomButton>();
    r.StartTapArea->RefreshColors = false;
    BuildTitle(screen);
    BuildTapToPlay(screen, r, layout.tapToPlayY);

    GameObject& row = BuildIncrementalButtons(screen, layout.incrementalsY);
    r.IncrementalsRoot = &row;
    // Buttons are collected in child order, and children without the component are skipped. The
    // list is appended to and not cleared, so r should come in with it empty.
    for (Transform* child : row.transform().Children())
        if (auto* b = child->gameObject().GetComponent<IncrementalButton>())
            r.IncrementalButtons.push_back(b);

    // The host covers the whole screen because AddButton anchors its buttons to the host's bottom
    // corners.
    RectTransform& menuRoot = Stretched(screen, "Menu");
    r.Menu = menuRoot.gameObject().AddComponent<StartMenu>();
    // Must be set before the first AddButton, which copies its slot and reads the button size and
    // inset from here.
    r.Menu->layout = layout;
    BuildNewWorldScreen(root, r);
}

}  // namespace vorlin
