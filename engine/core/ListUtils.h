#pragma once
// Small list helpers shared across the game.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"

namespace vorlin {

class GameObject;

// Nothing for an empty list, the only element for a list of one (no draw), else element range(0, count).
template <typename T>
std::optional<T> RandomItem(const std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    if (list.size() == 1) return list.front();
    return list[size_t(Random::Range(0, int(list.size())))];
}

// A uniform value of an enumeration whose values run 0 .. Count-1.
template <typename E, int Count>
E RandomEnumItem() {
    return E(Random::Range(0, Count));
}

// For i from 0 to count - 2, swap element i with element rng.Next(i, count).
template <typename T>
void Shuffle(std::vector<T>& list, Rng& rng) {
    const int n = int(list.size());
    for (int i = 0; i + 1 < n; ++i) std::swap(list[size_t(i)], list[size_t(rng.Next(i, n))]);
}
template <typename T>
void Shuffle(std::vector<T>& list) {
    Rng rng(Random::Global().NextU32());
    Shuffle(list, rng);
}

// Splits on space, ',', ';' and '-', drops empty parts, keeps parts that parse as 32-bit ints.
std::vector<int> StringToIntegerArray(std::string_view text);

// Rebuilds the list in the order of the given indices, skipping indices out of range.
template <typename T>
void Reorder(std::vector<T>& list, const std::vector<int>& newOrder) {
    std::vector<T> out;
    out.reserve(newOrder.size());
    for (int i : newOrder)
        if (i >= 0 && i < int(list.size())) out.push_back(list[size_t(i)]);
    list = std::move(out);
}
template <typename T>
void Reorder(std::vector<T>& list, std::string_view newOrder) {
    if (newOrder.empty()) return;
    Reorder(list, StringToIntegerArray(newOrder));
}

void SetLayerRecursively(GameObject& object, int layer);

}  // namespace vorlin
