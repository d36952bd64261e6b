#pragma once
// Keyboard keys the game and its debug tools read. Escape is also the Android back key.
#include <optional>
#include <string_view>

namespace vorlin {

enum class Key {
    None = 0,
    Escape,  // Esc on a keyboard, the back key on Android
    BackQuote,
    Space,
    Return,
    Tab,
    Backspace,
    Delete,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// Names as scripts write them, case-insensitive: "escape" (also "esc", "back"), "backquote"
// (also "`"), "space", "return" (also "enter"), "tab", "backspace", "delete", "up", "down",
// "left", "right", "a".."z", "0".."9", "f1".."f12".
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace vorlin
