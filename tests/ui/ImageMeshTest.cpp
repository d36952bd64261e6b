/*
 * Checks the geometry that UI graphics hand to the renderer, by building small canvases and
 * measuring the meshes that GetMesh returns. Two helpers reduce a mesh to its triangle area and
 * its bounding box, so the fill and aspect tests compare shapes without depending on vertex order.
 * The effects test does depend on that order, indexing vertices directly to tell copies from the
 * original. The last test counts builds to pin down which changes make a mesh stale.
 */
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;
using vorlin::test::UiTest;

namespace {

// Sums half the cross product of two edges per index triple. The absolute value makes winding
// irrelevant, but overlapping triangles count twice, so the result equals the covered area only
// for meshes without overlap.
float Area(const UiMesh& mesh) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec2 a = mesh.vertices[mesh.indices[i]].position,
                        b = mesh.vertices[mesh.indices[i + 1]].position,
                        c = mesh.vertices[mesh.indices[i + 2]].position;
        area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

// Packs the box as x, y for the minimum and z, w for the maximum. An empty mesh returns the
// inverted starting values, so emptiness has to be tested on the vertices instead.
glm::vec4 Bounds(const UiMesh& mesh) {
    glm::vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const auto& v : mesh.vertices) {
        b.x = std::min(b.x, v.position.x);
        b.y = std::min(b.y, v.position.y);
        b.z = std::max(b.z, v.position.x);
        b.w = std::max(b.w, v.position.y);
    }
    return b;
}

// One image is reused throughout, so origin, amount and direction carry over from step to step
// unless set again.
TEST_F(UiTest, FillMethodsCoverTheFilledPart) {
    RectTransform& root = MakeCanvas();
    Image* img = Box(root, "gauge", {0, 0}, {400, 200}).gameObject().GetComponent<Image>();
    img->SetType(Image::Type::Filled);
    const float full = 400.0f * 200.0f;

    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0.3f);
    EXPECT_NEAR(Area(img->GetMesh()), 0.3f * full, 1.0f);
    EXPECT_NEAR(Bounds(img->GetMesh()).x, -200.0f, 1e-3f);  // from the left
    img->SetFillOrigin(1);
    EXPECT_NEAR(Bounds(img->GetMesh()).z, 200.0f, 1e-3f);  // from the right
    // 0.3 of 400 is 120 units, so the filled strip starts at 200 - 120 = 80.
    EXPECT_NEAR(Bounds(img->GetMesh()).x, 80.0f, 1e-3f);

    img->SetFillMethod(Image::FillMethod::Vertical);
    // Undoes the origin of 1 left by the horizontal case, so the fill grows from the bottom.
    img->SetFillOrigin(0);
    img->SetFillAmount(0.75f);
    EXPECT_NEAR(Area(img->GetMesh()), 0.75f * full, 1.0f);
    // 0.75 of 200 is 150 units, up from -100 to 50.
    EXPECT_NEAR(Bounds(img->GetMesh()).w, 50.0f, 1e-3f);

    // Radial from the bottom, clockwise: corners at 1/8 steps make these fractions exact.
    img->SetFillMethod(Image::FillMethod::Radial360);
    // At 0.125 the expected area is 10000, the triangle from the centre to the bottom middle and
    // the bottom-left corner (0.5 * 200 * 100). A true 45 degree sweep would cover only 5000 on
    // this 2:1 box.
    for (float f : {0.125f, 0.25f, 0.5f, 0.875f, 1.0f}) {
        img->SetFillAmount(f);
        EXPECT_NEAR(Area(img->GetMesh()), f * full, 2.0f) << f;
    }
    // A quarter clockwise from the bottom covers the bottom-left quadrant.
    img->SetFillAmount(0.25f);
    const glm::vec4 b = Bounds(img->GetMesh());
    EXPECT_NEAR(b.x, -200.0f, 1e-2f);
    EXPECT_NEAR(b.z, 0.0f, 1e-2f);
    EXPECT_NEAR(b.w, 0.0f, 1e-2f);
    img->SetFillClockwise(false);
    EXPECT_NEAR(Bounds(img->GetMesh()).z, 200.0f, 1e-2f);
    img->SetFillAmount(0.0f);
    EXPECT_TRUE(img->GetMesh().vertices.empty());
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    RectTransform& root = MakeCanvas();
    Image* img = Box(root, "pic", {0, 0}, {300, 300}).gameObject().GetComponent<Image>();
    std::vector<uint8_t> pixels(200 * 100 * 4, 255);
    img->SetSprite(Sprite::Create(Texture::FromPixels(200, 100, pixels)));
    img->SetPreserveAspect(true);
    const glm::vec4 b = Bounds(img->GetMesh());
    // The 200 x 100 sprite is scaled by 1.5, the largest factor that fits 300 x 300, and centred,
    // leaving 75 units free above and below.
    EXPECT_NEAR(b.z - b.x, 300.0f, 1e-3f);
    EXPECT_NEAR(b.w - b.y, 150.0f, 1e-3f);
    EXPECT_NEAR(b.y, -75.0f, 1e-3f);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform().size(), glm::vec2(200, 100));
}

TEST_F(UiTest, EffectsDrawCopiesBehindAndGradientsColourTheVertices) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = Box(root, "face", {0, 0}, {200, 100});
    Image* img = rt.gameObject().GetComponent<Image>();
    img->SetShape(UiShape::RoundedRect(20));
    EXPECT_EQ(img->GetMesh().vertices.size(), 4u);
    auto* gradient = rt.gameObject().AddComponent<UiGradient>();
    gradient->Set(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    auto* shadow = rt.gameObject().AddComponent<Shadow>();
    shadow->SetEffectDistance({0, -10});
    const UiMesh& mesh = img->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // The copy comes first (drawn behind), moved and in the shadow colour.
    EXPECT_EQ(mesh.vertices[0].position, mesh.vertices[4].position + glm::vec2(0, -10));
    EXPECT_EQ(mesh.vertices[0].tint, UiTint::AlphaOnly);
    EXPECT_EQ(mesh.vertices[4].color, Color(0, 0, 0, 1));  // bottom left: gradient start
    EXPECT_EQ(mesh.vertices[5].color, Color(1, 1, 1, 1));  // top left: gradient end
    shadow->SetEnabled(false);
    EXPECT_EQ(img->GetMesh().vertices.size(), 4u);
    rt.gameObject().AddComponent<Outline>();
    // Nine quads of four: the original and eight outline copies. The disabled shadow adds none.
    EXPECT_EQ(img->GetMesh().vertices.size(), 36u);
}

// Counts its mesh builds.
struct CountingGraphic : Graphic {
    int builds = 0;
    void OnPopulateMesh(UiMesh& mesh) override {
        ++builds;
        // Four identical vertices are enough, as only the number of builds matters here.
        UiVertex v;
        mesh.AddQuad(v, v, v, v);
    }
};

TEST_F(UiTest, MeshesRebuildOnlyWhenTheirInputsChange) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = Box(root, "g", {0, 0}, {100, 100}, false);
    auto* g = rt.gameObject().AddComponent<CountingGraphic>();
    g->GetMesh();
    g->GetMesh();
    EXPECT_EQ(g->builds, 1);
    g->color = Color(1, 0, 0, 0.5f);  // colours and moves need no rebuild
    rt.SetAnchoredPosition({50, 50});
    rt.transform().SetLocalScale({2, 2, 1});
    g->GetMesh();
    EXPECT_EQ(g->builds, 1);
    rt.SetSizeDelta({120, 100});
    g->GetMesh();
    EXPECT_EQ(g->builds, 2);
    Screen::SetSize(540, 960);  // the parent canvas changes size, this fixed-size element does not
    g->GetMesh();
    EXPECT_EQ(g->builds, 2);
    // Stretched anchors make the size depend on the parent, so the rectangle is no longer 120 x
    // 100 and the mesh is stale.
    rt.SetAnchors({0, 0}, {1, 1});
    g->GetMesh();
    EXPECT_EQ(g->builds, 3);
}

}  // namespace
