#pragma once
// What the rider is doing; the values are stored and compared as integers by other systems.
#include <string_view>

namespace vorlin {

enum class CharacterState { Idle = 0, Walking = 1, Digging = 2, Falling = 3, Sliding = 4, Recovering = 5 };

constexpr std::string_view CharacterStateName(CharacterState s) {
    switch (s) {
        case CharacterState::Idle:
            return "Idle";
        case CharacterState::Walking:
            return "Walking";
        case CharacterState::Digging:
            return "Digging";
        case CharacterState::Falling:
            return "Falling";
        case CharacterState::Sliding:
            return "Sliding";
        case CharacterState::Recovering:
            return "Recovering";
    }
    return "Unknown";
}

}  // namespace vorlin
