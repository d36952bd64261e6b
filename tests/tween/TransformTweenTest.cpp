// Tweens on transforms: moves, rotations, scales, punches, shakes, jumps and their object's life.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "tests/tween/TweenTestSupport.h"

using namespace vorlin;
using vorlin::test::TweenTest;

namespace {

class TransformTweenTest : public TweenTest {};

// Compares per component, so a failure shows which axis is wrong.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(TransformTweenTest, MovesAndScalesWorldLocalAndPerAxis) {
    Transform& parent = NewTransform("parent");
    parent.SetPosition({10, 0, 0});
    GameObject* childObject = scene().CreateGameObject("child", &parent);
    Transform& child = childObject->transform();
    child.SetLocalPosition({1, 2, 3});
    child.SetLocalScale({1, 2, 3});
    Transform& other = NewTransform("other");
    other.SetPosition({5, 5, 5});

    Tweens::Move(child, {20, 0, 0}, 1.0f);                  // world target
    Tweens::MoveY(other, 9.0f, 1.0f);                       // y only
    // Runs on the same object as MoveY, so each must write just its own axis or it would undo the
    // other. The delay of 0.5 s makes both end at 1 s.
    Tweens::LocalMoveZ(other, -1.0f, 0.5f).SetDelay(0.5f);  // z only, alongside
    Tweens::ScaleX(child, 4.0f, 1.0f);
    Step(1.0f);
    ExpectNear(child.Position(), {20, 0, 0}, 1e-5f, "world move");
    // The parent stands at x = 10, so a world target of 20 is 10 in the parent's space.
    ExpectNear(child.LocalPosition(), {10, 0, 0}, 1e-5f, "as seen from the parent");
    ExpectNear(other.Position(), {5, 9, -1}, 1e-5f, "two single-axis moves");
    ExpectNear(child.LocalScale(), {4, 2, 3}, 1e-5f, "x scale only");
    Tweens::Scale(other, 0.5f, 1.0f).From(glm::vec3(0.8f, 0.1f, 1.0f));
    ExpectNear(other.LocalScale(), {0.8f, 0.1f, 1.0f}, 1e-6f, "From applies its start at once");
    // The relative target is added to the position at the start, (5, 9, -1), so halfway x is 5.5.
    Tweens::LocalMove(other, {1, 0, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
    Step(0.5f);
    ExpectNear(other.LocalPosition(), {5.5f, 9, -1}, 1e-5f, "relative move");
}

TEST_F(TransformTweenTest, RotationModes) {
    struct Case {
        const char* what;
        glm::vec3 from, to;
        RotateMode mode;
        glm::vec3 halfWay;  // Euler angles in the middle, linear ease
    };
    // Fast takes the shorter arc: from 350 to 10 it passes 0, and from 0 to -90 it is at -45, or
    // 315, halfway. FastBeyond360 blends the plain numbers, so 350 to 10 passes 180. The last case
    // has no halfway angles because its rotation is computed in the loop.
    const Case cases[] = {
        {"short way across 0", {0, 0, 350}, {0, 0, 10}, RotateMode::Fast, {0, 0, 0}},
        {"short way down", {0, 0, 0}, {0, 0, -90}, RotateMode::Fast, {0, 0, 315}},
        {"straight through the numbers", {0, 0, 350}, {0, 0, 10}, RotateMode::FastBeyond360, {0, 0, 180}},
        {"added about its own axis", {0, 0, 90}, {180, 0, 0}, RotateMode::LocalAxisAdd, {}},
    };
    for (const Case& c : cases) {
        Transform& t = NewTransform(c.what);
        t.SetLocalEulerAngles(c.from);
        Tweens::LocalRotate(t, c.to, 1.0f, c.mode).SetEase(Ease::Linear);
        Step(0.5f);
        // Added rotations turn about the object's own x axis, after its current rotation.
        const glm::quat expected = c.mode == RotateMode::LocalAxisAdd
                                       ? EulerDegrees(c.from) * EulerDegrees(c.to * 0.5f)
                                       : EulerDegrees(c.halfWay);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), expected)), 1.0f, 1e-4f) << c.what;
        Step(0.5f);
        // Multiplying on the right applies the added rotation in the object's own axes. The other
        // order would turn it about the parent's axes.
        const glm::quat end = c.mode == RotateMode::LocalAxisAdd ? EulerDegrees(c.from) * EulerDegrees(c.to)
                                                                 : EulerDegrees(c.to);
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), end)), 1.0f, 1e-5f) << c.what;
    }
    Transform& q = NewTransform("quaternion");
    const glm::quat target = EulerDegrees({30, 60, 0});
    Tweens::RotateQuaternion(q, target, 0.3f);
    Step(0.3f);
    EXPECT_NEAR(std::abs(glm::dot(q.Rotation(), target)), 1.0f, 1e-5f);
}

TEST_F(TransformTweenTest, PunchShakeAndJumpReturnToWhereTheyEnd) {
    struct Case {
        const char* what;
        int kind;  // 0 punch, 1 shake, 2 jump
        int vibrato;
        float elasticity;
        glm::vec3 end;  // where it must stand at the end
    };
    const Case cases[] = {
        {"bump, no vibration", 0, 0, 0.0f, {1, 2, 3}},
        {"wiggle", 0, 10, 1.0f, {1, 2, 3}},
        {"shake", 1, 20, 0.0f, {1, 2, 3}},
        {"two hops", 2, 0, 0.0f, {5, 2, 3}},
    };
    for (const Case& c : cases) {
        Transform& t = NewTransform(c.what);
        t.SetLocalPosition({1, 2, 3});
        const glm::vec3 start = t.LocalPosition();
        const glm::vec3 amount(0, 2, 0);
        // A punch leaves the start by up to `amount` and comes back, so its end equals its start.
        // Zero vibrato makes it a single bump.
        if (c.kind == 0)
            Tweens::PunchPosition(t, amount, 1.0f, c.vibrato, c.elasticity).SetEase(Ease::Linear);
        if (c.kind == 1) Tweens::ShakePosition(t, 1.0f, {0.5f, 0.5f, 0.0f}, c.vibrato);
        if (c.kind == 2) Tweens::LocalJump(t, {5, 2, 3}, 3.0f, 2, 1.0f).SetEase(Ease::Linear);
        float highest = -1e9f, lowest = 1e9f, widest = 0.0f;
        // A hundred steps of 0.01 s cover the 1 s duration, fine enough to catch the peaks that a
        // look at the end alone would miss.
        for (int i = 0; i < 100; ++i) {
            Step(0.01f);
            const glm::vec3 p = t.LocalPosition() - start;
            highest = std::max(highest, p.y);
            lowest = std::min(lowest, p.y);
            widest = std::max({widest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
            // Index 49 is the state after 50 steps, at 0.5 s. Two hops in 1 s take 0.5 s each, so
            // the object is back at its starting height here, and at 0.25 s, index 24, it is at
            // the full 3 units.
            if (c.kind == 2 && i == 49) {
                EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "touches down between hops";
            }
            if (c.kind == 2 && i == 24) {
                EXPECT_NEAR(p.y, 3.0f, 1e-4f) << "top of the first hop";
            }
        }
        ExpectNear(t.LocalPosition(), c.end, 1e-5f, c.what);
        if (c.kind == 0) {
            EXPECT_NEAR(highest, 2.0f, 1e-3f) << c.what;
            EXPECT_EQ(lowest<-0.1f, c.elasticity> 0.0f) << c.what;  // swings past the start only if elastic
        }
        // The path of the shake is not pinned down, just its bounds: it has to move visibly, yet
        // stay within the strength of 0.5 on every axis.
        if (c.kind == 1) {
            EXPECT_GT(widest, 0.1f);
            EXPECT_LE(widest, 0.5f + 1e-5f);
        }
    }
    Transform& r = NewTransform("wiggle root");
    Tweens::PunchRotation(r, {6, 6, 6}, 0.5f, 10, 1.0f);
    Step(0.1f);
    // The dot product with no rotation is the cosine of half the angle, so under 0.99999 means
    // turned by more than about half a degree.
    EXPECT_LT(std::abs(glm::dot(r.LocalRotation(), glm::quat(1, 0, 0, 0))), 0.99999f);
    Step(0.4f);
    EXPECT_NEAR(std::abs(glm::dot(r.LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    // A negative punch shrinks the object first. Its single bump over 0.2 s is checked halfway, at
    // 0.1 s.
    Tweens::PunchScale(r, glm::vec3(-0.2f), 0.2f, 0, 0.0f);
    Step(0.1f);
    EXPECT_LT(r.LocalScale().x, 1.0f);
    Step(0.1f);
    ExpectNear(r.LocalScale(), glm::vec3(1.0f), 1e-6f, "punched scale back to 1");
}

// A decoration of a hidden screen waits while its object is hidden and goes on from where it
// was; a plain link keeps playing through it, and both end with the object.
TEST_F(TransformTweenTest, ATweenThatWaitsWhileItsObjectIsHiddenGoesOnWhenShown) {
    GameObject* screen = scene().CreateGameObject("screen");
    GameObject* pill = scene().CreateGameObject("pill");
    pill->transform().SetParent(&screen->transform(), false);
    Tween waits = Tweens::MoveX(pill->transform(), 4.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetLink(*pill, LinkBehaviour::PauseWhileInactive);
    float plain = 0.0f;
    Tweens::To([&] { return plain; }, [&](float v) { plain = v; }, 4.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLink(*pill);
    Step(0.25f);
    EXPECT_NEAR(pill->transform().LocalPosition().x, 1.0f, 1e-5f);
    // Hiding the parent is enough: the pill's own flag is untouched, yet its tween waits because
    // the pill is no longer active in the hierarchy.
    screen->SetActive(false);
    Step(0.25f, 2);
    EXPECT_NEAR(pill->transform().LocalPosition().x, 1.0f, 1e-5f);
    // The plain link has run 0.75 s, so 0.75 * 4 = 3, while the waiting tween stayed at 1.
    EXPECT_NEAR(plain, 3.0f, 1e-5f);
    // Waiting for a hidden object is not a pause: the tween still reports that it is playing and
    // needs no Play to go on.
    EXPECT_TRUE(waits.IsPlaying());
    screen->SetActive(true);
    Step(0.25f);
    EXPECT_NEAR(pill->transform().LocalPosition().x, 2.0f, 1e-5f);
    // The 0.5 s spent hidden is not counted: 0.25 s before and 0.25 s after make 0.5.
    EXPECT_NEAR(waits.Elapsed(), 0.5f, 1e-5f);
    scene().Destroy(screen);
    // Destroy just marks the objects. Step alone does not carry out the destruction, so the end of
    // the frame is called by hand. The pill goes with its parent.
    scene().EndOfFrame();
    EXPECT_FALSE(waits.IsActive());
    Step(0.1f);
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
}

TEST_F(TransformTweenTest, ATweenOnADestroyedObjectStopsWithoutCallbacks) {
    GameObject* chunk = scene().CreateGameObject("chunk");
    Transform& t = chunk->transform();
    int callbacks = 0;
    Tween move = Tweens::MoveY(t, 10.0f, 1.0f).OnUpdate([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    float custom = 0.0f;
    // A tween on free getters and setters knows of no object, so the link is what ties it to the
    // chunk. The move above is tied through its transform.
    Tween linked = Tweens::To([&] { return custom; }, [&](float v) { custom = v; }, 1.0f, 1.0f)
                       .SetLink(*chunk)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnStepComplete([&] { ++callbacks; });
    // Inside a sequence the linked move stops while the rest carries on.
    GameObject* arrow = scene().CreateGameObject("arrow");
    int later = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(arrow->transform(), 5.0f, 1.0f).OnUpdate([&] {
         ++callbacks;
     })).InsertCallback(0.75f, [&] { ++later; });
    Step(0.25f);
    // One update each from the move and from the arrow's tween. The linked tween has not ended a
    // loop, so it adds nothing.
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(Tweens::IsTweening(&t));
    scene().Destroy(chunk);
    scene().Destroy(arrow);
    EXPECT_TRUE(move.IsActive());  // destruction waits for the end of the frame
    scene().EndOfFrame();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    move.Complete();  // nothing runs for a tween whose object is gone
    EXPECT_EQ(Tweens::Complete(&t), 0);
    Step(0.25f, 4);
    // Still 2: neither OnKill nor a further update ran for the tweens whose objects are gone,
    // unlike after an ordinary Kill.
    EXPECT_EQ(callbacks, 2);
    EXPECT_FLOAT_EQ(custom, 0.25f * (2.0f - 0.25f));  // OutQuad at a quarter, then frozen
    // The sequence outlives its only tween and keeps its time line, so the callback at 0.75 s is
    // still reached.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
}

// The transform tweens use the transform's address as their target without a SetTarget call, so
// one call on that address reaches all of them.
TEST_F(TransformTweenTest, KillingAllTweensOfATransform) {
    Transform& button = NewTransform("button");
    Tweens::Scale(button, 1.1f, 0.2f).SetLoops(-1, LoopType::Yoyo);
    Tweens::PunchRotation(button, {6, 6, 6}, 0.5f).SetDelay(1.0f);
    Step(0.1f);
    // Both count, including the punch that is still waiting out its delay. The endless yoyo is in
    // its first, forward loop, so it finishes at 1.1 and not back at 1.
    EXPECT_EQ(Tweens::Complete(&button), 2);  // endless ones end their current loop
    ExpectNear(button.LocalScale(), glm::vec3(1.1f), 1e-5f, "scale after completing");
    EXPECT_FALSE(Tweens::IsTweening(&button, true));
    Tweens::Scale(button, 2.0f, 0.2f);
    EXPECT_EQ(Tweens::Kill(&button), 1);
    Step(0.2f);
    // A tween writes nothing when it is created, so killing it before the first step leaves the
    // scale at 1.1.
    ExpectNear(button.LocalScale(), glm::vec3(1.1f), 1e-5f, "killed before it moved");
}

}  // namespace
