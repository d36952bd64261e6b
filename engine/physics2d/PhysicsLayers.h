#pragma once
// Named collision layers of the 2D physics (separate from render layers) and the matrix that says
// which layers meet. Layer masks are 32-bit: bit i stands for layer i.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorlin {

class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    // The built-in layers, at fixed indices.
    static constexpr int kDefault = 0;
    static constexpr int kFloor = 1;
    static constexpr int kRamp = 2;
    static constexpr int kPlayer = 3;
    static constexpr int kCollectible = 4;
    static constexpr int kTrigger = 5;
    static constexpr int kObstacle = 6;

    // -1 for a name that is not in the table.
    static int NameToLayer(std::string_view name);
    // Empty for an unused index.
    static const std::string& LayerToName(int layer);
    // Gives a free index to a new name (or the existing index); -1 when the table is full or the name is
    // empty.
    static int AddLayer(std::string_view name);
    // Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t MaskOf(int layer) {
        return layer >= 0 && layer < kMaxLayers ? (1u << unsigned(layer)) : 0u;
    }

    // Whether colliders of the two layers touch (solid contacts and triggers); all pairs do by default.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool LayersCollide(int a, int b) {
        if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
        return (matrix_[a] & (1u << unsigned(b))) != 0;
    }
    // Mask of the layers that meet `layer`.
    static uint32_t CollisionMask(int layer) {
        return layer >= 0 && layer < kMaxLayers ? matrix_[layer] : 0u;
    }

    // Built-in names only, every pair colliding.
    static void ResetToDefaults();
    // Grows each time the matrix changes (the world re-checks its triggers then).
    static uint64_t MatrixVersion() { return matrixVersion_; }

private:
    static inline uint32_t matrix_[kMaxLayers] = {
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers};
    static inline uint64_t matrixVersion_ = 1;
};

}  // namespace vorlin
