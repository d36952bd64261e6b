#pragma once
// A skin's name and rarity as the skin popups show them: the name, and the rarity's name on a
// badge in the rarity's colour.
#include <functional>
#include <string>

namespace vorlin {

class Image;
class Text;
struct SkinObject;
struct SkinRarity;

struct SkinLabels {
    Text* NameText = nullptr;
    Text* RarityText = nullptr;
    Image* RarityBox = nullptr;

    // Fills the labels for the skin, the texts through `localize`; answers the skin's rarity, or
    // null when the catalogue has none of that index (the badge then stays as it was).
    const SkinRarity* Show(const SkinObject& skin,
                           const std::function<std::string(const std::string&)>& localize) const;
};

}  // namespace vorlin
