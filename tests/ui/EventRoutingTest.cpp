#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;
using vorlin::test::UiTest;

namespace {

// Records every pointer event it gets, tagged with its object's name.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IScrollHandler {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void Add(const char* what) { log->push_back(gameObject().name + "." + what); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnScroll(PointerEventData&) override { Add("scroll"); }
};

using Log = std::vector<std::string>;

// Screen points (top left origin) of canvas positions relative to the centre, on the default
// 1080 x 1920 screen at scale 1.
glm::vec2 At(float x, float y) {
    return {540.0f + x, 960.0f - y};
}

TEST_F(UiTest, EventsGoToTheTopMostTarget) {
    Log log;
    RectTransform& root = MakeCanvas();
    RectTransform& back = Box(root, "back", {0, 0}, {400, 400});
    RectTransform& front = Box(root, "front", {100, 0}, {200, 200});  // later sibling: on top
    back.gameObject().AddComponent<Recorder>(&log);
    front.gameObject().AddComponent<Recorder>(&log);

    Tap(At(150, 0));  // inside both
    EXPECT_EQ(log, (Log{"front.down", "front.up", "front.click"}));
    log.clear();
    Tap(At(-150, 0));  // only the back one
    EXPECT_EQ(log, (Log{"back.down", "back.up", "back.click"}));

    // Sibling order is drawing order: moved to the back, the front box no longer catches.
    log.clear();
    front.transform().SetAsFirstSibling();
    Tap(At(150, 0));
    EXPECT_EQ(log, (Log{"back.down", "back.up", "back.click"}));

    // A graphic that is not a raycast target lets the pointer through.
    log.clear();
    front.transform().SetAsLastSibling();
    front.gameObject().GetComponent<Image>()->raycastTarget = false;
    Tap(At(150, 0));
    EXPECT_EQ(log, (Log{"back.down", "back.up", "back.click"}));

    // Hidden objects are never hit.
    log.clear();
    back.gameObject().SetActive(false);
    Tap(At(-150, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events_.IsPointerOverUI(At(-150, 0)));
}

TEST_F(UiTest, HigherSortingCanvasesAndChildrenWin) {
    Log log;
    RectTransform& low = MakeCanvas(5);
    RectTransform& high = MakeCanvas(10);
    RectTransform& popup = Box(high, "popup", {0, 0}, {300, 300});
    RectTransform& hud = Box(low, "hud", {0, 0}, {600, 600});
    popup.gameObject().AddComponent<Recorder>(&log);
    hud.gameObject().AddComponent<Recorder>(&log);
    // A child with no handler of its own: its parent handles the events (the nearest handler).
    RectTransform& label = Box(popup, "label", {0, 0}, {100, 40});

    Tap(At(0, 0));
    EXPECT_EQ(log, (Log{"popup.down", "popup.up", "popup.click"}));
    EXPECT_EQ(events_.RaycastTop(At(0, 0)), &label.gameObject());

    log.clear();
    high.gameObject().GetComponent<Canvas>()->sortingOrder = 0;
    Tap(At(0, 0));
    EXPECT_EQ(log, (Log{"hud.down", "hud.up", "hud.click"}));
}

TEST_F(UiTest, CanvasGroupsAndMasksFilterHits) {
    Log log;
    RectTransform& root = MakeCanvas();
    RectTransform& under = Box(root, "under", {0, 0}, {800, 800});
    RectTransform& panel = Box(root, "panel", {0, 0}, {400, 400});
    RectTransform& item = Box(panel, "item", {150, 0}, {300, 100});
    under.gameObject().AddComponent<Recorder>(&log);
    item.gameObject().AddComponent<Recorder>(&log);
    panel.gameObject().GetComponent<Image>()->raycastTarget = false;

    auto* group = panel.gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(At(150, 0));
    EXPECT_EQ(log, (Log{"under.down", "under.up", "under.click"}));

    // The item sticks out of the panel (x 0..300 against the panel's 200): a mask on the panel
    // stops hits outside it but not inside.
    group->blocksRaycasts = true;
    panel.gameObject().AddComponent<RectMask2D>();
    log.clear();
    Tap(At(250, 0));
    EXPECT_EQ(log, (Log{"under.down", "under.up", "under.click"}));
    log.clear();
    Tap(At(150, 0));
    EXPECT_EQ(log, (Log{"item.down", "item.up", "item.click"}));
}

TEST_F(UiTest, ButtonsClickOnlyWhenReleasedOverThemAndInteractable) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = Box(root, "button", {0, 0}, {300, 120});
    auto* button = rt.gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    // Pressed shows the pressed tint until released.
    Press(At(0, 0));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(rt.gameObject().GetComponent<Image>()->stateTint, button->colors.pressedColor);
    // Released outside: no click.
    MoveTo(At(0, 400));
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    button->SetInteractable(false);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    rt.gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SmallMovesStayClicksLargeMovesBecomeDrags) {
    Log log;
    RectTransform& root = MakeCanvas();
    RectTransform& view = Box(root, "view", {0, 0}, {600, 600});
    view.gameObject().AddComponent<Recorder>(&log);
    RectTransform& item = Box(view, "item", {0, 0}, {200, 100});
    // The item takes presses and clicks only; drags go to the view above it.
    auto* trigger = item.gameObject().AddComponent<EventTrigger>();
    trigger->Add(UiEvent::PointerDown, [&](PointerEventData&) { log.push_back("item.down"); });
    trigger->Add(UiEvent::PointerUp, [&](PointerEventData&) { log.push_back("item.up"); });
    trigger->Add(UiEvent::PointerClick, [&](PointerEventData&) { log.push_back("item.click"); });

    events_.pixelDragThreshold = 10.0f;
    Press(At(0, 0));
    MoveTo(At(6, 6));  // 8.5 px: under the threshold
    Release();
    EXPECT_EQ(log, (Log{"item.down", "item.up", "item.click"}));

    log.clear();
    Press(At(0, 0));
    MoveTo(At(0, 30));
    EXPECT_TRUE(events_.pointerData().dragging);
    MoveTo(At(0, 60));
    Release();
    // The press ends when the drag begins elsewhere; no click follows.
    EXPECT_EQ(log, (Log{"item.down", "view.begin", "item.up", "view.drag", "view.drag", "view.end"}));
}

TEST_F(UiTest, PointerOverUiIsKnownBeforeTheGameReadsThePress) {
    RectTransform& root = MakeCanvas();
    Box(root, "button", {0, -800}, {300, 150});
    // A game component reading the pointer in Update (after the event system ran this frame).
    struct Drawer : Component {
        EventSystem* events;
        UiPointerSource* pointer;
        int startedStrokes = 0;
        Drawer(EventSystem* e, UiPointerSource* p) : events(e), pointer(p) {}
        void Update() override {
            if (pointer->PointerDown() && !events->IsPointerOverUI()) ++startedStrokes;
        }
    };
    auto* drawer = scene().CreateGameObject("drawer")->AddComponent<Drawer>(&events_, &pointer_);
    Tap(At(0, -800));
    EXPECT_EQ(drawer->startedStrokes, 0);
    EXPECT_TRUE(events_.PressStartedOverUI());
    Tap(At(0, 300));
    EXPECT_EQ(drawer->startedStrokes, 1);
    EXPECT_FALSE(events_.PressStartedOverUI());
}

TEST_F(UiTest, TargetDestroyedDuringAPressIsForgotten) {
    Log log;
    RectTransform& root = MakeCanvas();
    RectTransform& box = Box(root, "box", {0, 0}, {200, 200});
    box.gameObject().AddComponent<Recorder>(&log);
    Press(At(0, 0));
    scene().Destroy(&box.gameObject());
    Frame();
    Release();
    EXPECT_EQ(log, (Log{"box.down"}));
}

TEST_F(UiTest, WheelScrollGoesToTheScrollHandlerUnderThePointer) {
    Log log;
    RectTransform& root = MakeCanvas();
    RectTransform& list = Box(root, "list", {0, 0}, {400, 400});
    list.gameObject().AddComponent<Recorder>(&log);
    Box(list, "row", {0, 0}, {400, 80});
    pointer_.position = At(0, 0);
    pointer_.scroll = {0, 1};
    Frame();
    pointer_.scroll = {0, 0};
    EXPECT_EQ(log, (Log{"list.scroll"}));
}

}  // namespace
