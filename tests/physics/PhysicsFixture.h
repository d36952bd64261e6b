/*
 * Resets the shared Application before and after each test and sets the static physics settings
 * again, so that no test depends on what an earlier one left. Box and Circle both build on Object,
 * which names, parents and places a game object before its collider is added. The helpers run no
 * frames themselves: a test builds its pieces, calls Frame, then queries or reads messages.
 */
#pragma once
// A fresh application for each physics test, and helpers to build simple colliders.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Physics3D.h"

namespace vorlin::testing_physics {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        PhysicsLayers::ResetToDefaults();
        Physics2D::SetGravity({0.0f, -9.81f});
        Physics3D::SetGravity({0.0f, -9.81f, 0.0f});
        Physics2D::queriesHitTriggers = false;
        Physics2D::autoSyncTransforms = false;
    }
    void TearDown() override { Application::Instance().Reset(); }

public:
    Scene& scene() { return Application::Instance().scene(); }
    void Frame(int n = 1) {
        // Three frames make 0.05 s, but a frame need not bring a physics step, so tests run a few
        // before they expect a result.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }

    // The position is in world space even under a parent: feet placed at (10, -0.5) under a rider
    // at (10, 0) hang 0.5 below it.
    GameObject* Object(const std::string& name, const glm::vec3& position, float zDegrees = 0.0f,
                       Transform* parent = nullptr) {
        GameObject* go = scene().CreateGameObject(name, parent);
        go->transform().SetPosition(position);
        go->transform().SetRotation(EulerDegrees({0.0f, 0.0f, zDegrees}));
        return go;
    }
    BoxCollider2D* Box(const std::string& name, const glm::vec3& position, const glm::vec2& size,
                       int layer = PhysicsLayers::kFloor, float zDegrees = 0.0f) {
        GameObject* go = Object(name, position, zDegrees);
        auto* box = go->AddComponent<BoxCollider2D>(size);
        box->SetPhysicsLayer(layer);
        return box;
    }
    CircleCollider2D* Circle(const std::string& name, const glm::vec3& position, float radius, bool trigger,
                             int layer = PhysicsLayers::kDefault) {
        GameObject* go = Object(name, position);
        auto* c = go->AddComponent<CircleCollider2D>(radius);
        c->SetPhysicsLayer(layer);
        c->SetTrigger(trigger);
        return c;
    }
};

}  // namespace vorlin::testing_physics
