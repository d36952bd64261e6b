#pragma once
// The drawn segments, made once and reused: a stroke that is drawn takes segments from here,
// and a segment that goes (behind the camera, or with the level) comes back at once, hidden,
// with its tweens and decorations stopped and every ref to it reading as gone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Ramp;

class RampPool : public Component {
public:
    // Segments made when the pool is: more than a long level has alive at once with the bot
    // drawing (level 30 reaches about 330); a pool that runs out grows.
    static constexpr int kWarmCount = 400;

    void Awake() override;
    // A free segment shown again (its parts kept), else a new object with a bare Ramp: either
    // way Ramp::Init comes next.
    Ramp* Take();
    // Called by Ramp::Destroy for the segments taken from here.
    void Give(Ramp& ramp);

    int Free() const { return int(free_.size()); }
    int Made() const { return made_; }

private:
    Ramp* Make();
    std::vector<Ref<Ramp>> free_;
    int made_ = 0;
};

// The pool on the controller's object (made on first use).
RampPool& EnsureRampPool(GameObject& controllerObject);

}  // namespace vorlin
