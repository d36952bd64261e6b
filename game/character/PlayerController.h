#pragma once
// The player's rider: the character controller plus the last place it stood on solid ground.
#include <glm/glm.hpp>

#include "game/character/CharacterController.h"

namespace vorlin {

class PlayerController : public CharacterController {
public:
    void Init(bool isSkin) override;

    glm::vec3 LastSafeSpot{0.0f};

protected:
    void AfterLateUpdate() override;
};

}  // namespace vorlin
