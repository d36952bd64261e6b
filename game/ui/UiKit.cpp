/*
 * Builds interface objects in code: each builder creates a child rectangle in the parent's scene,
 * adds its graphic components and returns a reference the caller can adjust further. Node places a
 * rectangle around its centre at one anchor and underlies the fixed-size builders, while Fill
 * covers its parent through Stretched. The header's Button template calls ButtonFace, then adds
 * the button component and passes it to StyleButton; ButtonLabel comes after that, because it
 * looks for the component to register its text. No state is kept between calls.
 */
#include "game/ui/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomButton.h"

namespace vorlin::uikit {

namespace {
Scene& SceneOf(RectTransform& rt) {
    return rt.gameObject().scene();
}

// Puts the alpha of c back after blending towards white, so a translucent colour keeps its
// opacity. With t at 0.35 a channel of 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48.
Color Lighten(const Color& c, float t) {
    return Color::Lerp(c, Color::White(), t).WithAlpha(c.a);
}
}  // namespace

RectTransform& RT(const Component& c) {
    return RectTransform::Of(c.gameObject());
}

RectTransform& Node(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    RectTransform& rt = RectTransform::Create(SceneOf(parent), name, &parent);
    // The pivot stays at the centre whatever the anchor, so position runs from the anchor to the
    // rectangle's middle: at kTop, y -110 with height 220 reaches from the parent's top edge to
    // 220 below it.
    rt.Place(anchor, glm::vec2(0.5f), position, size);
    return rt;
}

RectTransform& Stretched(RectTransform& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Create(SceneOf(parent), name, &parent);
    rt.Stretch();
    return rt;
}

Image& Panel(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
             glm::vec2 size, const Color& color, float radius, bool shadow) {
    RectTransform& rt = Node(parent, name, anchor, position, size);
    Image* image = rt.gameObject().AddComponent<Image>();
    image->SetShape(UiShape::RoundedRect(radius));
    image->color = color;
    if (shadow) {
        auto* s = rt.gameObject().AddComponent<Shadow>();
        s->SetEffectColor(Color(0.02f, 0.05f, 0.2f, 0.35f));
        // Y grows upwards (kTop is at y 1), so a negative distance drops the shadow below the
        // panel.
        s->SetEffectDistance(glm::vec2(0.0f, -14.0f));
        s->SetSoftness(18.0f);
    }
    return *image;
}

Image& Fill(RectTransform& parent, const std::string& name, const Color& color) {
    RectTransform& rt = Stretched(parent, name);
    Image* image = rt.gameObject().AddComponent<Image>();
    image->color = color;
    return *image;
}

Text& Label(RectTransform& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
            glm::vec2 position, glm::vec2 size, const LabelStyle& style) {
    RectTransform& rt = Node(parent, name, anchor, position, size);
    Text* label = rt.gameObject().AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(style.size);
    label->SetAlignment(style.align);
    // Text breaks at the given width, and extra lines may run past the height instead of being
    // cut. A caller that needs one line changes this afterwards, as CounterPill does.
    label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    label->color = style.color;
    // The text lies over the button or pill it names and must leave touches to it.
    label->raycastTarget = false;
    if (style.shadow > 0.0f) {
        auto* s = rt.gameObject().AddComponent<Shadow>();
        s->SetEffectColor(style.shadowColor);
        s->SetEffectDistance(glm::vec2(0.0f, -style.shadow));
    }
    if (style.outline > 0.0f) {
        auto* o = rt.gameObject().AddComponent<Outline>();
        o->SetEffectColor(style.outlineColor);
        o->SetEffectDistance(glm::vec2(style.outline));
    }
    return *label;
}

Image& IconImage(RectTransform& parent, const std::string& name, Icon icon, glm::vec2 anchor,
                 glm::vec2 position, float size) {
    RectTransform& rt = Node(parent, name, anchor, position, glm::vec2(size));
    Image* image = rt.gameObject().AddComponent<Image>();
    image->SetIcon(icon);
    image->SetPreserveAspect(true);
    image->raycastTarget = false;
    return *image;
}

Image& SpriteImage(RectTransform& parent, const std::string& name, std::shared_ptr<Sprite> sprite,
                   glm::vec2 anchor, glm::vec2 position, float size) {
    RectTransform& rt = Node(parent, name, anchor, position, glm::vec2(size));
    Image* image = rt.gameObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetPreserveAspect(true);
    image->raycastTarget = false;
    return *image;
}

RectTransform& ButtonFace(RectTransform& parent, const std::string& name, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, const ButtonStyle& style) {
    RectTransform& rt = Node(parent, name, anchor, position, size);
    GameObject& o = rt.gameObject();
    Image* face = o.AddComponent<Image>();
    // The face gets an edge a third lighter than itself; this tint is computed once, so
    // recolouring the image later does not change it.
    face->SetShape(UiShape::RoundedRect(style.radius, 5.0f, Lighten(style.face, 0.35f)));
    face->color = style.face;
    auto* gradient = o.AddComponent<UiGradient>();
    gradient->Set(Color(0.86f, 0.86f, 0.86f, 1.0f), Color::White());
    auto* lip = o.AddComponent<Shadow>();
    lip->SetEffectColor(style.shade);
    lip->SetEffectDistance(glm::vec2(0.0f, -style.lip));
    lip->SetUseGraphicAlpha(true);
    // A soft gloss across the top half.
    RectTransform& gloss = Node(rt, "Gloss", kTop, glm::vec2(0.0f, -size.y * 0.2f),
                                glm::vec2(size.x - 2.0f * style.radius * 0.6f, size.y * 0.22f));
    Image* g = gloss.gameObject().AddComponent<Image>();
    // The radius is half the gloss's height (0.22 of the button's), which rounds its ends fully.
    // On a button 190 high the gloss is 41.8 high, its middle 38 below the top edge.
    g->SetShape(UiShape::RoundedRect(size.y * 0.11f));
    g->color = Color(1.0f, 1.0f, 1.0f, 0.22f);
    g->raycastTarget = false;
    return rt;
}

// Stores the same face and shade that ButtonFace has already painted, so the active look matches
// the button as built; the greyed colours are the same for all styles.
void StyleButton(CustomButton& button, const ButtonStyle& style) {
    button.ActiveColor = style.face;
    button.UnactiveColor = Color(0.62f, 0.66f, 0.74f, 1.0f);
    button.ActiveBevelColor = style.shade;
    button.UnactiveBevelColor = Color(0.40f, 0.44f, 0.52f, 1.0f);
    button.ButtonTextActiveColor = Color::White();
    button.ButtonTextInactiveColor = Color(0.92f, 0.94f, 0.98f, 1.0f);
}

// Centres text and icon as a group by moving the text right by half an icon. On a 520 x 170 button
// with size 68 the icon is min(105.4, 102) = 102 and the shift 51; a text 240 wide then spans -69
// to 171, and the icon, centred at 51 - 120 - 51 - 8 = -128, ends at -77, 8 before the text.
Text& ButtonLabel(RectTransform& button, const std::string& text, int size, Icon icon, bool withIcon,
                  const std::string& name) {
    const glm::vec2 extent = button.size();
    LabelStyle style;
    style.size = size;
    style.outline = 3.0f;
    style.outlineColor = Color(0.05f, 0.1f, 0.25f, 0.35f);
    style.shadow = 5.0f;
    style.shadowColor = Color(0.05f, 0.1f, 0.25f, 0.35f);
    const float iconSize = std::min(extent.y * 0.62f, float(size) * 1.5f);
    const float shift = withIcon ? iconSize * 0.5f : 0.0f;
    Text& label = Label(button, name, text, kCenter, glm::vec2(shift, 4.0f),
                        glm::vec2(extent.x - 2.0f * shift - 20.0f, extent.y), style);
    if (withIcon) {
        // The measured width is capped at the room beside the icon, so a long text that wraps
        // cannot push the icon off the left of the button.
        const float width = std::min(label.preferredWidth(), extent.x - iconSize - 40.0f);
        IconImage(button, name + "Icon", icon, kCenter,
                  glm::vec2(shift - width * 0.5f - iconSize * 0.5f - 8.0f, 4.0f), iconSize);
    }
    // The first label wins: a button that already has its LabelText keeps it. A plain rectangle
    // has no CustomButton and gets just the text.
    if (auto* b = button.gameObject().GetComponent<CustomButton>()) {
        if (!b->LabelText) b->LabelText = &label;
    }
    return label;
}

}  // namespace vorlin::uikit
