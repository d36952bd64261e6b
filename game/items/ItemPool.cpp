/*
 * Keeps items for reuse, with a shelf per template holding the free ones. Prepare and Take get new
 * items from Make, which tags them with this pool; Give checks that tag, resets and hides the item
 * and puts it back on its template's shelf. Items in use are the active children of the pool's
 * root, so InUse and GiveAll find them there instead of in a list.
 */
#include "game/items/ItemPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/items/PickupItem.h"

namespace vorlin {
namespace {
// Kinds of item the game places (key, ice, snow, magnet).
constexpr size_t kKinds = 4;
}  // namespace

void ItemPool::Awake() {
    EnsureRoots();
}

void ItemPool::EnsureRoots() {
    if (root_) return;
    root_ = scene().CreateGameObject("ItemPool");
    shelf_ = scene().CreateGameObject("ItemPoolShelf", &root_->transform());
    shelf_->SetActive(false);
    // With room for the four kinds, adding one does not move the shelves already handed out by
    // pointer.
    shelves_.reserve(kKinds);
}

ItemPool::Shelf* ItemPool::ShelfOf(const Template& tpl) {
    EnsureRoots();
    for (Shelf& s : shelves_)
        if (s.tpl == &tpl) return &s;
    Shelf& s = shelves_.emplace_back();
    s.tpl = &tpl;
    return &s;
}

GameObject* ItemPool::Make(Shelf& shelf) {
    // Built on a hidden shelf, so that nothing of it wakes (no trigger in the physics world) until
    // it is shown.
    GameObject* item =
        scene().Instantiate(*shelf.tpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &shelf_->transform());
    // Hidden before it moves, since the new parent is active and would wake it.
    item->SetActive(false);
    item->transform().SetParent(&root_->transform(), false);
    if (auto* pickup = item->GetComponent<PickupItem>()) pickup->pool_ = this;
    ++shelf.made;
    return item;
}

void ItemPool::Prepare(const Template& tpl, int count) {
    Shelf& shelf = *ShelfOf(tpl);
    shelf.free.reserve(shelf.free.size() + size_t(count) + 4);
    for (int i = 0; i < count; ++i) shelf.free.emplace_back(Make(shelf));
}

GameObject* ItemPool::Take(const Template& tpl, const glm::vec3& position) {
    Shelf& shelf = *ShelfOf(tpl);
    GameObject* item = nullptr;
    while (!item && !shelf.free.empty()) {
        // Refs to items destroyed meanwhile read null, and are dropped here along with those about
        // to be destroyed.
        item = shelf.free.back().Get();
        shelf.free.pop_back();
        if (item && item->IsDestroying()) item = nullptr;
    }
    if (!item) item = Make(shelf);
    // Placed while still hidden, so it does not show at its last position.
    item->transform().SetPosition(position);
    item->transform().SetRotation(glm::quat(1, 0, 0, 0));
    item->SetActive(true);
    return item;
}

void ItemPool::Give(GameObject& item) {
    auto* pickup = item.GetComponent<PickupItem>();
    if (!pickup || pickup->pool_.Get() != this || item.IsDestroying()) {
        scene().Destroy(&item);
        return;
    }
    // A second entry on the shelf would let Take hand the same item out twice.
    if (!item.activeSelf()) return;  // already back
    pickup->ResetForPool();
    item.SetActive(false);
    item.Renew(true);
    // The free ref is taken after Renew, which makes earlier refs read as gone.
    for (Shelf& s : shelves_)
        if (s.tpl == item.SourceTemplate()) s.free.emplace_back(&item);
}

void ItemPool::GiveAll() {
    if (!root_) return;
    // Give only hides, so the children stay where they are while this walks them.
    for (Transform* child : root_->transform().Children())
        if (&child->gameObject() != shelf_ && child->gameObject().activeSelf()) Give(child->gameObject());
}

int ItemPool::Made() const {
    // Counts builds, so items destroyed since are still included.
    int n = 0;
    for (const Shelf& s : shelves_) n += s.made;
    return n;
}

int ItemPool::Free() const {
    int n = 0;
    for (const Shelf& s : shelves_) n += int(s.free.size());
    return n;
}

int ItemPool::InUse() const {
    int n = 0;
    if (!root_) return 0;
    for (Transform* child : root_->transform().Children())
        if (&child->gameObject() != shelf_ && child->gameObject().activeSelf() &&
            !child->gameObject().IsDestroying())
            ++n;
    return n;
}

}  // namespace vorlin
