#include <cmath>

#include "engine/ui/DeviceType.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;
using vorlin::test::UiTest;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    float match;
    float scale;       // expected canvas scale factor
    glm::vec2 canvas;  // expected canvas size in reference units
    DeviceType device;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaling, FitsTheReferenceToTheScreen) {
    const ScreenCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    RectTransform& root = MakeCanvas(0, c.match);
    EXPECT_NEAR(root.gameObject().GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(root.size().x, c.canvas.x, 0.05f);
    EXPECT_NEAR(root.size().y, c.canvas.y, 0.05f);
    // The canvas covers the screen exactly: corners at the screen's corners (canvas-world pixels).
    const auto corners = root.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(corners[0].y, 0.0f, 0.01f);
    EXPECT_NEAR(corners[2].x, float(c.width), 0.01f);
    EXPECT_NEAR(corners[2].y, float(c.height), 0.01f);
    EXPECT_EQ(DeviceTypeForScreen(c.width, c.height), c.device);

    // A header anchored to the top edge stays glued to it on every shape of screen.
    RectTransform& header = RectTransform::Create(scene(), "Header", &root);
    header.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    header.SetPivot({0.5f, 1.0f});
    header.SetSizeDelta({0.0f, 200.0f});
    header.SetAnchoredPosition({0.0f, -90.0f});
    const auto h = header.GetWorldCorners();
    EXPECT_NEAR(h[1].y, float(c.height) - 90.0f * c.scale, 0.05f);
    EXPECT_NEAR(h[2].x - h[1].x, float(c.width), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(
        // 9:16 matches the reference exactly.
        ScreenCase{"phone_9x16", 1080, 1920, 0.0f, 1.0f, {1080, 1920}, DeviceType::iPhone},
        ScreenCase{"window_9x16", 540, 960, 0.0f, 0.5f, {1080, 1920}, DeviceType::iPhone},
        // 9:19.5 matched by width: the canvas grows taller.
        ScreenCase{"tall_9x19_5", 1080, 2340, 0.0f, 1.0f, {1080, 2340}, DeviceType::iPhoneX},
        // 3:4 matched by height (what a tablet gets): the canvas grows wider.
        ScreenCase{"tablet_3x4", 1536, 2048, 1.0f, 2048.0f / 1920.0f, {1440, 1920}, DeviceType::iPad},
        // Halfway: the geometric mean of both scales.
        ScreenCase{"tablet_3x4_half",
                   1536,
                   2048,
                   0.5f,
                   std::sqrt((1536.0f / 1080.0f) * (2048.0f / 1920.0f)),
                   {1536.0f / std::sqrt((1536.0f / 1080.0f) * (2048.0f / 1920.0f)),
                    2048.0f / std::sqrt((1536.0f / 1080.0f) * (2048.0f / 1920.0f))},
                   DeviceType::iPad}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceTypeRule, BoundariesFollowTheAspect) {
    struct Case {
        int w, h;
        DeviceType expected;
    };
    const Case cases[] = {
        {1080, 1920, DeviceType::iPhone},   // 16:9, 1.78
        {1080, 2340, DeviceType::iPhoneX},  // 19.5:9, 2.17
        {1536, 2048, DeviceType::iPad},     // 4:3, 1.33
        {1500, 2015, DeviceType::iPad},     // 1.343333 <= 1.3433334
        {1500, 2016, DeviceType::iPhone},   // 1.344
        {900, 1840, DeviceType::iPhoneX},   // 2.0444445 > 2.0444443
        {1080, 2207, DeviceType::iPhone},   // 2.0435
        {1080, 2208, DeviceType::iPhoneX},  // 2.0444445
        {1000, 1000, DeviceType::iPad},     // square
        {0, 960, DeviceType::iPhone},       // no screen yet
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceTypeForScreen(c.w, c.h), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(DeviceTypeForAspect(kTabletMaxAspect), DeviceType::iPad);
    EXPECT_EQ(DeviceTypeForAspect(kTallPhoneMinAspect), DeviceType::iPhone);
    EXPECT_EQ(DeviceTypeForAspect(std::nextafter(kTallPhoneMinAspect, 3.0f)), DeviceType::iPhoneX);
}

TEST_F(UiTest, TabletDeviceSwitchesTheScalerToMatchHeight) {
    RectTransform& root = MakeCanvas(0, 0.0f);
    auto* scaler = root.gameObject().GetComponent<CanvasScaler>();
    ApplyDeviceType(DeviceType::iPhoneX, *scaler);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
    ApplyDeviceType(DeviceType::iPad, *scaler);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
}

TEST_F(UiTest, AnchorsPivotAndStretchPlaceTheRectangle) {
    RectTransform& root = MakeCanvas();  // 1080 x 1920 canvas units at scale 1
    // Bottom-right corner, pivot at its own bottom right, 20 in from both edges.
    RectTransform& corner = RectTransform::Create(scene(), "corner", &root);
    corner.Place({1, 0}, {1, 0}, {-20, 20}, {100, 50});
    auto c = corner.GetWorldCorners();
    EXPECT_NEAR(c[2].x, 1060.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 20.0f, 1e-3f);
    EXPECT_NEAR(c[0].x, 960.0f, 1e-3f);

    // Stretched with insets: follows the parent's size.
    RectTransform& panel = RectTransform::Create(scene(), "panel", &root);
    panel.Stretch({10, 20, 30, 40});
    EXPECT_EQ(panel.size(), glm::vec2(1080 - 40, 1920 - 60));
    auto p = panel.GetWorldCorners();
    EXPECT_NEAR(p[0].x, 10.0f, 1e-3f);
    EXPECT_NEAR(p[0].y, 20.0f, 1e-3f);
    EXPECT_NEAR(p[2].x, 1050.0f, 1e-3f);
    EXPECT_NEAR(p[2].y, 1880.0f, 1e-3f);
    EXPECT_NEAR(panel.offsetMin().x, 10.0f, 1e-4f);
    EXPECT_NEAR(panel.offsetMax().y, -40.0f, 1e-4f);

    // A child of the stretched panel follows it when the screen changes shape.
    RectTransform& child = RectTransform::Create(scene(), "child", &panel);
    child.Stretch();
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(child.size(), glm::vec2(1040, 2340 - 60));

    // Setting the pivot keeps the anchored position: the rectangle moves around it.
    corner.SetPivot({0, 0});
    c = corner.GetWorldCorners();
    EXPECT_NEAR(c[0].x, 1060.0f, 1e-3f);
}

TEST_F(UiTest, MovingTheTransformDirectlyUpdatesTheAnchoredPosition) {
    RectTransform& root = MakeCanvas();
    RectTransform& parent = Box(root, "parent", {0, 0}, {400, 400});
    RectTransform& a = Box(parent, "a", {10, 20}, {50, 50});
    a.transform().SetLocalPosition({30, 40, 0});
    EXPECT_EQ(a.anchoredPosition(), glm::vec2(30, 40));
    // World moves too (a tween moving the object in canvas-world pixels).
    a.transform().SetPosition(a.transform().Position() + glm::vec3(5, 0, 0));
    EXPECT_NEAR(a.anchoredPosition().x, 35.0f, 1e-4f);

    // Re-parenting with the world position kept keeps the element where it is on screen.
    RectTransform& other = Box(root, "other", {200, -300}, {100, 100});
    const glm::vec3 before = a.WorldPivot();
    a.transform().SetParent(&other.transform(), true);
    EXPECT_NEAR(glm::distance(a.WorldPivot(), before), 0.0f, 1e-3f);
    EXPECT_NEAR(a.anchoredPosition().x, 35.0f - 200.0f, 1e-3f);
    // ... and without it, the anchored position is kept in the new parent.
    a.transform().SetParent(&parent.transform(), false);
    EXPECT_NEAR(a.anchoredPosition().x, 35.0f - 200.0f, 1e-3f);
}

TEST_F(UiTest, SiblingOrderAndScaleAreTheTransforms) {
    RectTransform& root = MakeCanvas();
    Screen::SetSize(540, 960);
    RectTransform& a = Box(root, "a", {0, 0}, {100, 100});
    a.transform().SetLocalScale({2, 2, 1});
    const auto c = a.GetWorldCorners();
    // Canvas scale 0.5 times local 2: one canvas unit per pixel for this element.
    EXPECT_NEAR(a.transform().LossyScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(c[2].x - c[0].x, 100.0f, 1e-3f);
    RectTransform& b = Box(root, "b", {0, 0}, {10, 10});
    EXPECT_EQ(b.transform().SiblingIndex(), 1);
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(a.transform().SiblingIndex(), 1);
}

}  // namespace
