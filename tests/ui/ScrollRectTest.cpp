#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;
using vorlin::test::UiTest;

namespace {

glm::vec2 At(float x, float y) {
    return {540.0f + x, 960.0f - y};
}

class ScrollTest : public UiTest {
protected:
    // A 400 x 600 vertical list of 2000 units of content, its top at the view's top.
    ScrollRect& MakeList(RectTransform& parent, glm::vec2 position = {0, 0}, bool vertical = true) {
        RectTransform& view = Box(parent, vertical ? "list" : "pager", position, {400, 600});
        view.gameObject().AddComponent<RectMask2D>();
        RectTransform& content = RectTransform::Create(scene(), "content", &view);
        if (vertical) {
            content.SetAnchors({0, 1}, {1, 1});
            content.SetPivot({0.5f, 1});
            content.SetSizeDelta({0, 2000});
        } else {
            content.SetAnchors({0, 0}, {0, 1});
            content.SetPivot({0, 0.5f});
            content.SetSizeDelta({2000, 0});
        }
        content.SetAnchoredPosition({0, 0});
        auto* scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll->content = &content;
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        return *scroll;
    }
};

TEST_F(ScrollTest, DragMovesTheContentWithThePointer) {
    RectTransform& root = MakeCanvas();
    ScrollRect& list = MakeList(root);
    Press(At(0, 0));
    MoveTo(At(0, 20));
    MoveTo(At(0, 120));
    // The content follows 1:1 from where the drag began (past the threshold, at 20).
    EXPECT_NEAR(list.content->anchoredPosition().y, 100.0f, 1e-3f);
    Release();
}

TEST_F(ScrollTest, AFlickKeepsScrollingAndSlowsDown) {
    RectTransform& root = MakeCanvas();
    ScrollRect& list = MakeList(root);
    Press(At(0, -200));
    for (int i = 1; i <= 6; ++i) MoveTo(At(0, -200 + 40.0f * float(i)));  // 40 units per frame
    Release();
    const float atRelease = list.content->anchoredPosition().y;
    const float v0 = list.velocity.y;
    EXPECT_GT(v0, 1000.0f);  // close to 40 * 60 = 2400 units per second
    EXPECT_LT(v0, 2400.0f * 1.01f);

    Frame();
    const float v1 = list.velocity.y;
    // One frame of deceleration: velocity *= rate^dt.
    EXPECT_NEAR(v1, v0 * std::pow(list.decelerationRate, 1.0f / 60.0f), 1e-2f * v0);
    EXPECT_GT(list.content->anchoredPosition().y, atRelease);

    for (int i = 0; i < 600 && list.velocity.y != 0.0f; ++i) Frame();
    EXPECT_EQ(list.velocity.y, 0.0f);
    const float rest = list.content->anchoredPosition().y;
    // Coasting distance of an exponential decay: about v0 / -ln(rate).
    EXPECT_NEAR(rest - atRelease, v0 / -std::log(list.decelerationRate), 0.15f * v0);
    // Stopped inside the content's range (2000 - 600 = 1400 of travel).
    EXPECT_LE(rest, 1400.0f + 1.0f);

    // Without inertia it stops where it is released.
    list.inertia = false;
    list.content->SetAnchoredPosition({0, 500});
    Press(At(0, 0));
    MoveTo(At(0, 40));
    MoveTo(At(0, 80));
    Release();
    const float stop = list.content->anchoredPosition().y;
    Frame();
    Frame();
    EXPECT_EQ(list.content->anchoredPosition().y, stop);
}

TEST_F(ScrollTest, PulledPastTheEndItStretchesAndSpringsBack) {
    RectTransform& root = MakeCanvas();
    ScrollRect& list = MakeList(root);
    Press(At(0, 0));
    MoveTo(At(0, -20));
    MoveTo(At(0, -300));  // pulling the top down: past the start
    const float pulled = list.content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -300.0f);  // rubber band: less than the pointer moved
    Release();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(list.content->anchoredPosition().y, 0.0f, 0.5f);

    // Clamped never leaves the range.
    list.movementType = ScrollRect::MovementType::Clamped;
    Press(At(0, 0));
    MoveTo(At(0, -20));
    MoveTo(At(0, -300));
    EXPECT_NEAR(list.content->anchoredPosition().y, 0.0f, 1e-3f);
    Release();
}

TEST_F(ScrollTest, NormalizedPositionSpansTheContent) {
    RectTransform& root = MakeCanvas();
    ScrollRect& list = MakeList(root);
    EXPECT_NEAR(list.verticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top
    list.SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(list.content->anchoredPosition().y, 1400.0f, 1e-2f);
    list.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(list.content->anchoredPosition().y, 700.0f, 1e-2f);
}

TEST_F(ScrollTest, CrossAxisDragsGoToTheOuterScrollView) {
    RectTransform& root = MakeCanvas();
    ScrollRect& pager = MakeList(root, {0, 0}, false);
    // A vertical list on the pager's first page, right over the pager's view.
    ScrollRect& list = MakeList(*pager.content.Get(), {-800, 0}, true);
    RectTransform& row = Box(*list.content.Get(), "row", {0, 900}, {380, 100});
    int clicks = 0;
    row.gameObject().AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });

    // Vertical: the list scrolls, the pager stays.
    Press(At(0, 0));
    MoveTo(At(2, 30));
    MoveTo(At(4, 130));
    EXPECT_NEAR(list.content->anchoredPosition().y, 100.0f, 1e-3f);
    Release();
    EXPECT_EQ(pager.content->anchoredPosition().x, 0.0f);

    // Horizontal, starting on the button: the pager pages, the list holds still, no click.
    list.StopMovement();
    list.content->SetAnchoredPosition({0, 0});
    Press(At(0, 100));
    MoveTo(At(-30, 102));
    MoveTo(At(-150, 104));
    EXPECT_NEAR(pager.content->anchoredPosition().x, -120.0f, 1e-3f);
    EXPECT_EQ(list.content->anchoredPosition().y, 0.0f);
    EXPECT_TRUE(pager.isDragging());
    EXPECT_FALSE(list.isDragging());
    Release();
    EXPECT_FALSE(pager.isDragging());
    EXPECT_EQ(clicks, 0);

    // Without forwarding the list keeps the drag (and cannot move sideways).
    pager.StopMovement();
    pager.content->SetAnchoredPosition({0, 0});
    for (int i = 0; i < 5; ++i) Frame();
    list.forwardCrossAxisDrags = false;
    Press(At(0, 0));
    MoveTo(At(-30, 0));
    MoveTo(At(-150, 0));
    Release();
    EXPECT_EQ(pager.content->anchoredPosition().x, 0.0f);
}

TEST(SmoothDampTest, ReachesTheTargetWithoutOvershoot) {
    float v = 0.0f, x = 100.0f;
    float previous = x;
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 0.0f, v, 0.1f, 1e9f, 1.0f / 60.0f);
        EXPECT_LE(x, previous);
        EXPECT_GE(x, 0.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 0.0f, 0.01f);
}

}  // namespace
