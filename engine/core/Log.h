#pragma once
// Levelled log. Lines go to stderr and to any extra sinks (tests capture them).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace vorlin {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Switches the whole log off or on (the publisher shell silences it in release builds).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Also writes to stderr when true (the default).
    static void SetEcho(bool echo);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // True when a line of this level would be written anywhere.
    static bool Accepts(LogLevel level);

    template <typename... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Debug, f, std::forward<A>(a)...);
    }
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Info, f, std::forward<A>(a)...);
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Warning, f, std::forward<A>(a)...);
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Error, f, std::forward<A>(a)...);
    }

private:
    // A line is formatted only when it is written, on the stack (longer lines than the buffer
    // take the heap): logging during play allocates nothing.
    template <typename... A>
    static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        if (!Accepts(level)) return;
        fmt::basic_memory_buffer<char, 512> line;
        fmt::format_to(fmt::appender(line), f, std::forward<A>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

// Logs "<color=" + color + ">" + content + "</color>".
void LogColored(std::string_view content, std::string_view color);

}  // namespace vorlin
