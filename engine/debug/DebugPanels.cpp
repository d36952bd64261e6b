/*
 * Keeps one list of panels for the whole program, in the order they were added. Visibility is not
 * stored: each panel's callback is asked afresh whenever panels are checked, drawn or closed.
 */
#include "engine/debug/DebugPanels.h"

#include <algorithm>

namespace vorlin {
namespace {

std::vector<DebugPanel>& Panels() {
    static std::vector<DebugPanel> panels;
    return panels;
}

bool Visible(const DebugPanel& p) {
    // A panel without a visible function counts as hidden.
    return p.visible && p.visible();
}

}  // namespace

void DebugPanels::Add(DebugPanel panel) {
    Panels().push_back(std::move(panel));
}

void DebugPanels::RemoveAll(const void* owner) {
    auto& v = Panels();
    v.erase(std::remove_if(v.begin(), v.end(), [owner](const DebugPanel& p) { return p.owner == owner; }),
            v.end());
}

bool DebugPanels::AnyVisible() {
    return std::any_of(Panels().begin(), Panels().end(), Visible);
}

void DebugPanels::DrawVisible() {
    // A panel may remove itself while drawing; walk a copy.
    const std::vector<DebugPanel> panels = Panels();
    for (const DebugPanel& p : panels)
        if (Visible(p) && p.draw) p.draw();
}

bool DebugPanels::CloseVisible() {
    bool any = false;
    // A close function may add or remove panels, which would invalidate a walk over the live list.
    const std::vector<DebugPanel> panels = Panels();
    for (const DebugPanel& p : panels)
        if (Visible(p)) {
            // Counts even when the panel has no close function.
            any = true;
            if (p.close) p.close();
        }
    return any;
}

size_t DebugPanels::Count() {
    return Panels().size();
}

}  // namespace vorlin
