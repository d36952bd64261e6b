/*
 * Reads an input script into a list of events sorted by frame. Load fetches the text and hands it
 * to Parse, which takes it line by line, splitting words off the front of a shrinking view and
 * looking the verb up in a table that gives the event's kind and coordinate space. The first bad
 * line ends the parse with no script at all, and the message goes to the error string if the
 * caller passed one.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/io/Files.h"

namespace vorlin {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits off the next whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks are skipped, and rest is left starting just after the word. With no words
    // left the result is empty, which is how Parse notices a missing argument.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The whole word must be a number: for "12px" from_chars stops at the p, so p differs from end and
// the word is refused. The isfinite test is needed because from_chars also accepts "inf" and
// "nan".
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

struct Verb {
    std::string_view name;
    ScriptEvent::Kind kind;
    bool world;
};
// The -world verbs share a kind with the plain ones and differ only in the flag, so "down-world"
// parses its arguments exactly like "down".
constexpr Verb kVerbs[] = {
    {"down", ScriptEvent::Kind::Down, false},      {"move", ScriptEvent::Kind::Move, false},
    {"up", ScriptEvent::Kind::Up, false},          {"down-world", ScriptEvent::Kind::Down, true},
    {"move-world", ScriptEvent::Kind::Move, true}, {"up-world", ScriptEvent::Kind::Up, true},
    {"key", ScriptEvent::Kind::Key, false},        {"exec", ScriptEvent::Kind::Exec, false},
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error,
                                              std::string_view sourceName) {
    InputScript script;
    int lineNo = 0;
    // Uses the current lineNo, and returns the empty result so that callers can write return
    // fail(...).
    auto fail = [&](std::string what) -> std::optional<InputScript> {
        // The message quotes the file; a huge bad word must not make a huge line.
        if (what.size() > 240) what = what.substr(0, 240) + "...";
        if (error) *error = fmt::format("{} line {}: {}", sourceName, lineNo, what);
        return std::nullopt;
    };
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors may start UTF-8 files with a BOM
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; then everything is removed and the loop ends.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Counted before blank and comment lines are skipped, so errors give the line as an editor
        // shows it.
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;

        std::string_view rest = line;
        const std::string_view frameText = NextWord(rest);
        ScriptEvent ev;
        ev.line = lineNo;
        {
            const char* end = frameText.data() + frameText.size();
            auto [p, ec] = std::from_chars(frameText.data(), end, ev.frame);
            // Refuses an empty or overflowing number and trailing characters: "3a" leaves p before
            // end.
            if (ec != std::errc() || p != end || ev.frame < 0)
                return fail(fmt::format("'{}' is not a frame number (a whole number, 0 or more)", frameText));
        }
        const std::string_view verbText = NextWord(rest);
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (v.name == verbText) verb = &v;
        if (!verb)
            return fail(
                fmt::format("unknown event '{}' (expected down, move, up, down-world, move-world, "
                            "up-world, key or exec)",
                            verbText));
        ev.kind = verb->kind;
        ev.world = verb->world;
        switch (ev.kind) {
            case ScriptEvent::Kind::Down:
            case ScriptEvent::Kind::Move:
            case ScriptEvent::Kind::Up: {
                const std::string_view xs = NextWord(rest);
                const std::string_view ys = NextWord(rest);
                // A missing number arrives as an empty word, which ParseFloat refuses.
                if (!ParseFloat(xs, ev.x) || !ParseFloat(ys, ev.y))
                    return fail(fmt::format("'{}' needs two numbers <x> <y>", verb->name));
                if (!Trim(rest).empty())
                    return fail(fmt::format("unexpected '{}' after '{} <x> <y>'", Trim(rest), verb->name));
                break;
            }
            case ScriptEvent::Kind::Key: {
                const std::string_view name = NextWord(rest);
                if (name.empty()) return fail("'key' needs a key name");
                auto key = KeyFromName(name);
                if (!key) return fail(fmt::format("unknown key '{}'", name));
                if (!Trim(rest).empty())
                    return fail(fmt::format("unexpected '{}' after 'key {}'", Trim(rest), name));
                ev.key = *key;
                break;
            }
            case ScriptEvent::Kind::Exec: {
                // Takes the rest of the line whole, inner spaces and any '#' included, so nothing
                // can follow the command.
                const std::string_view command = Trim(rest);
                if (command.empty()) return fail("'exec' needs a command line");
                ev.command = std::string(command);
                break;
            }
        }
        script.events_.push_back(std::move(ev));
    }
    // Lines may come in any frame order, but InputSystem plays from the front and stops at the
    // first later frame. The sort must be stable to keep file order within a frame, such as a down
    // before its up.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    auto text = FileExists(path) ? ReadFile(path) : std::nullopt;
    if (!text) {
        if (error) *error = fmt::format("cannot read input script {}", path);
        return std::nullopt;
    }
    return Parse(*text, error, path);
}

}  // namespace vorlin
