/*
 * Turns delimited text into integers and sets one layer value on an object and everything below
 * it.
 */
#include "engine/core/ListUtils.h"

#include <charconv>

#include "engine/core/GameObject.h"

namespace vorlin {

std::vector<int> StringToIntegerArray(std::string_view text) {
    std::vector<int> out;
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = text.find_first_of(" ,;-", i);
        if (j == std::string_view::npos) j = text.size();
        const std::string_view part = text.substr(i, j - i);
        if (!part.empty()) {
            int v = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
            // Keeps a part only if all of it parses: "12a" stops at the letter and an overflowing
            // number sets ec, so both are dropped.
            if (ec == std::errc() && p == part.data() + part.size()) out.push_back(v);
        }
        i = j + 1;
    }
    return out;
}

void SetLayerRecursively(GameObject& object, int layer) {
    object.layer = layer;
    for (Transform* c : object.transform().Children()) SetLayerRecursively(c->gameObject(), layer);
}

}  // namespace vorlin
