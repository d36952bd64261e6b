// The developer console: toggled by backquote, runs commands with history, invisible when closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugConsole.h"
#include "engine/render/Camera.h"
#include "tests/render/GlFixture.h"

using namespace vorlin;
using vorlin::test::GlTest;

namespace {

// Keys go in through SDL's own event queue and the window is attached to the application, so a
// frame handles them as it would real input. The console itself is made in each test on top of
// this fixture's window.
class Console : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        Input::Reset();
        GameObject* camObj = scene().CreateGameObject("Camera");
        Camera* cam = camObj->AddComponent<Camera>();
        // A flat, known clear colour lets the tests tell the panel from the world by reading
        // single pixels.
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::FromBytes(200, 220, 255);
        window_->Attach(Application::Instance());
    }
    void TearDown() override {
        window_->Detach(Application::Instance());
        GlTest::TearDown();
    }
    static void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        // The key code set above stays in the struct, and SDL copies each event it is given, so
        // one struct serves both. Press and release are queued together and reach the same frame.
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    // Renders without presenting, so the frame can be read back.
    void Draw(DebugConsole& console) {
        window_->PumpEvents();
        // The world has to come first: its camera clears the frame to a solid colour, which would
        // wipe a panel drawn earlier.
        Render();
        console.OnRender();
    }
};

TEST_F(Console, BackquoteOpensEscClosesAndTheGameStillSeesBackquote) {
    DebugConsole console(*window_);
    ASSERT_TRUE(console.available());
    InputSystem input;
    Application::Instance().AddSystem(&input, -900);
    Key(SDLK_BACKQUOTE);
    Frame();
    EXPECT_TRUE(console.isOpen());
    EXPECT_TRUE(Input::GetKeyDown(Key::BackQuote));
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_FALSE(console.isOpen());
    EXPECT_FALSE(Input::BackPressed());  // Esc closed the console; it was not the back key
    // The application was given a pointer to a local, so it must let go of it before the test
    // returns.
    Application::Instance().RemoveSystem(&input);
}

TEST_F(Console, DrawsOnlyWhileOpen) {
    DebugConsole console(*window_);
    Draw(console);
    const Color closed = Pixel(Width() / 2, 10);
    EXPECT_COLOR_NEAR(closed, Color::FromBytes(200, 220, 255), 2);
    console.SetOpen(true);
    Draw(console);
    Draw(console);
    // Row 10 counts from the top, inside the panel; the next check reads row 310 of 320, which
    // must still show the clear colour.
    EXPECT_GT(vorlin::test::ColorDistance(Pixel(Width() / 2, 10), closed), 60);  // the panel covers the top
    EXPECT_COLOR_NEAR(Pixel(Width() / 2, Height() - 10), Color::FromBytes(200, 220, 255), 2);
    console.SetOpen(false);
    Draw(console);
    EXPECT_COLOR_NEAR(Pixel(Width() / 2, 10), closed, 2);
}

TEST_F(Console, LinesRunThroughTheRegistryAndJoinTheHistory) {
    DebugConsole console(*window_);
    int got = 0;
    // Only the address matters: it is the key under which the command is added and later removed.
    const int owner = 0;
    CommandRegistry::Instance().Add(&owner, "AddCoins", [&](int n) { got += n; });
    console.Submit("AddCoins 5");
    console.Submit("  AddCoins(7)  ");
    console.Submit("AddCoins(7)");  // the same line again is one history entry
    console.Submit("NoSuchCommand");
    console.Submit("   ");
    // The command holds a reference to the local counter, so it must be gone before the test ends.
    CommandRegistry::Instance().UnregisterAll(&owner);
    // 5 + 7 + 7: the repeated line still runs, though the history keeps it once. Surrounding
    // spaces are trimmed, an unknown command is remembered too, and a blank line is not.
    EXPECT_EQ(got, 19);
    EXPECT_EQ(console.history(), (std::vector<std::string>{"AddCoins 5", "AddCoins(7)", "NoSuchCommand"}));
    ASSERT_FALSE(console.lines().empty());
    bool reported = false;
    for (const auto& l : console.lines())
        reported |= l.level >= LogLevel::Warning && l.text.find("NoSuchCommand") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
