#include "game/ui/BackTargets.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace vorlin {

void BackTargets::Add(BackOrder order, const Object& owner, Handler handle) {
    // After every target of the same place or an earlier one: equal places keep the order they
    // were added in.
    auto at = std::upper_bound(targets_.begin(), targets_.end(), order,
                               [](BackOrder o, const Target& t) { return o < t.order; });
    targets_.insert(at, Target{order, owner.Life(), std::move(handle)});
}

void BackTargets::Add(BackOrder order, const Object& owner, const char* line, std::function<bool()> shown,
                      std::function<void()> close) {
    Add(order, owner, [line, shown = std::move(shown), close = std::move(close)] {
        if (!shown()) return false;
        Log::Info("{}", line);
        close();
        return true;
    });
}

bool BackTargets::HandleBack() {
    std::erase_if(targets_, [](const Target& t) { return !t.owner.Alive(); });
    // A copy: closing may add or remove targets (a popup built or destroyed as another closes).
    const std::vector<Target> now = targets_;
    for (const Target& t : now)
        if (t.owner.Alive() && t.handle()) return true;
    return false;
}

size_t BackTargets::Count() const {
    return size_t(
        std::count_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.owner.Alive(); }));
}

}  // namespace vorlin
