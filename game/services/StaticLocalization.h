#pragma once
// Texts set from the localization table: SetLocText from code, StaticLocalization for a text
// that always shows the same key.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/LocalizationManager.h"

namespace vorlin {

class Text;

struct LocalizationExtentions {
    // With at least one value, Format(key, values); otherwise Localize(key).
    static void SetLocText(Text& text, std::string_view key,
                           const std::vector<std::string>& formatvalues = {});
    template <typename... A>
    static void SetLocText(Text& text, std::string_view key, const A&... values) {
        SetLocText(text, key, std::vector<std::string>{LocalizationManager::ToArg(values)...});
    }
};

template <typename... A>
void SetLocText(Text& text, std::string_view key, const A&... values) {
    LocalizationExtentions::SetLocText(text, key, values...);
}

// Shows the localized Key on its object's text when it starts, on Refresh(), and after another
// table was loaded (texts that outlive a scene, such as the publisher shell's, follow the language).
class StaticLocalization : public Component {
public:
    std::string Key;

    void Start() override { Refresh(); }
    void Update() override {
        if (shownTable_ != LocalizationManager::TablesLoaded()) Refresh();
    }
    void Refresh();

private:
    int shownTable_ = -1;
};

}  // namespace vorlin
