#pragma once
// Texts of the interface by localization key, and the one rich-text form the interface writes
// ("<size=N>...</size>").
#include <string>
#include <string_view>

namespace vorlin {

class Text;

struct UiText {
    // The localized text of a key (the key itself when the table does not hold it).
    static std::string Get(std::string_view key);
    // The localized key used as a pattern: "{0}" is replaced by arg.
    static std::string Format(std::string_view key, std::string_view arg);
    // Replaces every "{0}" of a pattern.
    static std::string ReplaceFirstArg(std::string_view pattern, std::string_view arg);
    // Writes text into a label; a leading "<size=N>" (closed by "</size>") sets the font size
    // to N relative to baseSize's reference of 100.
    static void SetRich(Text& label, std::string_view text, int baseSize);
};

}  // namespace vorlin
