/*
 * Fills a text from the localization table; while no manager exists it shows the key itself, or
 * the key formatted with the values.
 */
#include "game/services/StaticLocalization.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace vorlin {

void LocalizationExtentions::SetLocText(Text& text, std::string_view key,
                                        const std::vector<std::string>& formatvalues) {
    const LocalizationManager* loc = LocalizationManager::Instance;
    if (!formatvalues.empty())
        text.SetText(loc ? loc->FormatArgs(key, formatvalues)
                         : LocalizationManager::FormatComposite(key, formatvalues));
    else
        text.SetText(loc ? loc->Localize(key) : std::string(key));
}

void StaticLocalization::Refresh() {
    // Recorded even when the object has no Text, so Update() does not call Refresh() again until
    // another table loads.
    shownTable_ = LocalizationManager::TablesLoaded();
    if (Text* text = gameObject().GetComponent<Text>()) LocalizationExtentions::SetLocText(*text, Key);
}

}  // namespace vorlin
