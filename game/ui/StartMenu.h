#pragma once
// The start screen's menu buttons: round buttons along the left and right edges that slide in
// when the menu shows and out when one of them opens something. Each subsystem that has a way in
// from the start screen adds its button here with AddButton; where it sits, which edge it slides
// from and what opening it does to the rest of the menu come from assets/data/start_menu.json,
// under the same id.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Icons.h"

namespace vorlin {

class CustomButton;
class GameObject;
class RectTransform;

// One button's place and behaviour, as the layout file gives it.
struct MenuSlot {
    std::string id;
    int side = 1;                   // +1 on the right edge (slides in from the right), -1 on the left
    float y = 600.0f;               // height of its centre above the bottom of the screen
    bool setsInMenu = true;         // opening it blocks the tap to play until the menu shows again
    bool opensOver = true;          // it opens something over the menu (false: it acts in place)
    float incrementalsDrop = 0.0f;  // the incremental buttons dip this far while it opens
    float dropSeconds = 0.0f;
    float openDelay = 0.0f;  // seconds between the press and the opening
};

struct StartMenuLayout {
    float edgeInset = 120.0f;  // centre of a button from its edge
    float buttonSize = 170.0f;
    float slideIn = 200.0f;   // a popping button starts this far out
    float slideOut = 300.0f;  // a collapsing one ends this far out
    float popSeconds = 0.2f;
    float collapseSeconds = 0.15f;
    float wiggleSeconds = 0.7f;
    float tapToPlayY = 800.0f;
    float incrementalsY = 150.0f;
    std::vector<MenuSlot> slots;

    const MenuSlot* Slot(const std::string& id) const;
    static StartMenuLayout Defaults();
    // Reads AssetsPath()/data/start_menu.json; numbers out of range are clamped with one log line;
    // a file that cannot be used leaves the defaults and says why in error.
    static bool Load(StartMenuLayout& out, std::string& error);
    static bool LoadFromText(const std::string& text, StartMenuLayout& out, std::string& error);
};

class StartMenu : public Component {
public:
    struct Entry {
        MenuSlot slot;
        CustomButton* button = nullptr;
        GameObject* mark = nullptr;  // the notification mark
        // Whether the button belongs in the menu now, and whether its mark shows.
        std::function<bool()> available;
        std::function<bool()> marked;
        std::function<void()> open;  // what the button opens (after the menu made room)
        bool wiggleWhenMarked = false;
        float restX = 0.0f;
        Tween slide;
        Sequence wiggle;
    };

    StartMenuLayout layout = StartMenuLayout::Defaults();
    // The start screen's part of an opening (InMenu, the incremental buttons, the tap to play);
    // the screen controller fills it.
    std::function<void(const Entry&)> onEnter;

    // A button of the menu at the slot of this id (a slot the layout does not know goes at the
    // bottom of the right edge, with one log line). `open` runs when it is pressed.
    CustomButton& AddButton(const std::string& id, const std::string& label, Icon icon, const Color& face,
                            const Color& shade, std::function<void()> open);
    Entry* Find(const std::string& id);
    const std::vector<Entry>& Entries() const { return entries_; }

    // Shows the available buttons, sliding in from their edge over duration; marks refreshed.
    void Pop(float duration);
    // Slides every button out over duration and hides it at the end.
    void Collapse(float duration);
    void RefreshMarks();
    bool AnyShown() const;
    void OnDestroy() override;

private:
    void Press(size_t index);
    void Wiggle(size_t index);
    void StopWiggle(Entry& e);
    std::vector<Entry> entries_;
};

}  // namespace vorlin
