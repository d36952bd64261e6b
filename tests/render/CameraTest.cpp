// Camera maths without a GL context: projections, conversions and which camera is the main one.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

using namespace vorlin;

namespace {

class CameraMaths : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        Screen::Reset();
    }
    void TearDown() override { Application::Instance().Reset(); }
    Camera* Make(const std::string& name, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject* go = Application::Instance().scene().CreateGameObject(name);
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraMaths, ScreenAxesMatchTheSideView) {
    Camera* cam = Make("cam", {0, 0, -10});
    cam->fieldOfView = 90.0f;
    // Centre of the screen, at the distance of the plane.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {270, 480, 10}, 1e-3f, "centre");
    // +y in the world is up on screen, i.e. towards screen row 0; +x is to the right.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 0}), {270, 0, 10}, 1e-2f, "top edge");
    const float halfWidth = 10.0f * 540.0f / 960.0f;
    ExpectNear(cam->WorldToScreenPoint({halfWidth, 0, 0}), {540, 480, 10}, 1e-2f, "right edge");
    ExpectNear(cam->WorldToViewportPoint({halfWidth, 10, 0}), {1, 1, 10}, 1e-4f, "viewport top right");
}

TEST_F(CameraMaths, WorldScreenRoundTripsForEveryKindOfCamera) {
    struct Case {
        const char* name;
        bool ortho;
        glm::vec3 pos, euler;
        Rect rect;
        int targetW, targetH;  // 0: the screen
    };
    const Case cases[] = {
        {"game camera", false, {12, 30, -42}, {8, -5, 0}, {0, 0, 1, 1}, 0, 0},
        {"orthographic", true, {-3, 2, -20}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0},
        {"shop viewport", false, {0, 5, -30}, {10, 0, 0}, {0, 0.35f, 1, 0.65f}, 0, 0},
        {"render texture", false, {100, 0, -5}, {0, -25, 0}, {0, 0, 1, 1}, 256, 128},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {5, 31, 0}, {-7.5f, 18, 2}, {14, 26, -6}};
    for (const Case& c : cases) {
        Camera* cam = Make(c.name, c.pos, c.euler);
        cam->orthographic = c.ortho;
        cam->orthographicSize = 12.0f;
        cam->fieldOfView = 25.0f;
        cam->rect = c.rect;
        if (c.targetW) cam->targetTexture = RenderTexture::Create(c.targetW, c.targetH);
        for (const glm::vec3& p : points) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f, std::string(c.name) + " screen");
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f,
                       std::string(c.name) + " viewport");
            // A screen point over the plane z = 0 maps back to the point on it.
            if (p.z == 0.0f) {
                auto onPlane = cam->ScreenToPlaneZ({s.x, s.y}, 0.0f);
                ASSERT_TRUE(onPlane) << c.name;
                ExpectNear(*onPlane, p, 2e-3f, std::string(c.name) + " plane");
            }
        }
        Application::Instance().scene().Destroy(&cam->gameObject());
        Application::Instance().RunFrame(0.0f);
    }
}

TEST_F(CameraMaths, ViewportRectPlacesTheViewAboveABottomStrip) {
    Camera* cam = Make("cam", {0, 0, -10});
    cam->rect = Rect(0.0f, 0.25f, 1.0f, 0.75f);
    const Rect px = cam->pixelRect();
    EXPECT_FLOAT_EQ(px.y, 240.0f);
    EXPECT_FLOAT_EQ(px.height, 720.0f);
    // The view's centre is in the middle of the upper three quarters of the screen.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {270, 360, 10}, 1e-3f, "centre");
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 720.0f);
    // Out-of-range rects are clamped to the target.
    cam->rect = Rect(-0.5f, 0.5f, 2.0f, 1.0f);
    EXPECT_EQ(cam->pixelRect(), Rect(0, 480, 540, 480));
}

TEST_F(CameraMaths, RayFromTheScreenAndPlaneHits) {
    Camera* cam = Make("cam", {0, 0, -10});
    const Ray ray = cam->ScreenPointToRay({270, 480});
    ExpectNear(ray.direction, {0, 0, 1}, 1e-5f, "straight ahead");
    auto hit = ray.IntersectPlaneZ(-8.0f);  // the trail's plane, in front of the game plane
    ASSERT_TRUE(hit);
    ExpectNear(*hit, {0, 0, -8}, 1e-4f, "hit");
    EXPECT_FALSE(ray.IntersectPlaneZ(-20.0f));  // behind the camera
    Ray sideways{{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(sideways.IntersectPlaneZ(5.0f));
}

TEST_F(CameraMaths, MainCameraIsTheTaggedOneWithTheLowestDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = Make("plain", {0, 0, 0});
    EXPECT_EQ(Camera::main(), plain);  // no tagged camera: the first one drawing to the screen
    Camera* a = Make("a", {0, 0, 0});
    Camera* b = Make("b", {0, 0, 0});
    a->gameObject().tag = b->gameObject().tag = "MainCamera";
    a->depth = 2;
    b->depth = -1;
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->targetTexture = RenderTexture::Create(8, 8);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
