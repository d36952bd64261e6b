/*
 * Converts between Key values and the names scripts use, through one table indexed by the enum's
 * value.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace vorlin {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Must follow the order of enum Key exactly, in lower case, because the index is the key: "a"
// stands at 12, the value of Key::A.
constexpr std::array<std::string_view, size_t(Key::Count)> kNames = {
    "none", "escape", "backquote", "space", "return", "tab", "backspace", "delete", "up",  "down",
    "left", "right",  "a",         "b",     "c",      "d",   "e",         "f",      "g",   "h",
    "i",    "j",      "k",         "l",     "m",      "n",   "o",         "p",      "q",   "r",
    "s",    "t",      "u",         "v",     "w",      "x",   "y",         "z",      "0",   "1",
    "2",    "3",      "4",         "5",     "6",      "7",   "8",         "9",      "f1",  "f2",
    "f3",   "f4",     "f5",        "f6",    "f7",     "f8",  "f9",        "f10",    "f11", "f12",
};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "esc" || n == "back") return Key::Escape;
    if (n == "`") return Key::BackQuote;
    if (n == "enter") return Key::Return;
    // Starts at 1 so that "none" is not accepted as a key name.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == n) return Key(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const size_t i = size_t(key);
    // A value outside the table, Key::Count included, gives "none" instead of reading past the
    // end.
    return i < kNames.size() ? kNames[i] : std::string_view("none");
}

}  // namespace vorlin
