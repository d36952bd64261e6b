// Phases skip idle components without losing any call: objects deactivated before their first
// frame, components switched on or off by others during a phase, and the run order after objects
// come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace vorlin;

namespace {

std::vector<std::string> g_log;

struct Counter : Component {
    std::string id;
    int starts = 0, updates = 0, lateUpdates = 0;
    explicit Counter(std::string i) : id(std::move(i)) {}
    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        g_log.push_back(id);
    }
    void LateUpdate() override { ++lateUpdates; }
};

// Switches other components on or off from its own Update.
struct Switcher : Counter {
    using Counter::Counter;
    std::vector<Component*> enable, disable;
    std::vector<GameObject*> activate;
    void Update() override {
        Counter::Update();
        for (Component* c : enable) c->SetEnabled(true);
        for (Component* c : disable) c->SetEnabled(false);
        for (GameObject* g : activate) g->SetActive(true);
        enable.clear();
        disable.clear();
        activate.clear();
    }
};

// Runs at a given place in the order; logs its Update.
struct Ordered : Counter {
    int order;
    Ordered(std::string i, int o) : Counter(std::move(i)), order(o) {}
    int ExecutionOrder() const override { return order; }
};

// Has code for one phase only; the scene learns the others are empty.
struct LateOnly : Component {
    int lates = 0;
    void LateUpdate() override { ++lates; }
};
struct FixedOnly : Component {
    int fixeds = 0;
    void FixedUpdate() override { ++fixeds; }
};

class IdleObjects : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        g_log.clear();
    }
    void TearDown() override { Application::Instance().Reset(); }
    Scene& scene() { return Application::Instance().scene(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // `count` objects with one counter each, deactivated at once (a pool).
    std::vector<Counter*> Pool(int count, const char* prefix) {
        std::vector<Counter*> out;
        for (int i = 0; i < count; ++i) {
            GameObject* go = scene().CreateGameObject(prefix);
            out.push_back(go->AddComponent<Counter>(prefix + std::to_string(i)));
            go->SetActive(false);
        }
        return out;
    }
};

TEST_F(IdleObjects, AnObjectIdleFromTheStartStartsOnceWhenShownAndStopsWhenHidden) {
    std::vector<Counter*> pool = Pool(200, "p");
    Frame(3);
    for (Counter* c : pool) EXPECT_EQ(c->starts + c->updates, 0);
    Counter* c = pool[130];
    c->gameObject().SetActive(true);
    Frame(2);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(c->lateUpdates, 2);
    c->gameObject().SetActive(false);
    Frame(2);
    EXPECT_EQ(c->updates, 2);
    c->gameObject().SetActive(true);
    Frame(1);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 3);
    c->SetEnabled(false);
    Frame(1);
    c->SetEnabled(true);
    Frame(1);
    EXPECT_EQ(c->updates, 4);
}

TEST_F(IdleObjects, AComponentSwitchedOnEarlierInAPhaseRunsLaterInTheSamePhase) {
    // The switcher runs first; its targets lie in the same 64-entry block and in later ones.
    GameObject* root = scene().CreateGameObject("switcher");
    auto* sw = root->AddComponent<Switcher>("sw");
    std::vector<Counter*> pool = Pool(150, "p");
    Frame(2);  // everything idle has been seen idle
    for (Counter* c : pool) c->gameObject().SetActive(true);
    for (Counter* c : pool) c->SetEnabled(false);
    Frame(1);
    g_log.clear();
    sw->enable = {pool[3], pool[70], pool[149]};
    sw->disable = {pool[10]};
    Frame(1);
    // Started this frame: the scene runs Start before the first Update, in the next phase pass.
    EXPECT_EQ(g_log, std::vector<std::string>{"sw"});
    g_log.clear();
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sw", "p3", "p70", "p149"}));
    // Now already started: switched on during a phase, they run in that same phase.
    sw->disable = {pool[3], pool[70], pool[149]};
    Frame(1);
    g_log.clear();
    sw->enable = {pool[3], pool[70], pool[149]};
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sw", "p3", "p70", "p149"}));
    // Switched off during a phase, they do not run after the switcher in it.
    g_log.clear();
    sw->disable = {pool[70], pool[149]};
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sw", "p3"}));
}

TEST_F(IdleObjects, APassOverThousandsOfIdleComponentsMissesNoneSwitchedOnInIt) {
    // Past 4096 entries the scene skips whole stretches of idle components at once; a component
    // switched on far along, in a stretch already found idle, still runs in that same pass, and
    // one switched on behind the pass runs from the next frame.
    std::vector<Counter*> before = Pool(3000, "b");
    GameObject* root = scene().CreateGameObject("switcher");
    auto* sw = root->AddComponent<Switcher>("sw");
    std::vector<Counter*> after = Pool(9000, "a");
    for (Counter* c : before) c->gameObject().SetActive(true);
    for (Counter* c : after) c->gameObject().SetActive(true);
    Frame(1);  // started
    for (Counter* c : before) c->SetEnabled(false);
    for (Counter* c : after) c->SetEnabled(false);
    Frame(2);  // every stretch has been seen idle
    g_log.clear();
    sw->enable = {after[10], after[5000], after[8999], before[2999]};
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sw", "a10", "a5000", "a8999"}));
    g_log.clear();
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b2999", "sw", "a10", "a5000", "a8999"}));
    g_log.clear();
    sw->disable = {after[5000]};
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b2999", "sw", "a10", "a8999"}));
}

TEST_F(IdleObjects, RunOrderHoldsWhenObjectsComeAndGoAroundIdleOnes) {
    std::vector<Counter*> pool = Pool(100, "p");
    GameObject* a = scene().CreateGameObject("a");
    a->AddComponent<Counter>("a");
    Frame(1);
    // Destroying idle objects before the live one moves it in the run order.
    for (int i = 0; i < 40; ++i) scene().Destroy(&pool[size_t(i)]->gameObject());
    Frame(1);
    GameObject* b = scene().CreateGameObject("b");
    b->AddComponent<Counter>("b");
    pool[60]->gameObject().SetActive(true);
    Frame(1);
    g_log.clear();
    Frame(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p60", "a", "b"}));
}

TEST_F(IdleObjects, RunOrderIsByOrderThenCreationThroughManyAddsAndRemovals) {
    // Components of three orders come in batches while most of the older ones go (enough to
    // squeeze the emptied places out of the lists several times); what runs is always sorted.
    std::vector<Ordered*> alive;
    int made = 0;
    for (int round = 0; round < 12; ++round) {
        for (int k = 0; k < 90; ++k) {
            const int order = (k % 3 == 0) ? -5 : (k % 3 == 1) ? 0 : 7;
            GameObject* go = scene().CreateGameObject("o");
            alive.push_back(go->AddComponent<Ordered>(std::to_string(made++), order));
        }
        Frame(1);
        // Keep every fifth.
        std::vector<Ordered*> kept;
        for (size_t i = 0; i < alive.size(); ++i) {
            if (i % 5 == 0)
                kept.push_back(alive[i]);
            else
                scene().Destroy(&alive[i]->gameObject());
        }
        alive = kept;
        Frame(1);
        g_log.clear();
        Frame(1);
        std::vector<Ordered*> expected = alive;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Ordered* a, const Ordered* b) { return a->order < b->order; });
        std::vector<std::string> ids;
        for (const Ordered* o : expected) ids.push_back(o->id);
        ASSERT_EQ(g_log, ids) << "round " << round;
    }
    EXPECT_EQ(scene().ObjectCount(), alive.size());
    EXPECT_EQ(scene().Find("o"), &alive.front()->gameObject());
}

TEST_F(IdleObjects, AComponentKeepsThePhasesItHasCodeForThroughDisableAndEnable) {
    GameObject* go = scene().CreateGameObject("one-phase");
    auto* late = go->AddComponent<LateOnly>();
    auto* fixed = go->AddComponent<FixedOnly>();
    Frame(6);  // 0.1 s: five fixed steps of 0.02 s
    EXPECT_EQ(late->lates, 6);
    EXPECT_EQ(fixed->fixeds, 5);
    go->SetActive(false);
    Frame(3);
    go->SetActive(true);
    late->SetEnabled(false);
    late->SetEnabled(true);
    Frame(6);
    EXPECT_EQ(late->lates, 12);
    EXPECT_EQ(fixed->fixeds, 10);
}

}  // namespace
