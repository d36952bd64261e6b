#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace vorlin {

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        a *= g->alpha;
        if (g->ignoreParentGroups) break;
    }
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

}  // namespace vorlin
