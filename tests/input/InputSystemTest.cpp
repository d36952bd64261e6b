// Frame timing of pointer and key events, from devices and from scripts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"

using namespace vorlin;

namespace {

// Drives an InputSystem through whole application frames and reads the static Input state after
// each one. Events come in two ways: Input::Feed stands for a device, and a parsed script carries
// its own frame numbers. Both end in the same down, held and up flags, so the tests compare what
// each frame shows. Application and Input are shared by the whole process, so the fixture resets
// them before and after each test.
struct FrameState {
    bool down, held, up;
    glm::vec2 pos;
};

class InputFrames : public ::testing::Test {
protected:
    InputSystem input;
    void SetUp() override {
        Application::Instance().Reset();
        Input::Reset();
        Application::Instance().AddSystem(&input, -900);
    }
    // The input system is a member of the fixture, so the application has to let go of it before
    // the fixture is destroyed.
    void TearDown() override {
        Application::Instance().RemoveSystem(&input);
        Application::Instance().Reset();
        Input::Reset();
    }
    // Runs one frame of a sixtieth of a second and then samples the pointer, so the result is what
    // game code would see once the frame's events are applied.
    FrameState Frame() {
        Application::Instance().RunFrame(1.0f / 60.0f);
        return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(),
                Input::PointerPosition()};
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // without a script.
    void Script(const char* text) {
        std::string error;
        auto s = InputScript::Parse(text, &error);
        ASSERT_TRUE(s) << error;
        input.SetScript(std::move(*s));
    }
    // A finger of -1 means the mouse; the touch tests pass ids such as 5 and 6.
    static RawInputEvent Pointer(RawInputEvent::Kind kind, float x, float y, int64_t finger = -1) {
        RawInputEvent e;
        e.kind = kind;
        e.position = {x, y};
        e.finger = finger;
        return e;
    }
};

using K = RawInputEvent::Kind;

TEST_F(InputFrames, ScriptedStrokeArrivesOnItsFrames) {
    Script("2 down 10 20\n3 move 30 40\n3 move 50 60\n5 up 70 80\n");
    struct Expect {
        bool down, held, up;
        glm::vec2 pos;
    };
    // Both moves of frame 3 are applied in that frame, so only the last position, 50 60, is seen.
    // Frame 4 has no event and keeps the button held. On the release frame held is already false
    // while up is true, and the position stays after it.
    const Expect expected[] = {
        {false, false, false, {0, 0}},  {true, true, false, {10, 20}},  {false, true, false, {50, 60}},
        {false, true, false, {50, 60}}, {false, false, true, {70, 80}}, {false, false, false, {70, 80}},
    };
    for (int f = 0; f < 6; ++f) {
        const FrameState s = Frame();
        EXPECT_EQ(Time::frameCount(), f + 1);
        EXPECT_EQ(s.down, expected[f].down) << "frame " << f + 1;
        EXPECT_EQ(s.held, expected[f].held) << "frame " << f + 1;
        EXPECT_EQ(s.up, expected[f].up) << "frame " << f + 1;
        EXPECT_EQ(s.pos, expected[f].pos) << "frame " << f + 1;
    }
    EXPECT_EQ(input.PendingScriptEvents(), 0u);
}

TEST_F(InputFrames, PressAndReleaseNeverShareAFrame) {
    // Two quick taps inside one frame: each transition gets its own frame, in order.
    Input::Feed(Pointer(K::PointerDown, 1, 1));
    Input::Feed(Pointer(K::PointerUp, 2, 2));
    Input::Feed(Pointer(K::PointerDown, 3, 3));
    Input::Feed(Pointer(K::PointerUp, 4, 4));
    // The four events take frames 0 to 3 of the loop, one each, and the last pass shows that
    // nothing is left over. The x values 1, 2, 3, 4 prove that each position waits with its own
    // transition.
    const bool downs[] = {true, false, true, false, false};
    const bool ups[] = {false, true, false, true, false};
    const float xs[] = {1, 2, 3, 4, 4};
    for (int f = 0; f < 5; ++f) {
        const FrameState s = Frame();
        EXPECT_EQ(s.down, downs[f]) << f;
        EXPECT_EQ(s.up, ups[f]) << f;
        EXPECT_EQ(s.pos.x, xs[f]) << f;
    }
}

TEST_F(InputFrames, OnlyTheFirstFingerDrivesThePointer) {
    Input::Feed(Pointer(K::PointerDown, 10, 10, 5));
    Input::Feed(Pointer(K::PointerDown, 90, 90, 6));  // a second finger
    FrameState s = Frame();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(Input::PointerFromTouch());
    EXPECT_EQ(s.pos, glm::vec2(10, 10));
    // Finger 6 lifts here while finger 5 still holds the pointer; taking that release would end
    // the stroke early.
    Input::Feed(Pointer(K::PointerMove, 95, 95, 6));
    Input::Feed(Pointer(K::PointerUp, 95, 95, 6));
    Input::Feed(Pointer(K::PointerMove, 20, 25, 5));
    Input::Feed(Pointer(K::PointerMove, 300, 300, -1));  // the mouse while a finger is down
    s = Frame();
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.pos, glm::vec2(20, 25));
    Input::Feed(Pointer(K::PointerUp, 21, 26, 5));
    s = Frame();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    // With no button held, the mouse moves the pointer (hover), fingers do not.
    Input::Feed(Pointer(K::PointerMove, 7, 8, -1));
    Input::Feed(Pointer(K::PointerMove, 70, 80, 9));
    s = Frame();
    EXPECT_EQ(s.pos, glm::vec2(7, 8));
}

TEST_F(InputFrames, KeysFromScriptAndDevice) {
    Script("2 key j\n2 key Escape\n");
    Frame();
    Frame();
    // A key line is a whole tap: pressed on frame 2 and released on frame 3, with no second line
    // for the release. Both keys share frame 2, and Escape also counts as back.
    EXPECT_TRUE(Input::GetKeyDown(Key::J));
    EXPECT_TRUE(Input::GetKey(Key::J));
    EXPECT_TRUE(Input::BackPressed());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::J));
    EXPECT_TRUE(Input::GetKeyUp(Key::J));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    RawInputEvent k;
    k.kind = K::KeyDown;
    k.key = Key::BackQuote;
    Input::Feed(k);
    Input::Feed(k);  // auto-repeat or a doubled event is no second press
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::BackQuote));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::BackQuote));
    EXPECT_TRUE(Input::GetKey(Key::BackQuote));
}

TEST_F(InputFrames, ExecRunsThroughTheRegistryOnItsFrame) {
    std::vector<std::pair<int64_t, int>> calls;
    const int owner = 0;
    CommandRegistry::Instance().Add(&owner, "RecordFrame", [&](int v) {
        calls.push_back({Time::frameCount(), v});
    });
    Script("4 exec RecordFrame 7\n6 exec RecordFrame(8)\n");
    for (int f = 0; f < 7; ++f) Frame();
    // The command captures the local calls by reference, so it must leave the registry, which
    // outlives this test, before the test ends. The address of owner is the handle that finds it.
    CommandRegistry::Instance().UnregisterAll(&owner);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(int64_t(4), 7));
    EXPECT_EQ(calls[1], std::make_pair(int64_t(6), 8));
}

TEST_F(InputFrames, WorldEventsGoThroughTheCameraOfTheirFrame) {
    Script("1 down-world 1 2\n3 move-world 3 4\n");
    float scale = 10.0f;  // the "camera" zooms out between the frames
    // With scale 10, world 1 2 becomes 10 and 500 - 20 = 480. On frame 3 the scale is 5, so 3 4
    // becomes 15 and 480; converting it when the script was loaded would have given 30 460.
    input.SetWorldToScreen([&](const glm::vec3& w) -> std::optional<glm::vec2> {
        return glm::vec2(w.x * scale, 500.0f - w.y * scale);
    });
    FrameState s = Frame();
    EXPECT_TRUE(s.down);
    EXPECT_EQ(s.pos, glm::vec2(10, 480));
    scale = 5.0f;
    Frame();
    s = Frame();
    EXPECT_EQ(s.pos, glm::vec2(15, 480));
}

TEST_F(InputFrames, WorldEventWithoutACameraIsReportedAndSkipped) {
    Script("1 down-world 1 2\n2 down 5 5\n");
    input.SetWorldToScreen([](const glm::vec3&) -> std::optional<glm::vec2> { return std::nullopt; });
    FrameState s = Frame();
    EXPECT_FALSE(s.down);
    s = Frame();
    EXPECT_TRUE(s.down);  // the later screen event still works
}

}  // namespace
