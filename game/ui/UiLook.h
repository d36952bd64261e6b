#pragma once
// The interface's shared look: its bold font, label and button styles, the HUD's counter pill and
// the frame every popup over the dark background is built in.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/ui/Icons.h"
#include "game/ui/UiKit.h"

namespace vorlin {

class Font;
class GameObject;
class RectTransform;
class Text;

std::shared_ptr<Font> Bold();
// Draws the label in the bold face when the face has all the letters of its text, or of the
// sample of what it will show (the bold face has Latin letters only); a text in another script
// keeps the label's font, which has them.
void UseBoldFace(Text& label, std::string_view sample = {});
uikit::LabelStyle Headline(int size, Color color = Color::White());
uikit::LabelStyle Body(int size, Color color);
uikit::ButtonStyle Style(const Color& face, const Color& shade, float radius = 48.0f);
// A translucent pill of the HUD with an icon at its left and a number.
Text& CounterPill(RectTransform& parent, const std::string& name, Icon icon, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, RectTransform** root);

// A popup over the dark background: a full-screen root with a centred white panel ("Content").
struct PopupFrame {
    GameObject* root;
    RectTransform* content;
};
PopupFrame MakePopupFrame(RectTransform& parent, const std::string& name, glm::vec2 size,
                          const std::string& title);

}  // namespace vorlin
