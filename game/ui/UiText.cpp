/*
 * Looks up localized texts, fills their "{0}" placeholders and applies a leading size tag to a
 * label. Format chains Get and ReplaceFirstArg.
 */
#include "game/ui/UiText.h"

#include <charconv>

#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace vorlin {

std::string UiText::Get(std::string_view key) {
    return LocalizationManager::Text(key);
}

std::string UiText::ReplaceFirstArg(std::string_view pattern, std::string_view arg) {
    std::string out;
    out.reserve(pattern.size() + arg.size());
    for (size_t i = 0; i < pattern.size();) {
        // The inserted arg is not scanned again, so a "{0}" inside it stays as text. Near the end
        // compare() shortens its range, and a cut-off "{0" is copied as it is.
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::string UiText::Format(std::string_view key, std::string_view arg) {
    return ReplaceFirstArg(Get(key), arg);
}

void UiText::SetRich(Text& label, std::string_view text, int baseSize) {
    constexpr std::string_view open = "<size=", close = "</size>";
    if (text.substr(0, open.size()) == open) {
        const size_t end = text.find('>');
        int size = 0;
        if (end != std::string_view::npos) {
            auto [p, ec] = std::from_chars(text.data() + open.size(), text.data() + end, size);
            // The whole part up to '>' must be a positive number; otherwise the text is shown with
            // its tag at baseSize.
            if (ec == std::errc() && p == text.data() + end && size > 0) {
                std::string_view inner = text.substr(end + 1);
                if (inner.size() >= close.size() && inner.substr(inner.size() - close.size()) == close)
                    inner.remove_suffix(close.size());
                // "<size=150>Hi</size>" with baseSize 60 shows "Hi" at 90. Integer division could
                // give 0 for tiny sizes, hence the minimum of 1.
                label.SetFontSize(std::max(1, size * baseSize / 100));
                label.SetText(inner);
                return;
            }
        }
    }
    label.SetFontSize(baseSize);
    label.SetText(text);
}

}  // namespace vorlin
