#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

namespace vorlin {

namespace {
std::vector<Light*>& Registry() {
    // Never destroyed: components may be destroyed during static teardown.
    static auto* lights = new std::vector<Light*>();
    return *lights;
}
}  // namespace

Light::Light() {
    Registry().push_back(this);
}
Light::~Light() {
    std::erase(Registry(), this);
}

Light* Light::Active() {
    for (Light* l : Registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace vorlin
