#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;
using vorlin::test::UiTest;

namespace {

TEST_F(UiTest, ScreenAndLocalPointsRoundTripThroughRotatedScaledRectangles) {
    Screen::SetSize(540, 960);
    RectTransform& root = MakeCanvas();
    RectTransform& parent = Box(root, "parent", {120, -300}, {500, 300});
    parent.transform().SetLocalEulerAngles({0, 0, 30});
    parent.transform().SetLocalScale({1.5f, 0.8f, 1});
    RectTransform& child = Box(parent, "child", {40, 20}, {100, 100});
    child.transform().SetLocalEulerAngles({0, 0, -75});

    for (glm::vec2 screen : {glm::vec2(10, 10), glm::vec2(270, 480), glm::vec2(530, 900)}) {
        glm::vec2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child, screen, local));
        const glm::vec3 world = child.LocalToWorld() * glm::vec4(local, 0, 1);
        const glm::vec2 back = RectTransformUtility::WorldToScreenPoint(nullptr, world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
    }
    // The pivot's screen point is inside the rectangle; a point far away is not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
        child, RectTransformUtility::PivotScreenPoint(child)));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(child, {0, 0}));
    // Screen y grows downwards: the top of the canvas is screen row 0.
    RectTransform& top = RectTransform::Create(scene(), "top", &root);
    top.Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 100});
    EXPECT_NEAR(RectTransformUtility::PivotScreenPoint(top).y, 0.0f, 1e-3f);

    // Seen edge on (turned 90 degrees about y), a rectangle has no point under the pointer.
    child.transform().SetLocalEulerAngles({0, 90, 0});
    glm::vec2 local;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child, {270, 480}, local));
}

TEST_F(UiTest, WorldPointsReachTheUiAndComeBack) {
    Screen::SetSize(540, 960);
    RectTransform& root = MakeCanvas();
    GameObject* camObject = scene().CreateGameObject("Main Camera");
    camObject->tag = "MainCamera";
    Camera* cam = camObject->AddComponent<Camera>();
    camObject->transform().SetPosition({2, 3, -12});
    cam->fieldOfView = 50;

    // A rider at a world point: its screen point, an icon placed there in the UI, and the
    // point of the drawing plane under that icon.
    for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(4.5f, -2, 0), glm::vec3(-3, 6, 0)}) {
        const glm::vec2 screen = RectTransformUtility::WorldToScreenPoint(cam, world);
        RectTransform& icon = RectTransform::Create(scene(), "icon", &root);
        icon.Place(glm::vec2(0.5f), glm::vec2(0.5f),
                   RectTransformUtility::ScreenPointToAnchoredPosition(root, screen), {50, 50});
        const glm::vec2 iconScreen = RectTransformUtility::PivotScreenPoint(icon);
        EXPECT_NEAR(iconScreen.x, screen.x, 1e-2f);
        EXPECT_NEAR(iconScreen.y, screen.y, 1e-2f);
        const auto onPlane = RectTransformUtility::ScreenPointToWorldOnPlane(*cam, iconScreen, 0.0f);
        ASSERT_TRUE(onPlane.has_value());
        EXPECT_NEAR(glm::distance(*onPlane, world), 0.0f, 1e-3f);
    }

    // One element moved onto another across parents (a coin flying to the counter).
    RectTransform& counter = Box(root, "counter", {-200, 800}, {120, 60});
    RectTransform& layer = Box(root, "fly layer", {50, -100}, {800, 800});
    layer.transform().SetLocalScale({1.25f, 1.25f, 1});
    RectTransform& coin = Box(layer, "coin", {0, 0}, {40, 40});
    coin.SetAnchoredPosition(RectTransformUtility::PivotInLocalSpace(counter, layer));
    EXPECT_NEAR(glm::distance(coin.WorldPivot(), counter.WorldPivot()), 0.0f, 1e-2f);
}

}  // namespace
