// The look of the end widget: a quarter-circle gauge painted when first drawn (a basic and an easy
// version), the nine flash tiles over it and the two centre bursts, the swinging cursor with its
// arrow, the feedback word, and the full-screen tap area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ending/EndWidget.h"
#include "game/ending/EndingContent.h"
#include "game/ui/UiKit.h"

namespace vorlin {

namespace {

using namespace uikit;

constexpr float kRadius = 560.0f;  // canvas units, outer edge of the gauge
constexpr float kInner = 0.68f;    // inner edge as a share of the radius
constexpr int kGaugePixels = 512;

// Pressing anywhere while the widget waits stops the cursor.
class EndWidgetHotZone : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData& data) override {
        data.Use();
        if (EndWidget::Instance) EndWidget::Instance->CheckEndValue(false);
    }
};

struct Band {
    float lo, hi;
    Color color;
};

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The gauge's quadrant: pixel (0, bottom) is the centre of the circle.
std::vector<uint8_t> PaintGauge(bool easy) {
    const Color normal(1.0f, 0.42f, 0.30f, 1.0f), good(1.0f, 0.83f, 0.22f, 1.0f),
        perfect(0.32f, 0.92f, 0.42f, 1.0f);
    const std::vector<Band> bands =
        easy ? std::vector<Band>{{0, 6, normal},
                                 {6, 28.5f, good},
                                 {28.5f, 62.5f, perfect},
                                 {62.5f, 85, good},
                                 {85, 90, normal}}
             : std::vector<Band>{
                   {0, 17, normal}, {17, 40, good}, {40, 51, perfect}, {51, 74, good}, {74, 90, normal}};
    const int n = kGaugePixels;
    std::vector<uint8_t> rgba(size_t(n) * n * 4, 0);
    const float px = 1.0f / float(n);  // one pixel in units of the radius
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = (float(x) + 0.5f) * px, fy = (float(n - 1 - y) + 0.5f) * px;
            const float r = std::sqrt(fx * fx + fy * fy);
            const float deg = std::atan2(fy, fx) * 57.2957795f;
            // A dark rim around the coloured ring, then the ring, with white seams between bands.
            const float rim = 0.035f;
            const float outer = 1.0f - Smooth(1.0f - 1.5f * px, 1.0f, r);
            const float inner = Smooth((kInner - rim) - 1.5f * px, kInner - rim, r);
            float coverage = outer * inner;
            if (coverage <= 0.0f) continue;
            Color c(0.10f, 0.13f, 0.30f, 0.85f);
            const bool inRing = r > kInner && r < 1.0f - rim;
            if (inRing) {
                Color band = normal;
                for (const Band& b : bands)
                    if (deg >= b.lo && deg <= b.hi) band = b.color;
                // Lighter towards the outside, like a glossy strip.
                const float shade = 0.82f + 0.18f * (r - kInner) / (1.0f - rim - kInner);
                c = Color(band.r * shade, band.g * shade, band.b * shade, 1.0f);
                float seam = 0.0f;
                for (const Band& b : bands) {
                    const float d = std::fabs(deg - b.lo) * 0.01745f * r;  // arc distance to a seam
                    seam = std::max(seam, 1.0f - Smooth(0.0f, 3.0f * px, d));
                }
                c = Color::Lerp(c, Color::White(), seam * 0.9f);
                const float edge = std::min(r - kInner, (1.0f - rim) - r);
                c = Color::Lerp(c, Color(0.10f, 0.13f, 0.30f, 0.85f), 1.0f - Smooth(0.0f, 1.5f * px, edge));
            }
            // The quadrant's straight edges are soft too.
            coverage *= Smooth(-1.0f * px, 1.0f * px, fy) * Smooth(-1.0f * px, 1.0f * px, fx);
            uint8_t* p = &rgba[(size_t(y) * n + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = uint8_t(std::lround(std::clamp(c.a * coverage, 0.0f, 1.0f) * 255));
        }
    }
    return rgba;
}

// Painted when first drawn: the easy gauge only in the levels that show it.
std::shared_ptr<Sprite> GaugeSprite(bool easy) {
    const int n = kGaugePixels;
    auto texture = Texture::Painted(
        n, n, [easy] { return PaintGauge(easy); }, easy ? "end widget easy" : "end widget basic");
    auto s = Sprite::Create(texture, {}, {0.0f, 0.0f}, float(n) / kRadius);
    s->name = easy ? "EasyWidgetSprite" : "BasicWidgetSprite";
    return s;
}

// A white arc of the ring from lo to hi degrees, centred on the gauge's centre.
Image& Tile(RectTransform& parent, const std::string& name, float lo, float hi) {
    RectTransform& rt = Node(parent, name, kBottomLeft, glm::vec2(0.0f), glm::vec2(2.0f * kRadius));
    rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt.SetPivot(glm::vec2(0.5f));
    rt.SetAnchoredPosition(glm::vec2(0.0f));
    rt.transform().SetLocalEulerAngles({0.0f, 0.0f, lo});
    Image& image = *rt.gameObject().AddComponent<Image>();
    image.SetShape(UiShape::Ring(kRadius * (1.0f - kInner) - 20.0f));
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Radial360);
    image.SetFillOrigin(1);
    image.SetFillClockwise(false);
    image.SetFillAmount((hi - lo) / 360.0f);
    image.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    image.raycastTarget = false;
    rt.gameObject().SetActive(false);
    return image;
}

}  // namespace

EndWidget& BuildEndWidget(RectTransform& parent) {
    const EndingContent& content = LoadedEndingContent();
    RectTransform& root = Stretched(parent, "EndWidget");

    // The tap area covers the screen; it is drawn clear.
    RectTransform& hot = Stretched(root, "HotZone");
    Image& hotImage = *hot.gameObject().AddComponent<Image>();
    hotImage.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    hot.gameObject().AddComponent<EndWidgetHotZone>();

    // The gauge's centre sits low and left so that its quarter circle fills the middle.
    RectTransform& visual =
        Node(root, "VisualRoot", kCenter, glm::vec2(-kRadius * 0.5f, -kRadius * 0.62f), glm::vec2(0.0f));
    RectTransform& gauge = Node(visual, "WidgetImage", kCenter, glm::vec2(0.0f), glm::vec2(kRadius));
    gauge.SetPivot(glm::vec2(0.0f));
    gauge.SetAnchoredPosition(glm::vec2(0.0f));
    Image& gaugeImage = *gauge.gameObject().AddComponent<Image>();
    gaugeImage.raycastTarget = false;
    auto basic = GaugeSprite(false), easy = GaugeSprite(true);
    gaugeImage.SetSprite(basic);

    // Tiles of the normal gauge, index 0 at 90 degrees to 8 at 0 degrees.
    const float bounds[10] = {90.0f, 85.0f, 73.5f, 62.5f, 51.0f, 40.0f, 28.5f, 17.5f, 6.0f, 0.0f};
    std::array<Image*, 9> tiles{};
    for (int i = 0; i < 9; ++i)
        tiles[size_t(i)] = &Tile(visual, "WhiteTile" + std::to_string(i), bounds[i + 1], bounds[i]);
    Image& centre = Tile(visual, "CenterTile", 40.0f, 51.0f);
    Image& easyCentre = Tile(visual, "EasyCenterTile", 28.5f, 62.5f);

    // The cursor turns about the gauge's centre; its arrow rides at the tip.
    RectTransform& cursor = Node(visual, "EndCursor", kCenter, glm::vec2(0.0f), glm::vec2(0.0f));
    RectTransform& needle =
        Node(cursor, "Needle", kCenter, glm::vec2(0.0f), glm::vec2(kRadius + 30.0f, 26.0f));
    needle.SetPivot(glm::vec2(0.0f, 0.5f));
    needle.SetAnchoredPosition(glm::vec2(-20.0f, 0.0f));
    Image& needleImage = *needle.gameObject().AddComponent<Image>();
    needleImage.SetShape(UiShape::RoundedRect(13.0f, 5.0f, Color(0.10f, 0.13f, 0.30f, 1.0f)));
    needleImage.color = Color::White();
    needleImage.raycastTarget = false;
    Image& hub = Panel(cursor, "Hub", kCenter, glm::vec2(0.0f), glm::vec2(90.0f), Color::White(), 45.0f);
    hub.SetShape(UiShape::Circle(8.0f, Color(0.10f, 0.13f, 0.30f, 1.0f)));
    hub.raycastTarget = false;
    Image& arrow = IconImage(cursor, "Arrow", Icon::Arrow, kCenter, glm::vec2(kRadius + 55.0f, 0.0f), 110.0f);
    arrow.transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    arrow.color = content.BaseArrowColor;
    arrow.raycastTarget = false;

    // The feedback word rises above the gauge (outside VisualRoot: it outlives a miss).
    LabelStyle style;
    style.size = 130;
    style.outline = 6.0f;
    style.shadow = 8.0f;
    Text& text =
        Label(root, "EndText", "", kCenter, glm::vec2(0.0f, 480.0f), glm::vec2(1000.0f, 220.0f), style);
    text.raycastTarget = false;

    auto* widget = root.gameObject().AddComponent<EndWidget>();
    widget->VisualRoot = &visual.gameObject();
    widget->HotZone = &hot.gameObject();
    widget->EndCursor = &cursor.transform();
    widget->WidgetImage = &gaugeImage;
    widget->BasicWidgetSprite = basic;
    widget->EasyWidgetSprite = easy;
    widget->Arrow = &arrow;
    widget->BaseArrowColor = content.BaseArrowColor;
    widget->EndText = &text;
    widget->PerfectColor = content.PerfectColor;
    widget->GoodColor = content.GoodColor;
    widget->NotBadColor = content.NotBadColor;
    widget->WhiteTiles = tiles;
    widget->CenterTile = &centre;
    widget->EasyCenterTile = &easyCentre;
    widget->BlinkingDuration = content.BlinkingDuration;
    widget->FeedBackQTEDuration = content.FeedBackQTEDuration;
    widget->EasyWidgetBeforeThisLevel = content.EasyWidgetBeforeThisLevel;
    visual.gameObject().SetActive(false);
    hot.gameObject().SetActive(false);
    return *widget;
}

}  // namespace vorlin
