#pragma once
// Developer tool windows drawn by the debug console's overlay (Dear ImGui) while they are
// visible, whether the console itself is open or not. A panel's draw function makes its own
// ImGui window; close runs when Esc is pressed while the panel shows.
#include <functional>
#include <string>
#include <vector>

namespace vorlin {

struct DebugPanel {
    const void* owner = nullptr;
    std::string name;
    std::function<bool()> visible;
    std::function<void()> draw;
    std::function<void()> close;
};

class DebugPanels {
public:
    static void Add(DebugPanel panel);
    static void RemoveAll(const void* owner);
    static bool AnyVisible();
    // Draws every visible panel (inside an ImGui frame).
    static void DrawVisible();
    // Closes the visible panels; false when none was visible.
    static bool CloseVisible();
    static size_t Count();
};

}  // namespace vorlin
