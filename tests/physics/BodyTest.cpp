// 2D bodies moving under the world's step, and 3D rigid bodies: falling under gravity, landing on
// static boxes, pushed by impulses, queried by overlap, removed on destroy.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, DynamicBoxFallsOntoAFloorAndRestsThere) {
    Box("floor", {0, 0, 0}, {10, 1});
    GameObject* crate = Object("crate", {0, 5, 2});
    crate->AddComponent<BoxCollider2D>(glm::vec2(1, 1));
    auto* rb = crate->AddComponent<Rigidbody2D>();
    rb->SetMass(3.0f);
    EXPECT_NEAR(rb->mass(), 3.0f, 1e-5f);
    // Free fall first: y = 5 - g t^2 / 2 after 0.3 s of steps.
    for (int i = 0; i < 15; ++i) Physics2D::Simulate(0.02f);
    EXPECT_NEAR(crate->transform().Position().y, 5.0f - 0.5f * 9.81f * 0.09f, 0.05f);
    EXPECT_FLOAT_EQ(crate->transform().Position().z, 2.0f);  // the depth stays
    Frame(180);
    EXPECT_NEAR(crate->transform().Position().y, 1.0f, 0.02f);  // floor top 0.5 + half a box
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // The body's collider is where the transform says: casts find it.
    const RaycastHit2D hit = Physics2D::Raycast({0, 10}, {0, -1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider2D>());
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
}

TEST_F(Bodies, KinematicBodiesMoveByVelocityAndFollowTheirTransform) {
    GameObject* platform = Object("platform", {0, 0, 0});
    platform->AddComponent<BoxCollider2D>(glm::vec2(2, 0.5f));
    auto* rb = platform->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    rb->SetVelocity({1.0f, 0.0f});
    for (int i = 0; i < 50; ++i) Physics2D::Simulate(0.02f);  // one second
    EXPECT_NEAR(platform->transform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(platform->transform().Position().y, 0.0f, 1e-5f);  // no gravity on kinematic bodies
    rb->SetVelocity({0.0f, 0.0f});
    platform->transform().SetPosition({-5, 2, 0});
    Physics2D::Simulate(0.02f);
    EXPECT_NEAR(rb->position().x, -5.0f, 1e-5f);
    EXPECT_TRUE(Physics2D::OverlapPoint({-5, 2}));
    rb->MovePosition({-4, 2});
    Physics2D::Simulate(0.02f);
    EXPECT_NEAR(platform->transform().Position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);  // the move does not leave a velocity behind
}

TEST_F(Bodies, ABodyAddedAfterItsCollidersTakesThemAlong) {
    Box("floor", {0, 0, 0}, {10, 1});
    GameObject* cart = Object("cart", {0, 4, 0});
    GameObject* wheel = Object("wheel", {0.5f, 3.5f, 0}, 0.0f, &cart->transform());
    auto* circle = wheel->AddComponent<CircleCollider2D>(0.25f);
    auto* box = cart->AddComponent<BoxCollider2D>(glm::vec2(1, 0.5f));
    EXPECT_EQ(circle->attachedRigidbody(), nullptr);
    auto* rb = cart->AddComponent<Rigidbody2D>();
    rb->SetFreezeRotation(true);
    EXPECT_EQ(circle->attachedRigidbody(), rb);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Frame(120);
    // The wheel's bottom rests on the floor and the wheel moved with the body.
    EXPECT_NEAR(wheel->transform().Position().y, 0.75f, 0.02f);
    EXPECT_NEAR(cart->transform().Position().y, 1.25f, 0.02f);
    EXPECT_TRUE(circle->OverlapPoint({0.5f, 0.75f}));
    // A static body keeps what it carries where the transform puts it.
    rb->SetBodyType(RigidbodyType2D::Static);
    cart->transform().SetPosition({0, 6, 0});
    Frame(3);
    EXPECT_NEAR(cart->transform().Position().y, 6.0f, 1e-5f);
    EXPECT_TRUE(circle->OverlapPoint({0.5f, 5.5f}));
}

TEST_F(Bodies, SmallShapesFarFromTheirBodyKeepAUsableMass) {
    // Box2D's own mass derivation aborts on this (its inertia rounds to zero); the body must fall.
    GameObject* body = Object("body", {0, 10, 0});
    auto* rb = body->AddComponent<Rigidbody2D>();
    Object("speck", {50, 10, 0}, 0.0f, &body->transform())->AddComponent<CircleCollider2D>(0.001f);
    rb->SetMass(0.5f);
    rb->SetFreezeRotation(true);
    EXPECT_NEAR(rb->mass(), 0.5f, 1e-5f);
    rb->SetVelocity({1, 0});
    rb->SetMass(2.0f);  // changing the mass keeps the body moving
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    Frame(30);
    EXPECT_LT(body->transform().Position().y, 9.0f);
    EXPECT_GT(body->transform().Position().x, 0.3f);
}

class Bodies3D : public PhysicsTest {};

TEST_F(Bodies3D, APieceFallsUnderGravityAndLandsOnAStaticBox) {
    GameObject* floor = Object("floor", {0, 0, 0});
    floor->AddComponent<BoxCollider3D>(glm::vec3(10, 1, 10));
    GameObject* piece = Object("piece", {0, 5, 0});
    auto* rb = piece->AddComponent<Rigidbody3D>();
    rb->SetBox({0.5f, 0.5f, 0.5f});
    // 0.5 s of free fall through the application loop.
    Frame(30);
    const float t = 0.5f;
    EXPECT_NEAR(piece->transform().Position().y, 5.0f - 0.5f * 9.81f * t * t, 0.1f);
    EXPECT_LT(rb->velocity().y, -4.0f);
    Frame(240);
    EXPECT_NEAR(piece->transform().Position().y, 0.5f + 0.25f, 0.03f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(piece->transform().Position().x, 0.0f, 0.05f);

    // The floor moved away: the piece falls again.
    floor->transform().SetPosition({0, -20, 0});
    rb->WakeUp();
    Frame(30);
    EXPECT_LT(piece->transform().Position().y, 0.0f);
}

TEST_F(Bodies3D, ImpulsesAndExplosionsPushAndKinematicBodiesStayPut) {
    Physics3D::SetGravity({0, 0, 0});
    auto* a = Object("a", {1, 0, 0})->AddComponent<Rigidbody3D>();
    a->SetSphere(0.25f);
    a->SetMass(2.0f);
    a->AddForce({4, 0, 0}, ForceMode3D::Impulse);  // dv = J / m
    Physics3D::Simulate(0.02f);
    EXPECT_NEAR(a->velocity().x, 2.0f, 1e-4f);

    auto* b = Object("b", {0, 0, 2})->AddComponent<Rigidbody3D>();
    b->AddExplosionForce(10.0f, {0, 0, 0}, 4.0f, 0.0f, ForceMode3D::VelocityChange);
    EXPECT_NEAR(b->velocity().z, 5.0f, 1e-4f);  // half-way out: half the push
    auto* c = Object("c", {0, 0, 9})->AddComponent<Rigidbody3D>();
    c->AddExplosionForce(10.0f, {0, 0, 0}, 4.0f, 0.0f, ForceMode3D::VelocityChange);
    EXPECT_EQ(c->velocity(), glm::vec3(0.0f));  // out of reach

    auto* k = Object("k", {5, 5, 5})->AddComponent<Rigidbody3D>();
    k->SetKinematic(true);
    k->AddForce({100, 0, 0}, ForceMode3D::Impulse);
    Physics3D::SetGravity({0, -9.81f, 0});
    Frame(30);
    EXPECT_EQ(k->transform().Position(), glm::vec3(5, 5, 5));
    k->transform().SetPosition({6, 5, 5});
    Frame(3);
    EXPECT_EQ(k->transform().Position(), glm::vec3(6, 5, 5));
}

TEST_F(Bodies3D, OverlapBoxFindsCollidersOnTheMaskAndDestroyRemovesThem) {
    constexpr int kFloorLayer = 1;
    auto* floor =
        Object("floor", {0, 0, 0})->AddComponent<BoxCollider3D>(glm::vec3(4, 1, 4), glm::vec3(0, -0.5f, 0));
    floor->SetLayer(kFloorLayer);
    auto* piece = Object("piece", {0, 3, 0})->AddComponent<Rigidbody3D>();
    piece->SetUseGravity(false);
    Collider3D* out[4] = {};
    // The box's centre sits half a unit below its object: it spans y in [-1, 0].
    EXPECT_EQ(Physics3D::OverlapBox({0, -0.2f, 0}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), out), 1);
    EXPECT_EQ(out[0], floor);
    EXPECT_EQ(Physics3D::OverlapBox({0, 0.3f, 0}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), out), 0);
    glm::vec3 lo, hi;
    ASSERT_TRUE(floor->GetBounds(lo, hi));
    EXPECT_NEAR(hi.y, 0.0f, 1e-4f);
    EXPECT_NEAR(lo.x, -2.0f, 1e-4f);
    // Both, or only the floor's layer.
    EXPECT_EQ(Physics3D::OverlapBox({0, 1.5f, 0}, {1, 2, 1}, glm::quat(1, 0, 0, 0), out), 2);
    EXPECT_EQ(Physics3D::OverlapBox({0, 1.5f, 0}, {1, 2, 1}, glm::quat(1, 0, 0, 0), out, 1u << kFloorLayer),
              1);
    // A box turned 45 degrees about z reaches further down at its corner.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    EXPECT_EQ(Physics3D::OverlapBox({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, turned, out, 1u << kFloorLayer), 1);
    EXPECT_EQ(Physics3D::OverlapBox({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), out,
                                    1u << kFloorLayer),
              0);

    EXPECT_EQ(Physics3D::ObjectCount(), 2);
    scene().Destroy(&piece->gameObject());
    Frame();
    EXPECT_EQ(Physics3D::ObjectCount(), 1);
    floor->gameObject().SetActive(false);
    EXPECT_EQ(Physics3D::ObjectCount(), 0);
    EXPECT_EQ(Physics3D::OverlapBox({0, -0.2f, 0}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), out), 0);
}

}  // namespace
}  // namespace vorlin::testing_physics
