/*
 * Checks the object model through whole frames: component callbacks and their order, active state,
 * transforms, scene loading, templates and the lifetime of references. The fixture resets the one
 * Application before each test, and tests then build objects in its scene and step it with
 * Frame(). Recorder components write their callbacks to the shared g_calls, which tests compare
 * with an exact list, often after clearing it to leave out the setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

using namespace vorlin;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string id;
    int order = 0;
    explicit Recorder(std::string i, int o = 0) : id(std::move(i)), order(o) {}
    // The scene sorts by this value, lower first.
    int ExecutionOrder() const override { return order; }
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        // Cleared after Reset, so that callbacks set off by removing an earlier test's objects do
        // not stay in the log.
        g_calls.clear();
    }
    Scene& scene() { return Application::Instance().scene(); }
    void Frame() { Application::Instance().RunFrame(1.0f / 60.0f); }
};
}  // namespace

TEST_F(ObjectModel, LifecycleOrderAndDeferredDestroy) {
    GameObject* go = scene().CreateGameObject("a");
    go->AddComponent<Recorder>("a");
    // On an active object both callbacks run inside AddComponent. Start waits for the first frame,
    // where it comes before Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frame();
    EXPECT_EQ(g_calls.back(), "a.Update");
    EXPECT_EQ(g_calls[2], "a.Start");

    Ref<GameObject> ref(go);
    g_calls.clear();
    scene().Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Frame();
    EXPECT_FALSE(ref);
    // Destroy only marks the object, so it still gets this frame's Update before OnDisable and
    // OnDestroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModel, InactiveObjectsAwakeOnFirstActivationAndChildrenFollowParents) {
    GameObject* parent = scene().CreateGameObject("p");
    GameObject* child = scene().CreateGameObject("c", &parent->transform());
    // Switched off before the component is added, so the child counts as inactive and even Awake
    // is held back.
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_calls.empty());
    Frame();
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_calls.back(), "c.OnDisable");
    // The child's own switch was not touched; it is off only through its parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

namespace {
// Reads the hierarchy the long way, to check the flag the objects keep.
bool WalkedActive(const GameObject& o) {
    // The walk begins at the object's own transform, so its own switch counts as well as those of
    // its ancestors.
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// From its callbacks, switches another object and moves a third under a new parent.
struct Meddler : Component {
    GameObject* toggle;
    GameObject* moved;
    Transform* enabledParent;
    Transform* disabledParent;
    Meddler(GameObject* t, GameObject* m, Transform* on, Transform* off)
        : toggle(t), moved(m), enabledParent(on), disabledParent(off) {}
    // Holds what the object's flag said during each OnEnable, to show that it is already true when
    // the callback runs.
    std::vector<bool> seenInOnEnable;
    void OnEnable() override {
        seenInOnEnable.push_back(gameObject().activeInHierarchy());
        toggle->SetActive(false);
        // False keeps the local pose, so the object may jump in the world. Only the change of
        // parent matters here.
        moved->transform().SetParent(enabledParent, false);
    }
    void OnDisable() override {
        toggle->SetActive(true);
        moved->transform().SetParent(disabledParent, false);
    }
};
}  // namespace

TEST_F(ObjectModel, ActiveInHierarchyAgreesWithTheParentsThroughMovesAndCallbacksThatSwitchOthers) {
    GameObject* root = scene().CreateGameObject("root");
    GameObject* off = scene().CreateGameObject("off");
    off->SetActive(false);
    GameObject* a = scene().CreateGameObject("a", &root->transform());
    GameObject* b = scene().CreateGameObject("b", &a->transform());
    GameObject* c = scene().CreateGameObject("c", &b->transform());
    GameObject* d = scene().CreateGameObject("d", &c->transform());
    GameObject* e = scene().CreateGameObject("e", &root->transform());
    GameObject* f = scene().CreateGameObject("f", &e->transform());
    // b is active, so OnEnable runs during this call: it switches e off and moves c, with d below
    // it, under `off`.
    auto* m = b->AddComponent<Meddler>(e, c, &off->transform(), &b->transform());
    const std::vector<GameObject*> all{root, off, a, b, c, d, e, f};
    auto agree = [&](const char* step) {
        for (GameObject* o : all)
            EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << step << ": " << o->name;
    };
    agree("built");  // b's OnEnable already moved c (and d) under the inactive object
    EXPECT_FALSE(d->activeInHierarchy());
    EXPECT_FALSE(f->activeInHierarchy());

    a->SetActive(false);  // OnDisable brings c back under b and switches e on
    agree("a off");
    EXPECT_TRUE(f->activeInHierarchy());
    // d is back under a through c and b, and a is off. f is on, since OnDisable switched on its
    // parent e.
    EXPECT_FALSE(d->activeInHierarchy());

    a->SetActive(true);
    agree("a on");
    // One entry from AddComponent and one from a coming back on.
    EXPECT_EQ(m->seenInOnEnable, (std::vector<bool>{true, true}));

    // Moving under an inactive parent disables b just as SetActive(false) would, so OnDisable puts
    // c back under b and switches e on.
    b->transform().SetParent(&off->transform(), false);
    agree("b under off");
    off->SetActive(true);
    agree("off on");
    EXPECT_TRUE(b->activeInHierarchy());
    root->SetActive(false);
    agree("root off");
    // b now hangs under `off`, outside root, so switching root off does not reach it, while a is
    // still below root.
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(a->activeInHierarchy());
}

TEST_F(ObjectModel, ExecutionOrderThenCreationOrder) {
    GameObject* go = scene().CreateGameObject("x");
    go->AddComponent<Recorder>("late", 10);
    go->AddComponent<Recorder>("first", -5);
    go->AddComponent<Recorder>("b", 0);
    go->AddComponent<Recorder>("c", 0);
    Frame();
    // The first frame also logs Start, so the order is read from a second frame that holds nothing
    // but Update. The two components of order 0 keep the order in which they were added.
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Update", "b.Update", "c.Update", "late.Update"}));
}

TEST_F(ObjectModel, TemplatesHaveIdentityAndAwakeAfterTheRecipe) {
    int seenValue = -1;
    struct Configured : Component {
        int value = 0;
        int* seen;
        explicit Configured(int* s) : seen(s) {}
        void Awake() override { *seen = value; }
    };
    Template chunk("Chunk", [&](GameObject& root) {
        auto* c = root.AddComponent<Configured>(&seenValue);
        c->value = 42;  // set by the recipe before Awake runs
        root.scene().CreateGameObject("Block", &root.transform());
    });
    // A template without a recipe, there only to show that identity goes by the template's
    // address.
    Template other("Other", nullptr);
    GameObject* a = scene().Instantiate(chunk, {10, 0, 0});
    // 42 rather than 0 shows that Awake waited for the recipe. On a plain active object it would
    // have run inside AddComponent, before the value was set.
    EXPECT_EQ(seenValue, 42);
    EXPECT_EQ(a->SourceTemplate(), &chunk);
    EXPECT_NE(a->SourceTemplate(), &other);
    EXPECT_EQ(a->transform().ChildCount(), 1);
    // Block was given no position of its own, so its world x is the 10 passed to Instantiate for
    // the root.
    EXPECT_FLOAT_EQ(a->transform().Find("Block")->Position().x, 10.0f);
}

TEST_F(ObjectModel, WorldPoseFollowsParentAndSetParentKeepsWorldPose) {
    GameObject* p = scene().CreateGameObject("p");
    GameObject* c = scene().CreateGameObject("c");
    p->transform().SetPosition({5, 0, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    c->transform().SetPosition({5, 2, 0});
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(c->transform().Position().y, 2.0f, 1e-5f);
    // c lies 2 above p in the world. Seen from p, which is turned 90 degrees about z, that is 2
    // along local x.
    EXPECT_NEAR(c->transform().LocalPosition().x, 2.0f, 1e-5f);
    p->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(c->transform().Position().y, 2.0f, 1e-5f);
    // Keeping world angle 0 under a parent at 90 needs a local -90, which is reported as 270.
    EXPECT_NEAR(c->transform().LocalEulerAngles().z, 270.0f, 1e-3f);  // world rotation kept
    EXPECT_NEAR(c->transform().EulerAngles().z, 0.0f, 1e-3f);
}

// Moves of an ancestor land on every descendant, whichever of them was read in between, and the
// version of a pose changes with the pose and only with it.
TEST_F(ObjectModel, DescendantsFollowEveryMoveAndTheirVersionsTellWhenThePoseChanged) {
    Transform& root = scene().CreateGameObject("root")->transform();
    Transform& mid = scene().CreateGameObject("mid")->transform();
    Transform& leaf = scene().CreateGameObject("leaf")->transform();
    Transform& other = scene().CreateGameObject("other")->transform();
    mid.SetParent(&root, false);
    leaf.SetParent(&mid, false);
    leaf.SetLocalPosition({0, 1, 0});
    // Asking for the version is itself a read and must not change it, as the next line checks.
    const uint64_t read = leaf.Version();
    EXPECT_EQ(leaf.Version(), read);

    root.SetPosition({1, 0, 0});
    root.SetPosition({2, 0, 0});  // no read in between
    // Reading mid here brings it up to date while leaf is still behind. The next move of root must
    // reach leaf all the same.
    EXPECT_NEAR(mid.Position().x, 2.0f, 1e-6f);
    root.SetPosition({3, 0, 0});  // mid was read, leaf was not
    other.SetPosition({9, 9, 9});
    EXPECT_NE(leaf.Version(), read);
    EXPECT_EQ(leaf.Position(), glm::vec3(3, 1, 0));

    const uint64_t still = leaf.Version();
    other.SetPosition({8, 8, 8});
    EXPECT_EQ(leaf.Version(), still);
    mid.SetLocalEulerAngles({0, 0, 90});
    EXPECT_NE(leaf.Version(), still);
    // The turn takes leaf's local (0, 1, 0) to (-1, 0, 0), and with mid at x = 3 this gives x = 2
    // and y = 0.
    EXPECT_NEAR(leaf.Position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(leaf.Position().y, 0.0f, 1e-5f);

    // The same values given again are no change; a zero of the other sign is one.
    const uint64_t turned = leaf.Version();
    mid.SetLocalEulerAngles({0, 0, 90});
    mid.SetLocalPosition(mid.LocalPosition());
    mid.SetLocalScale(glm::vec3(1.0f));
    EXPECT_EQ(leaf.Version(), turned);
    // 0.0f == -0.0f is true, so a plain comparison would miss this change. The sign has to count
    // and be stored.
    leaf.SetLocalPosition({0, 1, -0.0f});
    EXPECT_NE(leaf.Version(), turned);
    EXPECT_TRUE(std::signbit(leaf.LocalPosition().z));
}

TEST_F(ObjectModel, SceneLoadKeepsPersistentObjects) {
    scene().RegisterBuilder(0, [](Scene& s) { s.CreateGameObject("loading"); });
    scene().RegisterBuilder(1, [](Scene& s) { s.CreateGameObject("game"); });
    scene().LoadScene(0);
    // Made after the first load, so it belongs to what the second load clears away; only
    // DontDestroyOnLoad saves it.
    scene().CreateGameObject("keeper")->DontDestroyOnLoad();
    scene().LoadScene(1);
    // No frame has run yet, so finding "loading" also shows that LoadScene(0) ran its builder at
    // once.
    EXPECT_NE(scene().Find("loading"), nullptr);  // deferred to the end of the frame
    Frame();
    EXPECT_EQ(scene().Find("loading"), nullptr);
    EXPECT_NE(scene().Find("keeper"), nullptr);
    EXPECT_NE(scene().Find("game"), nullptr);
    EXPECT_EQ(scene().BuildIndex(), 1);
}

TEST_F(ObjectModel, ARenewedObjectIsNoLongerReachedByWhatHeldItBefore) {
    GameObject* go = scene().CreateGameObject("pooled");
    GameObject* child = scene().CreateGameObject("child", &go->transform());
    auto* part = child->AddComponent<Recorder>("part");
    Ref<GameObject> oldObject(go);
    Ref<Recorder> oldPart(part);
    Event<> event;
    int calls = 0;
    // The subscription belongs to the child's component, so the checks below show that Renew on
    // the root also ends the old life of what hangs under it.
    event.Subscribe(*part, [&] { ++calls; });
    event.Invoke();
    ASSERT_EQ(calls, 1);

    go->Renew();
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldPart);
    event.Invoke();
    EXPECT_EQ(calls, 1);  // the subscription ended with the old life
    EXPECT_TRUE(go->IsAlive());
    Ref<Recorder> newPart(part);
    // The address has not changed. What was taken before Renew stays cut off, while a new Ref or
    // subscription to the same component works.
    EXPECT_EQ(newPart.Get(), part);
    event.Subscribe(*part, [&] { ++calls; });
    event.Invoke();
    EXPECT_EQ(calls, 2);
    scene().Destroy(go);
    Frame();
    // Destroying the root took the child and its component with it.
    EXPECT_FALSE(newPart);
}

TEST_F(ObjectModel, FixedStepsFollowGameTime) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = scene().CreateGameObject("c")->AddComponent<Counter>();
    for (int i = 0; i < 60; ++i) Frame();
    // 60 frames of 1/60 s make one second, or 50 steps of 0.02 s. The margin of 1 allows for
    // rounding as frame times add up.
    EXPECT_NEAR(c->fixed, 50, 1);
    Time::SetTimeScale(0.1f);
    c->fixed = 0;
    for (int i = 0; i < 60; ++i) Frame();
    // At a tenth of the speed the same 60 frames cover 0.1 s of game time, which is 5 steps.
    EXPECT_NEAR(c->fixed, 5, 1);
}
