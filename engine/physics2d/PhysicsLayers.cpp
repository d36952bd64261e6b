/*
 * Keeps one shared table of 32 layer names and a matrix with one row of bits per layer. An empty
 * string marks a free index, so lookups and additions both refuse empty names. A matrix change
 * writes both rows of the pair, which keeps it symmetric, and raises the version when a bit really
 * flips; a reset raises it regardless.
 */
#include "engine/physics2d/PhysicsLayers.h"

#include <array>

namespace vorlin {

namespace {

std::array<std::string, PhysicsLayers::kMaxLayers>& Names() {
    static std::array<std::string, PhysicsLayers::kMaxLayers> names = {
        "Default", "Floor", "Ramp", "Player", "Collectible", "Trigger", "Obstacle"};
    return names;
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kMaxLayers) return none;
    // The reference points into the live table, so its text changes if a reset clears that entry.
    return Names()[size_t(layer)];
}

int PhysicsLayers::AddLayer(std::string_view name) {
    if (name.empty()) return -1;
    if (const int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[size_t(i)].empty()) {
            names[size_t(i)] = std::string(name);
            return i;
        }
    return -1;
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // "Floor" and "Player" give 2 | 8 = 10; an unknown name becomes -1, which MaskOf turns into 0.
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
    const uint32_t bitA = 1u << unsigned(a), bitB = 1u << unsigned(b);
    const uint32_t beforeA = matrix_[a], beforeB = matrix_[b];
    if (ignore) {
        matrix_[a] &= ~bitB;
        matrix_[b] &= ~bitA;
    } else {
        matrix_[a] |= bitB;
        matrix_[b] |= bitA;
    }
    if (matrix_[a] != beforeA || matrix_[b] != beforeB) ++matrixVersion_;
}

bool PhysicsLayers::GetIgnoreLayerCollision(int a, int b) {
    return !LayersCollide(a, b);
}

void PhysicsLayers::ResetToDefaults() {
    auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i) names[size_t(i)].clear();
    const char* builtIn[] = {"Default", "Floor", "Ramp", "Player", "Collectible", "Trigger", "Obstacle"};
    // The order has to match the constants kDefault to kObstacle.
    for (int i = 0; i < 7; ++i) names[size_t(i)] = builtIn[i];
    for (auto& row : matrix_) row = kAllLayers;
    ++matrixVersion_;
}

}  // namespace vorlin
