/*
 * Filters log lines by level and hands the accepted ones to stderr and the registered sinks. All
 * settings live in one LogState reached through State(), so a change affects the next line from
 * any caller.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace vorlin {
namespace {
struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool enabled = true;
    bool echo = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& State() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

bool Log::Accepts(LogLevel level) {
    const LogState& s = State();
    return s.enabled && level >= s.minimum;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Format has checked this already, but Write can also be called directly.
    if (!Accepts(level)) return;
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    // Sinks run in the order they were added and must not add or remove sinks meanwhile, as this
    // loop iterates the vector.
    for (auto& [id, sink] : s.sinks) sink(level, message);
}
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }
void Log::SetEcho(bool echo) { State().echo = echo; }
int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids only count up, so a removed sink's id is not handed out again.
    return s.nextId++;
}
void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](auto& p) { return p.first == id; });
}

void LogColored(std::string_view content, std::string_view color) {
    Log::Info("<color={}>{}</color>", color, content);
}

}  // namespace vorlin
