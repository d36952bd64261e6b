#pragma once
// Building blocks of the interface's look: rectangles, rounded panels with soft shadows, labels
// with outlines, icons and the bright buttons with their darker lower lip.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace vorlin {

class Component;
class CustomButton;
class Image;
class RectTransform;
class Scene;
class Sprite;
class Text;

namespace uikit {

// A component's rectangle; safe while a template is still being built (before Awake).
RectTransform& RT(const Component& c);

// Anchors at one point of the parent: (0,0) bottom left .. (1,1) top right.
inline constexpr glm::vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kTopLeft{0.0f, 1.0f},
    kTopRight{1.0f, 1.0f}, kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f}, kLeft{0.0f, 0.5f},
    kRight{1.0f, 0.5f};

// Margins (left, bottom, right, top) that take a full-screen fill past the interface's rectangle on
// every side: also under the notch band a tall phone leaves above the interface.
inline constexpr glm::vec4 kScreenBleed{-40.0f, -300.0f, -40.0f, -300.0f};

RectTransform& Node(RectTransform& parent, const std::string& name, glm::vec2 anchor = kCenter,
                    glm::vec2 position = glm::vec2(0.0f), glm::vec2 size = glm::vec2(100.0f));
RectTransform& Stretched(RectTransform& parent, const std::string& name);

// A rounded panel; shadow adds a soft drop shadow under it.
Image& Panel(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
             glm::vec2 size, const Color& color, float radius, bool shadow = false);
// A flat colour over the whole parent.
Image& Fill(RectTransform& parent, const std::string& name, const Color& color);

struct LabelStyle {
    int size = 56;
    Color color = Color::White();
    TextAnchor align = TextAnchor::MiddleCenter;
    float outline = 0.0f;  // canvas units; 0 for none
    Color outlineColor = Color(0.05f, 0.1f, 0.25f, 0.8f);
    float shadow = 0.0f;  // drop distance; 0 for none
    Color shadowColor = Color(0.05f, 0.1f, 0.25f, 0.5f);
};
Text& Label(RectTransform& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
            glm::vec2 position, glm::vec2 size, const LabelStyle& style);

Image& IconImage(RectTransform& parent, const std::string& name, Icon icon, glm::vec2 anchor,
                 glm::vec2 position, float size);
Image& SpriteImage(RectTransform& parent, const std::string& name, std::shared_ptr<Sprite> sprite,
                   glm::vec2 anchor, glm::vec2 position, float size);

// A bright button: a rounded face with a lower lip of the shade colour and a light top. Its
// label (and optional icon) sit on the face. The face is the button's own image.
struct ButtonStyle {
    Color face = Color::White();
    Color shade = Color::Gray();
    float radius = 48.0f;
    float lip = 14.0f;
    int labelSize = 64;
};
// The face alone (its image, lip and gloss); StyleButton colours a button on it.
RectTransform& ButtonFace(RectTransform& parent, const std::string& name, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, const ButtonStyle& style);
void StyleButton(CustomButton& button, const ButtonStyle& style);
template <typename T = CustomButton>
T& Button(RectTransform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
          glm::vec2 size, const ButtonStyle& style) {
    RectTransform& face = ButtonFace(parent, name, anchor, position, size, style);
    T* button = face.gameObject().template AddComponent<T>();
    StyleButton(*button, style);
    return *button;
}
// Adds a label (and an icon on its left when given) to a button or any rectangle.
Text& ButtonLabel(RectTransform& button, const std::string& text, int size, Icon icon, bool withIcon,
                  const std::string& name = "Label");

}  // namespace uikit
}  // namespace vorlin
