// Trigger enter and exit through the application loop: riders passing through, objects activated,
// deactivated, disabled and destroyed inside triggers, bodies above their colliders, layers that
// ignore each other, and callbacks that change the scene while messages are being delivered.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

std::vector<std::string> g_log;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    std::string Self() const { return gameObject().name + tag; }
    void OnTriggerEnter2D(Collider2D& other) override {
        g_log.push_back(Self() + " enter " + other.gameObject().name);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        g_log.push_back(Self() + " exit " + other.gameObject().name);
    }
};

class Triggers : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        g_log.clear();
    }
    // A trigger zone with a recorder.
    CircleCollider2D* Zone(const std::string& name, const glm::vec3& at, float radius) {
        CircleCollider2D* c = Circle(name, at, radius, true, PhysicsLayers::kTrigger);
        c->gameObject().AddComponent<Recorder>();
        return c;
    }
    // The rider: a solid box on the "Player" layer, with or without a kinematic body.
    GameObject* Rider(const glm::vec3& at, bool withBody) {
        GameObject* go = Object("rider", at);
        go->tag = "Player";
        go->AddComponent<BoxCollider2D>(glm::vec2(0.5f, 1.0f))->SetPhysicsLayer(PhysicsLayers::kPlayer);
        if (withBody) go->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        go->AddComponent<Recorder>();
        return go;
    }
    // The messages so far, sorted: the order between the two sides of a pair is not promised.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(g_log);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> TakeInOrder() {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }
    using Log = std::vector<std::string>;
};

TEST_F(Triggers, ARiderPassingThroughGetsOneEnterAndOneExit) {
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic body" : "no body");
        Application::Instance().Reset();
        g_log.clear();
        Zone("coin", {5, 0, 0}, 1.0f);
        GameObject* rider = Rider({0, 0, 0}, withBody);
        Frame(3);
        EXPECT_TRUE(Take().empty());
        int enteredAt = -1, exitedAt = -1;
        for (int frame = 0; frame < 60; ++frame) {
            rider->transform().SetPosition({0.2f * float(frame), 0, 0});
            Frame();
            for (const std::string& line : TakeInOrder()) {
                if (line == "coin enter rider") enteredAt = frame;
                if (line == "coin exit rider") exitedAt = frame;
                if (line.find("rider enter") == 0) {
                    EXPECT_EQ(line, "rider enter coin");
                }
            }
        }
        // Touching from x = 5 - 1 - 0.25 to 5 + 1 + 0.25; a frame may pass without a step.
        EXPECT_GE(enteredAt, 18);
        EXPECT_LE(enteredAt, 20);
        EXPECT_GE(exitedAt, 32);
        EXPECT_LE(exitedAt, 33);
    }
}

TEST_F(Triggers, StaticTriggersOverStaticCollidersReport) {
    Zone("spikes", {0, 0, 0}, 1.0f);
    auto* floor = Box("floor", {0, -1, 0}, {4, 1});
    floor->gameObject().AddComponent<Recorder>();
    Frame(3);
    EXPECT_EQ(Take(), (Log{"floor enter spikes", "spikes enter floor"}));
    Frame(10);
    EXPECT_TRUE(Take().empty());  // staying inside says nothing more
    floor->transform().SetPosition({0, -3, 0});
    Frame(3);
    EXPECT_EQ(Take(), (Log{"floor exit spikes", "spikes exit floor"}));
}

TEST_F(Triggers, DeactivatingInsideExitsAtOnceAndActivatingEntersAtTheNextStep) {
    Zone("chunk", {0, 0, 0}, 2.0f);
    GameObject* rider = Rider({0, 0, 0}, true);
    Frame(3);
    EXPECT_EQ(Take(), (Log{"chunk enter rider", "rider enter chunk"}));

    rider->SetActive(false);
    EXPECT_EQ(Take(), (Log{"chunk exit rider", "rider exit chunk"}));
    Frame(3);
    EXPECT_TRUE(Take().empty());

    rider->SetActive(true);
    EXPECT_TRUE(Take().empty());
    Frame(3);
    EXPECT_EQ(Take(), (Log{"chunk enter rider", "rider enter chunk"}));

    // The trigger's own object going inactive, then its collider being disabled.
    scene().Find("chunk")->SetActive(false);
    EXPECT_EQ(Take(), (Log{"chunk exit rider", "rider exit chunk"}));
    scene().Find("chunk")->SetActive(true);
    Frame(3);
    EXPECT_EQ(Take().size(), 2u);
    scene().Find("chunk")->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Take(), (Log{"chunk exit rider", "rider exit chunk"}));
    scene().Find("chunk")->GetComponent<CircleCollider2D>()->SetEnabled(true);
    Frame(3);
    EXPECT_EQ(Take().size(), 2u);

    // A trigger turned into a solid collider: two solids do not report.
    scene().Find("chunk")->GetComponent<CircleCollider2D>()->SetTrigger(false);
    Frame(3);
    EXPECT_EQ(Take(), (Log{"chunk exit rider", "rider exit chunk"}));
}

TEST_F(Triggers, DestroyingAnObjectInsideSendsExitWhileItStillExists) {
    Zone("zone", {0, 0, 0}, 2.0f);
    GameObject* rider = Rider({0, 0, 0}, false);
    Frame(3);
    Take();
    scene().Destroy(rider);
    EXPECT_TRUE(Take().empty());  // destruction waits for the end of the frame
    Frame();
    EXPECT_EQ(Take(), (Log{"rider exit zone", "zone exit rider"}));
    Frame(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Physics2D::ActiveColliderCount(), 1);

    // Destroying the zone itself while someone is inside.
    GameObject* again = Rider({0, 0, 0}, true);
    Frame(3);
    Take();
    scene().Destroy(scene().Find("zone"));
    Frame();
    const Log gone = Take();
    EXPECT_NE(std::find(gone.begin(), gone.end(), "rider exit zone"), gone.end());
    again->transform().SetPosition({0.5f, 0, 0});
    Frame(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, TheBodysObjectHearsForItsChildColliders) {
    Zone("zone", {0, 0, 0}, 1.0f);
    GameObject* rider = Object("rider", {10, 0, 0});
    rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    rider->AddComponent<Recorder>();
    GameObject* feet = Object("feet", {10, -0.5f, 0}, 0.0f, &rider->transform());
    feet->AddComponent<CircleCollider2D>(0.25f)->SetPhysicsLayer(PhysicsLayers::kPlayer);
    feet->AddComponent<Recorder>();
    Frame(3);
    EXPECT_EQ(feet->GetComponent<CircleCollider2D>()->attachedRigidbody(),
              rider->GetComponent<Rigidbody2D>());
    rider->transform().SetPosition({0, 0.5f, 0});
    Frame(3);
    EXPECT_EQ(Take(), (Log{"feet enter zone", "rider enter zone", "zone enter feet"}));
    rider->transform().SetPosition({10, 0.5f, 0});
    Frame(3);
    EXPECT_EQ(Take(), (Log{"feet exit zone", "rider exit zone", "zone exit feet"}));

    // Removing the body inside the zone ends the pair for all three; it starts again, without the
    // body's object, at the next step, and the collider stays static where it is.
    rider->transform().SetPosition({0, 0.5f, 0});
    Frame(3);
    Take();
    rider->GetComponent<Rigidbody2D>()->SetEnabled(false);
    EXPECT_EQ(feet->GetComponent<CircleCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Take(), (Log{"feet exit zone", "rider exit zone", "zone exit feet"}));
    Frame(3);
    EXPECT_EQ(Take(), (Log{"feet enter zone", "zone enter feet"}));
    // And a body coming back takes the collider over the same way.
    rider->GetComponent<Rigidbody2D>()->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"feet exit zone", "zone exit feet"}));
    Frame(3);
    EXPECT_EQ(Take(), (Log{"feet enter zone", "rider enter zone", "zone enter feet"}));
}

TEST_F(Triggers, EveryComponentOfBothObjectsHearsAndIgnoredLayersAreSilent) {
    CircleCollider2D* zone = Zone("zone", {0, 0, 0}, 1.0f);
    zone->gameObject().AddComponent<Recorder>("#2");
    PhysicsLayers::IgnoreLayerCollision(PhysicsLayers::kTrigger, PhysicsLayers::kPlayer);
    Rider({0, 0, 0}, true);
    Frame(3);
    EXPECT_TRUE(Take().empty());
    PhysicsLayers::IgnoreLayerCollision(PhysicsLayers::kTrigger, PhysicsLayers::kPlayer, false);
    Frame(3);
    EXPECT_EQ(Take(), (Log{"rider enter zone", "zone enter rider", "zone#2 enter rider"}));
    PhysicsLayers::IgnoreLayerCollision(PhysicsLayers::kPlayer, PhysicsLayers::kTrigger);
    Frame(3);
    EXPECT_EQ(Take(), (Log{"rider exit zone", "zone exit rider", "zone#2 exit rider"}));
}

// Deactivates whatever enters it, the way a pick-up hides itself or a chunk turns solid.
struct Hider : Component {
    void OnTriggerEnter2D(Collider2D& other) override {
        g_log.push_back("hide " + other.gameObject().name);
        other.gameObject().SetActive(false);
        gameObject().scene().Destroy(&gameObject());
    }
};

TEST_F(Triggers, CallbacksMayChangeTheSceneWhileMessagesAreDelivered) {
    CircleCollider2D* pickup = Zone("pickup", {0, 0, 0}, 0.5f);
    pickup->gameObject().AddComponent<Hider>();
    Zone("other", {3, 0, 0}, 0.5f);
    GameObject* rider = Rider({0, 0, 0}, true);
    Frame(3);
    // The pickup heard the rider come and go; the rider, hidden before its turn came, heard
    // neither half.
    EXPECT_EQ(TakeInOrder(), (Log{"pickup enter rider", "hide rider", "pickup exit rider"}));
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_EQ(scene().Find("pickup"), nullptr);
    Frame(3);
    EXPECT_TRUE(Take().empty());
    rider->transform().SetPosition({3, 0, 0});
    rider->SetActive(true);
    Frame(3);
    EXPECT_EQ(Take(), (Log{"other enter rider", "rider enter other"}));
}

}  // namespace
}  // namespace vorlin::testing_physics
