/*
 * Answers opacity and interactability questions by walking from an object up through its parents
 * on each call, with nothing cached. It also lets group and mask components register themselves in
 * their object's RectTransform, where the pointer raycast finds them.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vorlin {

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        a *= g->alpha;
        // Tested after this group's own alpha is multiplied in, so only the groups above are left
        // out. Nested alphas of 0.5 and 0.5 give 0.25, or 0.5 if the inner one ignores its
        // parents.
        if (g->ignoreParentGroups) break;
    }
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        // One disabling group is enough, whatever the groups above it say.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

// The first component to wake takes the slot, and only the one holding it clears it on
// destruction.
#define VORLIN_UI_SLOT(Type, slot)                                                         \
    void Type::Awake() {                                                                   \
        RectTransform& rt = RectTransform::Of(gameObject());                               \
        if (!rt.slot) rt.slot = this;                                                      \
    }                                                                                      \
    void Type::OnDestroy() {                                                               \
        if (auto* rt = gameObject().GetComponent<RectTransform>(); rt && rt->slot == this) \
            rt->slot = nullptr;                                                            \
    }
VORLIN_UI_SLOT(CanvasGroup, group_)
VORLIN_UI_SLOT(RectMask2D, rectMask_)
VORLIN_UI_SLOT(Mask, mask_)
#undef VORLIN_UI_SLOT

}  // namespace vorlin
