#pragma once
// The developer console over the debug-command registry, drawn with Dear ImGui on top of the
// frame in window mode. Backquote opens and closes it, Esc closes it; Enter runs the line, Up and
// Down walk the history, Tab completes a command name. While it is closed nothing is drawn, so
// screenshots never show it unless it was opened. It shows the log lines written while it exists.
// Tool panels (engine/debug/DebugPanels.h) are drawn by the same overlay while they show; Esc
// closes them.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace vorlin {

class Window;

class DebugConsole : public EngineSystem {
public:
    // Does nothing on a window without an SDL window (a bare EGL context).
    explicit DebugConsole(Window& window);
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    bool available() const { return available_; }
    bool isOpen() const { return open_; }
    void SetOpen(bool open);

    // Registers with the application: draws after the UI (100), before the frame is presented.
    void Attach(Application& app, int order = 900);
    void Detach(Application& app);

    // Runs a line as if typed: it joins the history and its output the console's lines.
    void Submit(const std::string& line);
    // How a submitted line is run; unset, at once through the command registry. The executable
    // runs it at the end of the frame instead, where a recorded run keeps it.
    std::function<void(const std::string&)> execute;
    const std::vector<std::string>& history() const { return history_; }
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::deque<Line>& lines() const { return lines_; }
    static constexpr size_t kMaxLines = 400;

    void OnRender() override;

private:
    bool HandleEvent(const void* sdlEvent);
    void DrawConsoleWindow();
    void AddLine(LogLevel level, std::string text);
    static int InputCallback(void* data);

    Window& window_;
    bool available_ = false;
    bool open_ = false;
    bool focusInput_ = false;
    bool scrollToBottom_ = false;
    int logSink_ = -1;
    std::vector<std::string> history_;
    int historyPos_ = -1;  // -1: a new line
    std::deque<Line> lines_;
    std::string input_;
    void* imgui_ = nullptr;  // ImGuiContext*
};

}  // namespace vorlin
