// The --input script format: what parses, and the one-line errors for what does not.
#include <gtest/gtest.h>

#include "engine/input/InputScript.h"

using namespace vorlin;

namespace {

// Feeds script text to InputScript::Parse and checks the events or the error that come back, then
// checks the key names that scripts use. Good text must give events sorted by frame, bad text a
// one-line error naming source and line.
TEST(InputScriptParse, ReadsEveryKindOfLineInFrameOrder) {
    const char* text =
        "# a tap, a drawn stroke and some debug\n"
        "\n"
        "  12 down 100 200\r\n"
        "3 exec SetLevel(4, \"a b\")\n"
        "12 move 110.5 190\n"
        "3 key Escape\n"
        "20 up-world -4.25 7\n"
        "20 key `\n";
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->Events();
    // Eight lines give six events: the comment and the blank line yield none. Sorted by frame they
    // run 3, 3, 12, 12, 20, 20.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].frame, 3);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Exec);
    EXPECT_EQ(e[0].command, "SetLevel(4, \"a b\")");
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Key);  // same frame: file order kept
    EXPECT_EQ(e[1].key, Key::Escape);
    EXPECT_EQ(e[2].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(e[2].x, 100.0f);
    EXPECT_EQ(e[2].line, 3);
    EXPECT_EQ(e[3].kind, ScriptEvent::Kind::Move);
    EXPECT_EQ(e[3].x, 110.5f);
    EXPECT_TRUE(e[4].world);
    EXPECT_EQ(e[4].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(e[4].x, -4.25f);
    EXPECT_EQ(e[5].key, Key::BackQuote);
}

TEST(InputScriptParse, MalformedLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    const Case cases[] = {
        {"abc down 1 2", "frame number"},
        {"-1 down 1 2", "frame number"},
        {"2.5 down 1 2", "frame number"},
        {"5 jump 1 2", "unknown event 'jump'"},
        {"5 down 1", "two numbers"},
        {"5 down 1 2 3", "unexpected '3'"},
        {"5 move x 2", "two numbers"},
        {"5 up nan 2", "two numbers"},
        {"5 down-world 1e99 0", "two numbers"},
        {"5 key", "key name"},
        {"5 key hyperspace", "unknown key 'hyperspace'"},
        {"5 key j k", "unexpected 'k'"},
        {"5 exec   ", "command line"},
        {"5", "unknown event ''"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("# header\n1 down 0 0\n") + c.line + "\n9 up 0 0\n";
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, &error, "strokes.txt")) << c.line;
        EXPECT_NE(error.find("strokes.txt line 3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(InputScriptParse, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nowhere/strokes.txt", &error));
    EXPECT_NE(error.find("/nowhere/strokes.txt"), std::string::npos);
    EXPECT_FALSE(InputScript::Load("/tmp", &error));  // a folder is not a script
}

TEST(KeyNames, RoundTripAndAliases) {
    // The round trip holds only if no two keys share a name, so a new key needs a name of its own.
    // The loop starts at 1 and leaves out the value 0.
    for (int k = 1; k < int(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(Key(k))), Key(k)) << KeyName(Key(k));
    EXPECT_EQ(KeyFromName("ESC"), Key::Escape);
    EXPECT_EQ(KeyFromName("back"), Key::Escape);
    EXPECT_EQ(KeyFromName("J"), Key::J);
    EXPECT_EQ(KeyFromName("Enter"), Key::Return);
    EXPECT_FALSE(KeyFromName(""));
}

}  // namespace
