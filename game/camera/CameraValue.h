/*
 * Keeps one value per camera state in named fields and maps a CamState to its field through a
 * single switch, which both the writing and the reading index operators go through.
 */
#pragma once
// One framing value per camera state: a float (yaw, pitch, distance) or a vector (offset).
#include <stdexcept>

#include <glm/glm.hpp>

namespace vorlin {

enum class CamState { Start = 0, Game = 1, Death = 2, Finish = 3, Jump = 4, Looping = 5, CollectingChest = 6, Shop = 7, final = 8 };

// Nothing ties this to the enum, so it has to change with it: the last state is 8, which makes 9.
inline constexpr int kCamStateCount = 9;

template <typename T>
struct CameraStateTable {
    T StartValue{}, GameValue{}, DeathValue{}, FinishValue{}, JumpValue{}, LoopingValue{}, CollectingChestValue{},
        ShopValue{}, FinalValue{};

    T& At(CamState state, const char* error) {
        switch (state) {
            case CamState::Start: return StartValue;
            case CamState::Game: return GameValue;
            case CamState::Death: return DeathValue;
            case CamState::Finish: return FinishValue;
            case CamState::Jump: return JumpValue;
            case CamState::Looping: return LoopingValue;
            case CamState::CollectingChest: return CollectingChestValue;
            case CamState::Shop: return ShopValue;
            case CamState::final: return FinalValue;
        }
        // Reached only by a number outside the enum, such as CamState(9).
        throw std::out_of_range(error);
    }
};

struct CameraValue : CameraStateTable<float> {
    float& operator[](CamState state) { return At(state, "Invalid CameraValue value state!"); }
    // The cast only reaches the shared lookup; the value is returned by copy, so a const table
    // can't be changed through it.
    float operator[](CamState state) const { return const_cast<CameraValue&>(*this)[state]; }
};

struct CameraVector : CameraStateTable<glm::vec3> {
    glm::vec3& operator[](CamState state) { return At(state, "Invalid CameraVector value state!"); }
    glm::vec3 operator[](CamState state) const { return const_cast<CameraVector&>(*this)[state]; }
};

}  // namespace vorlin
