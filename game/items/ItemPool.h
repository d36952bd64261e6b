#pragma once
// The keys and power-up items placed during a run, made once and reused. A spawned item is taken
// from here; one that was picked up (at the end of its flight) or left in a finished level comes
// back at once, hidden, with every ref to it reading as gone and its Start to run again when it
// is next shown, as a new item's would.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Template;

class ItemPool : public Component {
public:
    // Items made ahead per kind: keys the rider passes by stay in the level, each extra item is
    // placed once a level at most. A kind that runs out grows.
    static constexpr int kWarmKeys = 6;
    static constexpr int kWarmExtraItems = 2;

    void Awake() override;
    // Makes count items of the template ahead (hidden).
    void Prepare(const Template& tpl, int count);
    // A hidden item of the template shown at position, else a new one.
    GameObject* Take(const Template& tpl, const glm::vec3& position);
    // Back to the pool; an object the pool did not make is destroyed instead.
    void Give(GameObject& item);
    // Every item in use comes back (the level they were placed in is gone).
    void GiveAll();

    int Made() const;
    int Free() const;
    int InUse() const;

private:
    struct Shelf {
        const Template* tpl = nullptr;
        std::vector<Ref<GameObject>> free;
        int made = 0;
    };
    void EnsureRoots();
    Shelf* ShelfOf(const Template& tpl);
    GameObject* Make(Shelf& shelf);

    std::vector<Shelf> shelves_;
    GameObject* root_ = nullptr;
    GameObject* shelf_ = nullptr;  // inactive: where new items are built
};

}  // namespace vorlin
