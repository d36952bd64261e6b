/*
 * Runs a developer console as an ImGui overlay with a context of its own, so another ImGui user in
 * the process keeps its state. SDL events arrive through the window's event filter in HandleEvent,
 * log lines arrive through a log sink in AddLine, and OnRender draws the tool panels and the open
 * console. Typed lines and lines from code both go through Submit, which echoes them and runs
 * them. The window and its GL context must outlive the console, because the destructor still uses
 * both.
 */
#include "engine/platform/DebugConsole.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstring>

#include "engine/debug/CommandRegistry.h"
#include "engine/debug/DebugPanels.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace vorlin {

namespace {

ImGuiContext* Ctx(void* p) {
    return static_cast<ImGuiContext*>(p);
}

// Keeps ImGui's current context ours while the console works, and puts the old one back.
struct ContextScope {
    // Not const: the console's destructor overwrites it when the context to restore is the one
    // being destroyed.
    ImGuiContext* previous;
    explicit ContextScope(void* ctx) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(Ctx(ctx));
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};

}  // namespace

// available_ turns true only after both backends have started. Until then Attach, SetOpen and
// OnRender do nothing, and neither the event filter nor the log sink is installed.
DebugConsole::DebugConsole(Window& window) : window_(window) {
    auto* sdlWindow = static_cast<SDL_Window*>(window.NativeWindow());
    if (!sdlWindow) return;
    IMGUI_CHECKVERSION();
    // Read before CreateContext, which makes the new context current by itself when there was
    // none.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.88f;
    const bool ok = ImGui_ImplSDL2_InitForOpenGL(sdlWindow, window.NativeContext()) &&
                    ImGui_ImplOpenGL3_Init("#version 300 es");
    ImGui::SetCurrentContext(previous);
    if (!ok) {
        Log::Error("The debug console cannot start its ImGui backends");
        ImGui::DestroyContext(ctx);
        return;
    }
    imgui_ = ctx;
    available_ = true;
    // The filter and the sink capture this, so the destructor has to take both back before the
    // members go.
    window_.eventFilter = [this](const void* e) { return HandleEvent(e); };
    logSink_ =
        Log::AddSink([this](LogLevel level, std::string_view line) { AddLine(level, std::string(line)); });
}

// Leaves the application and the log first, so no frame or log line reaches a half-destroyed
// console. The backends then shut down while their context still exists and is current.
DebugConsole::~DebugConsole() {
    Detach(Application::Instance());
    if (logSink_ >= 0) Log::RemoveSink(logSink_);
    if (!imgui_) return;
    window_.eventFilter = nullptr;
    ContextScope scope(imgui_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Ctx(imgui_));
    // scope restores its saved context after this line. If that was the console's own context, it
    // would make a destroyed one current, so null is restored instead.
    scope.previous = scope.previous == Ctx(imgui_) ? nullptr : scope.previous;
}

void DebugConsole::Attach(Application& app, int order) {
    if (available_) app.AddSystem(this, order);
}

void DebugConsole::Detach(Application& app) {
    app.RemoveSystem(this);
}

// Only a real change of state resets focus, scrolling and the history position. The half-typed
// text in input_ is kept across closing and opening.
void DebugConsole::SetOpen(bool open) {
    if (!available_ || open == open_) return;
    open_ = open;
    focusInput_ = open;
    scrollToBottom_ = open;
    historyPos_ = -1;
}

void DebugConsole::AddLine(LogLevel level, std::string text) {
    lines_.push_back({level, std::move(text)});
    while (lines_.size() > kMaxLines) lines_.pop_front();
    scrollToBottom_ = true;
}

// Strips white space at both ends, so "  help " runs and is remembered as "help"; a blank line
// leaves no trace. It does not touch ImGui, so it also works when the overlay is unavailable.
void DebugConsole::Submit(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    line.erase(0, start);
    if (line.empty()) return;
    // Only a repeat of the latest entry is skipped: a, a, b, a is stored as a, b, a.
    if (history_.empty() || history_.back() != line) history_.push_back(line);
    historyPos_ = -1;
    // Echoed before the command runs, so its output follows it. The leading ">" also selects the
    // echo colour in DrawConsoleWindow.
    AddLine(LogLevel::Info, "> " + line);
    // Unknown names and bad arguments are reported by the registry through the log.
    if (execute)
        execute(line);
    else
        CommandRegistry::Instance().Execute(line);
}

// The window's event filter: true swallows the event, false lets Window::PumpEvents go on with it.
// The shortcuts come before the visibility check because backquote must work while nothing is
// shown.
bool DebugConsole::HandleEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    // Auto-repeat is ignored, otherwise holding backquote would flip the console open and shut.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
        if (e.key.keysym.sym == SDLK_BACKQUOTE) {
            SetOpen(!open_);
            return false;  // the game may read the key too
        }
        if (open_ && e.key.keysym.sym == SDLK_ESCAPE) {
            SetOpen(false);
            return true;  // closing the console is not the game's back key
        }
        if (!open_ && e.key.keysym.sym == SDLK_ESCAPE && DebugPanels::CloseVisible()) return true;
    }
    // With nothing on screen ImGui gets no events, and the game receives them untouched.
    if (!open_ && !DebugPanels::AnyVisible()) return false;
    // The toggle key's character never lands in the input line.
    if (e.type == SDL_TEXTINPUT && std::strcmp(e.text.text, "`") == 0) return true;
    ContextScope scope(imgui_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui works these capture flags out in NewFrame, so the answer reflects the overlay as it
    // was last drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        // Other events, such as window changes and fingers, go to ImGui and to the game as well.
        default:
            return false;
    }
}

// Handles the history and completion keys while InputText runs. It is static because ImGui takes a
// plain function pointer; the console comes back through UserData. The text is changed through
// DeleteChars and InsertChars, which keep ImGui's cursor and length in step.
int DebugConsole::InputCallback(void* raw) {
    auto* data = static_cast<ImGuiInputTextCallbackData*>(raw);
    auto* self = static_cast<DebugConsole*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        const int count = int(self->history_.size());
        if (count == 0) return 0;
        int pos = self->historyPos_;
        // With three entries, Up from a new line (-1) goes to 2, then 1, then 0 and stays there.
        // Down from 2 would reach 3, past the end, so it returns to -1 and an empty input.
        if (data->EventKey == ImGuiKey_UpArrow)
            pos = pos < 0 ? count - 1 : std::max(0, pos - 1);
        else if (data->EventKey == ImGuiKey_DownArrow)
            pos = pos < 0 ? -1 : (pos + 1 >= count ? -1 : pos + 1);
        // No move means no edit: Down on a new line leaves the typed text alone.
        if (pos == self->historyPos_) return 0;
        self->historyPos_ = pos;
        data->DeleteChars(0, data->BufTextLen);
        if (pos >= 0) data->InsertChars(0, self->history_[size_t(pos)].c_str());
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
        // Only the text before the cursor is completed. A space or "(" in it means the name is
        // finished and arguments have begun.
        const std::string typed(data->Buf, size_t(data->CursorPos));
        if (typed.find_first_of(" (") != std::string::npos) return 0;
        std::vector<std::string> matches;
        // Case is ignored, and an empty input matches every name, so Tab on an empty line lists
        // the registered commands when there are several.
        for (const std::string& name : CommandRegistry::Instance().Names())
            if (name.size() >= typed.size() &&
                std::equal(typed.begin(), typed.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                matches.push_back(name);
        // A single match replaces the typed part with the registry's spelling and a space: "HE"
        // becomes "help " if only help fits. Several matches are listed and the input stays as it
        // is.
        if (matches.size() == 1) {
            data->DeleteChars(0, data->CursorPos);
            data->InsertChars(0, (matches[0] + " ").c_str());
        } else if (matches.size() > 1) {
            std::string list;
            for (const auto& m : matches) list += (list.empty() ? "" : "  ") + m;
            self->AddLine(LogLevel::Info, list);
        }
    }
    return 0;
}

// Needs the window's GL context current, and has to run before the frame is presented.
void DebugConsole::OnRender() {
    if (!available_ || (!open_ && !DebugPanels::AnyVisible())) return;
    ContextScope scope(imgui_);
    // The backends go first because they supply the display size and input that ImGui::NewFrame
    // reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Scales with a 540 pixel wide screen as 1: a width of 1080 gives 2, and from 1620 on it stays
    // at 3.
    io.FontGlobalScale = std::clamp(float(Screen::width()) / 540.0f, 1.0f, 3.0f);
    ImGui::NewFrame();
    DebugPanels::DrawVisible();
    if (open_) DrawConsoleWindow();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The backend probes a few desktop-only states; those errors are not the game's.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void DebugConsole::DrawConsoleWindow() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 size = io.DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y * 0.45f));
    ImGui::Begin("Console", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    // Room for the separator and one input row. The negative child height below means "all but
    // this much".
    const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("lines", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const Line& l : lines_) {
        ImVec4 color(0.86f, 0.88f, 0.92f, 1.0f);
        if (l.level == LogLevel::Error)
            color = ImVec4(1.0f, 0.45f, 0.42f, 1.0f);
        else if (l.level == LogLevel::Warning)
            color = ImVec4(1.0f, 0.82f, 0.4f, 1.0f);
        else if (!l.text.empty() && l.text[0] == '>')
            color = ImVec4(0.55f, 0.85f, 1.0f, 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, color);
        // Unformatted, so a percent sign in a log line is printed and not read as a format.
        ImGui::TextUnformatted(l.text.c_str());
        ImGui::PopStyleColor();
    }
    // The cursor stands just below the last line here, and 1.0 aligns that spot with the bottom
    // edge. The flag is then cleared, so the user can scroll back until another line arrives.
    if (scrollToBottom_) ImGui::SetScrollHereY(1.0f);
    scrollToBottom_ = false;
    ImGui::EndChild();
    ImGui::Separator();
    char buffer[512];
    // strncpy adds no terminator when the text fills the space, hence the explicit last byte. A
    // line holds at most 511 characters.
    std::strncpy(buffer, input_.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    ImGui::PushItemWidth(-1);
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                      ImGuiInputTextFlags_CallbackHistory |
                                      ImGuiInputTextFlags_CallbackCompletion;
    const bool entered = ImGui::InputText(
        "##command", buffer, sizeof buffer, flags,
        [](ImGuiInputTextCallbackData* d) { return InputCallback(d); }, this);
    ImGui::PopItemWidth();
    input_ = buffer;
    // Runs after the loop over lines_ has ended, so a command that logs at once can change that
    // container.
    if (entered) {
        const std::string line = input_;
        input_.clear();
        Submit(line);
        // Enter takes the focus from the field; asking for it again lets the next command be typed
        // straight away.
        focusInput_ = true;
    }
    ImGui::SetItemDefaultFocus();
    if (focusInput_) {
        // -1 means the item submitted last, so no other widget may come between the input field
        // and this call.
        ImGui::SetKeyboardFocusHere(-1);
        focusInput_ = false;
    }
    ImGui::End();
}

}  // namespace vorlin
