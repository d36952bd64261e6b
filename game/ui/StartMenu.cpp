/*
 * Reads the layout of the start screen's edge buttons from JSON, then creates, slides, marks and
 * opens those buttons. AddButton copies the slot with the matching id into an entry, so the layout
 * has to be in place before buttons are added. Buttons start hidden: Pop shows the available ones
 * and refreshes their marks, and Collapse slides them out and hides them. A press runs onEnter,
 * which makes room, and then the entry's open, at once or after a delay. Each entry keeps its own
 * slide and wiggle tweens, killed before new ones take their place.
 */
#include "game/ui/StartMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLook.h"
#include "game/ui/UiStyle.h"

namespace vorlin {

using namespace uikit;
using nlohmann::json;

namespace {

// A missing key counts as success and leaves out as it was, which is how defaults survive a
// partial file. A value that is not a finite number fails the load, while one out of range is only
// clamped: an edgeInset of 20 becomes 60.
bool ReadRanged(const json& j, const char* name, float& out, float lo, float hi, const std::string& where,
                std::string& error) {
    if (!j.contains(name)) return true;
    const json& v = j.at(name);
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        error = "start_menu.json: " + where + "\"" + name + "\" is not a number";
        return false;
    }
    const float d = v.get<float>();
    const float c = std::clamp(d, lo, hi);
    if (c != d)
        Log::Warning("start_menu.json: {}\"{}\" {} is outside {}..{}; using {}", where, name, d, lo, hi, c);
    out = c;
    return true;
}

float AnchoredX(const Component& c) {
    return RectTransform::Of(c.gameObject()).anchoredPosition().x;
}

void SetAnchoredX(GameObject& o, float x) {
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchoredPosition(glm::vec2(x, rt.anchoredPosition().y));
}

// Places the object at from straight away, so it is not seen at its old position before the
// tween's first step. A negative duration is treated as zero.
Tween SlideX(GameObject& o, float from, float to, float duration) {
    SetAnchoredX(o, from);
    GameObject* target = &o;
    return Tweens::Value(from, to, std::max(duration, 0.0f), [target](float x) { SetAnchoredX(*target, x); })
        .SetEase(Ease::OutQuad)
        .SetUpdate(true)
        .SetLink(o);
}

}  // namespace

const MenuSlot* StartMenuLayout::Slot(const std::string& id) const {
    for (const MenuSlot& s : slots)
        if (s.id == id) return &s;
    return nullptr;
}

StartMenuLayout StartMenuLayout::Defaults() {
    StartMenuLayout l;
    // The fields follow MenuSlot's order: the shop sits on the right edge at height 1100, the
    // incremental buttons dip 225 over 0.2 s, and it opens 0.1 s after the press.
    l.slots = {{"shop", 1, 1100, true, true, 225, 0.2f, 0.1f},
               {"codes", 1, 870, false, true, 0, 0, 0},
               {"onlineReward", 1, 640, false, false, 0, 0, 0},
               {"dailyRewards", -1, 1100, true, true, 200, 0.1f, 0},
               {"dailyMissions", -1, 640, true, true, 200, 0.1f, 0}};
    return l;
}

bool StartMenuLayout::LoadFromText(const std::string& text, StartMenuLayout& out, std::string& error) {
    std::string parseError;
    const json j = ParseJson(text, &parseError);
    if (j.is_discarded() || !j.is_object()) {
        error = "start_menu.json: " + (j.is_discarded() ? parseError : std::string("not an object"));
        return false;
    }
    // All reading goes into a local copy that is moved to out only at the end, so a failure
    // halfway leaves the caller's layout untouched.
    StartMenuLayout l = Defaults();
    if (!ReadRanged(j, "edgeInset", l.edgeInset, 60, 540, "", error) ||
        !ReadRanged(j, "buttonSize", l.buttonSize, 80, 400, "", error) ||
        !ReadRanged(j, "slideIn", l.slideIn, 0, 1080, "", error) ||
        !ReadRanged(j, "slideOut", l.slideOut, 0, 1080, "", error) ||
        !ReadRanged(j, "popSeconds", l.popSeconds, 0, 5, "", error) ||
        !ReadRanged(j, "collapseSeconds", l.collapseSeconds, 0, 5, "", error) ||
        !ReadRanged(j, "wiggleSeconds", l.wiggleSeconds, 0.1f, 10, "", error) ||
        !ReadRanged(j, "tapToPlayY", l.tapToPlayY, 0, 1920, "", error) ||
        !ReadRanged(j, "incrementalsY", l.incrementalsY, 0, 1920, "", error))
        return false;
    if (j.contains("buttons")) {
        const json& list = j["buttons"];
        if (!list.is_array() || list.size() > 16) {
            error = "start_menu.json: \"buttons\" is not a list of at most 16 buttons";
            return false;
        }
        // A "buttons" list replaces the default slots as a whole instead of merging with them. A
        // button left out of it has no slot, and a field left out takes MenuSlot's default, such
        // as y 600, not the value in Defaults().
        l.slots.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string where = "buttons[" + std::to_string(i) + "].";
            if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) {
                error = "start_menu.json: " + where + "id is missing";
                return false;
            }
            MenuSlot s;
            s.id = e["id"].get<std::string>();
            const std::string side = e.value("side", std::string("right"));
            if (side != "left" && side != "right") {
                error = "start_menu.json: " + where + "side is neither \"left\" nor \"right\"";
                return false;
            }
            s.side = side == "left" ? -1 : 1;
            for (auto [key, flag] :
                 {std::pair{"setsInMenu", &s.setsInMenu}, std::pair{"opensOver", &s.opensOver}}) {
                if (!e.contains(key)) continue;
                if (!e[key].is_boolean()) {
                    error = "start_menu.json: " + where + key + " is not true or false";
                    return false;
                }
                *flag = e[key].get<bool>();
            }
            if (!ReadRanged(e, "y", s.y, 0, 1920, where, error) ||
                !ReadRanged(e, "incrementalsDrop", s.incrementalsDrop, 0, 1000, where, error) ||
                !ReadRanged(e, "dropSeconds", s.dropSeconds, 0, 5, where, error) ||
                !ReadRanged(e, "openDelay", s.openDelay, 0, 5, where, error))
                return false;
            l.slots.push_back(std::move(s));
        }
    }
    out = std::move(l);
    return true;
}

bool StartMenuLayout::Load(StartMenuLayout& out, std::string& error) {
    const std::string path = AssetsPath() + "/data/start_menu.json";
    auto text = ReadFile(path);
    if (!text) {
        error = "start_menu.json: cannot read " + path;
        return false;
    }
    return LoadFromText(*text, out, error);
}

// Creates the button hidden and records it. The available, marked and wiggleWhenMarked fields stay
// at their defaults, so without further setup the button is available and unmarked; Find gives
// access to change them.
CustomButton& StartMenu::AddButton(const std::string& id, const std::string& label, Icon icon,
                                   const Color& face, const Color& shade, std::function<void()> open) {
    Entry e;
    if (const MenuSlot* s = layout.Slot(id)) {
        e.slot = *s;
    } else {
        Log::Warning("start_menu.json has no button \"{}\"; it goes at the bottom of the right edge", id);
        // The other fields keep MenuSlot's defaults: right edge, opens over the menu, no delay.
        // Each unknown id gets this same spot.
        e.slot.id = id;
        e.slot.y = 420.0f;
    }
    const float size = layout.buttonSize;
    const glm::vec2 anchor = e.slot.side > 0 ? kBottomRight : kBottomLeft;
    // The offset points inward from the anchored edge: with an inset of 120 it is -120 on the
    // right and +120 on the left.
    e.restX = float(e.slot.side) * -layout.edgeInset;
    RectTransform& root = RectTransform::Of(gameObject());
    std::string name = id + "Button";
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    CustomButton& b = Button(root, name, anchor, glm::vec2(e.restX, e.slot.y), glm::vec2(size),
                             Style(face, shade, size * 0.3f));
    RectTransform& rt = RectTransform::Of(b.gameObject());
    IconImage(rt, "Icon", icon, kCenter, glm::vec2(0, size * 0.12f), size * 0.5f);
    Label(rt, "Label", label, kBottom, glm::vec2(0, size * 0.2f), glm::vec2(size * 1.15f, size * 0.3f),
          Headline(int(size * 0.2f)));
    Image& mark = Panel(rt, "Mark", kTopRight, glm::vec2(-size * 0.08f, -size * 0.08f),
                        glm::vec2(size * 0.28f), UiStyle::Get().Danger, size * 0.14f);
    mark.raycastTarget = false;
    Label(RT(mark), "Text", "!", kCenter, glm::vec2(0, 1), glm::vec2(size * 0.28f),
          Headline(int(size * 0.22f)));
    mark.gameObject().SetActive(false);
    e.button = &b;
    e.mark = &mark.gameObject();
    e.open = std::move(open);
    const size_t index = entries_.size();
    // Captures the index and not a reference to the entry, because a later AddButton can
    // reallocate entries_.
    b.OnButtonClicked.Subscribe(*this, [this, index] { Press(index); });
    b.gameObject().SetActive(false);
    entries_.push_back(std::move(e));
    return b;
}

// The pointer is into entries_, so it must not be kept across another AddButton.
StartMenu::Entry* StartMenu::Find(const std::string& id) {
    for (Entry& e : entries_)
        if (e.slot.id == id) return &e;
    return nullptr;
}

void StartMenu::Press(size_t index) {
    Entry& e = entries_[index];
    // Runs before open, and even when the entry has no open. A button that acts in place skips it,
    // so the rest of the menu stays as it is.
    if (onEnter && e.slot.opensOver) onEnter(e);
    if (!e.open) return;
    if (e.slot.openDelay <= 0.0f) {
        e.open();
        return;
    }
    // Looks the entry up again by index when the delay ends, and the link ties the pending call to
    // the menu's object.
    Tweens::DelayedCall(e.slot.openDelay, [this, index] {
        if (entries_[index].open) entries_[index].open();
    }).SetLink(gameObject());
}

void StartMenu::Pop(float duration) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        StopWiggle(e);
        // A Collapse still under way would go on moving the button and hide it at its end, so its
        // slide has to go before the button is shown again.
        e.slide.Kill();
        const bool available = !e.available || e.available();
        GameObject& o = e.button->gameObject();
        o.SetActive(available);
        if (!available) continue;
        // With a slideIn of 200, a right button runs from 80 to -120 and a left one from -80 to
        // 120.
        e.slide = SlideX(o, e.restX + float(e.slot.side) * layout.slideIn, e.restX, duration);
    }
    // Comes after the loop because only active buttons may wiggle.
    RefreshMarks();
}

void StartMenu::Collapse(float duration) {
    for (Entry& e : entries_) {
        StopWiggle(e);
        e.slide.Kill();
        GameObject& o = e.button->gameObject();
        if (!o.activeSelf()) continue;
        GameObject* target = &o;
        // Starts from the current position, so collapsing in the middle of a Pop does not make the
        // button jump. The button stays active until the slide completes.
        e.slide = SlideX(o, AnchoredX(*e.button), e.restX + float(e.slot.side) * layout.slideOut, duration)
                      .OnComplete([target] { target->SetActive(false); });
    }
}

void StartMenu::RefreshMarks() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const bool marked = e.marked && e.marked();
        // The mark is set on hidden buttons too; only the wiggle depends on the button being
        // active.
        if (e.mark) e.mark->SetActive(marked);
        if (marked && e.wiggleWhenMarked && e.button->gameObject().activeSelf())
            Wiggle(i);
        else
            StopWiggle(e);
    }
}

// Wiggles the button every wiggleSeconds + 0.5 s while it rests in the menu with its mark.
void StartMenu::Wiggle(size_t index) {
    Entry& e = entries_[index];
    // Makes a repeated RefreshMarks restart the wiggle rather than stack a second sequence on the
    // same rotation.
    StopWiggle(e);
    Transform& t = e.button->transform();
    e.wiggle = Tweens::NewSequence()
                   .AppendInterval(0.5f)
                   .Append(Tweens::PunchRotation(t, glm::vec3(6.0f), layout.wiggleSeconds, 10, 1.0f))
                   .SetLoops(-1)
                   .SetUpdate(true)
                   .SetLink(e.button->gameObject(), LinkBehaviour::PauseWhileInactive);
}

void StartMenu::StopWiggle(Entry& e) {
    if (!e.wiggle.IsActive()) return;
    e.wiggle.Kill();
    // A punch cut off midway would leave the button tilted, so the rotation is put back to zero.
    e.button->transform().SetLocalEulerAngles(glm::vec3(0.0f));
}

// A button still sliding out counts as shown, since Collapse deactivates it only at the end.
bool StartMenu::AnyShown() const {
    for (const Entry& e : entries_)
        if (e.button->gameObject().activeSelf()) return true;
    return false;
}

void StartMenu::OnDestroy() {
    // The slide callbacks hold raw pointers to the button objects, so the tweens must not outlive
    // the menu.
    for (Entry& e : entries_) {
        e.slide.Kill();
        e.wiggle.Kill();
    }
}

}  // namespace vorlin
