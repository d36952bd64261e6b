/*
 * Checks small engine utilities against fixed inputs and exact results: date text, list and random
 * helpers, events and the debug command line. The date, list and event tests work on local values.
 * The global random generator and the command registry outlive a test, so the random test seeds
 * before it draws, and the command tests register under a local variable's address and unregister
 * it again before that variable goes.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/ListUtils.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"

using namespace vorlin;

TEST(DateTimeText, RoundTripsTheThreeKinds) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // The fraction is in ticks, seven digits to the second, and the offset in minutes: 8 * 60
    // prints as +08:00, -(3 * 60 + 30) as -03:30. A Local value with zero ticks still prints all
    // seven zeros, while MinValue prints no fraction.
    const Case cases[] = {
        {DateTime::MinValue(), "0001-01-01T00:00:00"},
        {DateTime::FromParts(2026, 12, 23, 10, 46, 26, 1234567, DateTimeKind::Utc), "2026-12-23T10:46:26.1234567Z"},
        {DateTime::FromParts(2026, 2, 28, 18, 5, 0, 0, DateTimeKind::Local, 8 * 60), "2026-02-28T18:05:00.0000000+08:00"},
        {DateTime::FromParts(1999, 7, 1, 0, 0, 1, 10, DateTimeKind::Local, -(3 * 60 + 30)),
         "1999-07-01T00:00:01.0000010-03:30"},
        {DateTime::FromParts(2024, 2, 29, 23, 59, 59, 9999999), "2024-02-29T23:59:59.9999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
}

TEST(DateTimeText, RejectsDamagedText) {
    // Among these are month 13, 29 February in a year that is not a leap year, a one-digit offset
    // and a point with no digits after it.
    for (const char* bad : {"", "2026-13-01T00:00:00", "2023-02-29T00:00:00", "2026-01-01 00:00", "2026-01-01T00:00:00+8",
                            "2026-01-01T00:00:00.Z", "garbage-that-is-long-enough"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    auto shortFraction = DateTime::Parse("2026-01-01T00:00:00.5Z");
    ASSERT_TRUE(shortFraction);
    // The digit counts as tenths: half of 10,000,000 ticks is 5,000,000. Read as a plain number of
    // ticks it would give 5.
    EXPECT_EQ(shortFraction->Ticks() % DateTime::TicksPerSecond, 5'000'000);
}

TEST(DateTimeText, InstantsCompareAcrossKinds) {
    const DateTime utc = DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = DateTime::FromParts(2026, 1, 1, 8, 0, 0, 0, DateTimeKind::Local, 480);
    // 08:00 at 480 minutes ahead of UTC is 00:00 UTC, the same instant.
    EXPECT_DOUBLE_EQ(local.SecondsSince(utc), 0.0);
    EXPECT_EQ(local.ToUniversalTime(), utc);
}

TEST(ListHelpers, StringToIntegerArray) {
    EXPECT_EQ(StringToIntegerArray("3000, 6000;10000"), (std::vector<int>{3000, 6000, 10000}));
    // The minus separates and is no sign, the letter is passed over, and a number too large for
    // int is dropped, not clamped.
    EXPECT_EQ(StringToIntegerArray("1-2  x 3 99999999999"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(StringToIntegerArray("").empty());
}

TEST(ListHelpers, ReorderSkipsOutOfRangeAndEmptyTextDoesNothing) {
    std::vector<char> v{'a', 'b', 'c'};
    // The text lists the old indices in their new order: v[2], then v[0]. Index 7 does not exist,
    // and 'b' is lost because no index names it.
    Reorder(v, std::string_view("2,0,7"));
    EXPECT_EQ(v, (std::vector<char>{'c', 'a'}));
    Reorder(v, std::string_view(""));
    EXPECT_EQ(v, (std::vector<char>{'c', 'a'}));
}

TEST(ListHelpers, RandomItemAndShuffle) {
    EXPECT_FALSE(RandomItem(std::vector<int>{}));
    // The same seed replays the same sequence, so the value drawn after RandomItem equals `before`
    // only if RandomItem took nothing from the generator.
    Random::InitState(1);
    const float before = Random::value();
    Random::InitState(1);
    EXPECT_EQ(RandomItem(std::vector<int>{7}), 7);  // no draw for a single element
    EXPECT_EQ(Random::value(), before);
    std::vector<int> v{1, 2, 3, 4, 5, 6};
    Rng a(9), b(9);
    auto w = v;
    Shuffle(v, a);
    Shuffle(w, b);
    EXPECT_EQ(v, w);
    // Sorting brings back the start list, which shows that the shuffle neither lost nor doubled an
    // element.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(RandomGenerator, RangesStayInBounds) {
    Rng r(123);
    for (int i = 0; i < 10000; ++i) {
        const int x = r.Range(2, 6);
        ASSERT_GE(x, 2);
        // The integer range leaves out its upper bound, while Value() may return 1 itself.
        ASSERT_LT(x, 6);
        const float f = r.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(Events, UnsubscribeDuringRaiseAndOwnerLifetime) {
    Event<float> e;
    int a = 0, b = 0;
    int idA = 0;
    // The handler reads idA by reference when it runs, because the id is known only after
    // Subscribe returns.
    idA = e.Subscribe([&](float) {
        ++a;
        e.Unsubscribe(idA);
    });
    struct Owner : Object {};
    auto owner = std::make_unique<Owner>();
    e.Subscribe(*owner, [&](float v) { b += int(v); });
    // The first raise gives a = 1 and b = 2. The second finds the first handler gone and adds 2 to
    // b again.
    e.Invoke(2.0f);
    e.Invoke(2.0f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    owner.reset();
    e.Invoke(2.0f);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(DebugCommands, TypedArgumentsAndBadInput) {
    auto& reg = CommandRegistry::Instance();
    int level = -1;
    std::string file = "unset";
    int owner = 0;
    reg.Add(&owner, "SetSaveLevel", [&](int l) { level = l; });
    reg.Add(&owner, "DumpSave", [&](std::string f) { file = f; });
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the test returns.
    const int sink = Log::AddSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });

    EXPECT_TRUE(reg.Execute("SetSaveLevel 7"));
    EXPECT_EQ(level, 7);
    EXPECT_TRUE(reg.Execute("SetSaveLevel(12)"));
    EXPECT_EQ(level, 12);
    EXPECT_TRUE(reg.Execute("DumpSave()"));
    EXPECT_EQ(file, "");
    EXPECT_TRUE(reg.Execute("DumpSave \"my save.json\""));
    EXPECT_EQ(file, "my save.json");

    // Cleared so that the count below means one logged line for each of the four refused commands.
    lines.clear();
    EXPECT_FALSE(reg.Execute("SetSaveLevel seven"));
    EXPECT_FALSE(reg.Execute("SetSaveLevel 1 2"));
    EXPECT_FALSE(reg.Execute("NoSuchCommand"));
    EXPECT_FALSE(reg.Execute("SetSaveLevel(3"));
    EXPECT_EQ(level, 12);
    EXPECT_EQ(lines.size(), 4u);

    reg.UnregisterAll(&owner);
    EXPECT_FALSE(reg.Has("SetSaveLevel"));
    Log::RemoveSink(sink);
}

TEST(DebugCommands, HeldLinesWaitAndRunInOrderOnce) {
    auto& reg = CommandRegistry::Instance();
    int owner = 0, other = 0;
    std::vector<std::string> ran;
    reg.Add(&owner, "Note", [&](std::string s) { ran.push_back(s); });
    // This command takes a hold under a second owner, which lets a queued line stop the queue
    // halfway.
    reg.Add(&owner, "HoldAgain", [&] { reg.Hold(&other); });

    reg.Hold(&owner);
    // True here means that the line was accepted into the queue, not that it has run.
    EXPECT_TRUE(reg.Execute("Note a"));
    EXPECT_TRUE(reg.Execute("HoldAgain"));
    EXPECT_TRUE(reg.Execute("Note b"));
    reg.RunPending();  // still held: nothing runs
    EXPECT_TRUE(ran.empty());

    reg.Release(&owner);
    EXPECT_TRUE(reg.Execute("Note c"));  // queued behind the earlier lines, never ahead of them
    EXPECT_TRUE(ran.empty());
    reg.RunPending();  // stops at the line that holds again
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    reg.Release(&other);
    reg.RunPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(reg.Execute("Note d"));  // nothing waits: runs at once
    EXPECT_EQ(ran.back(), "d");

    // A full queue refuses further lines; an owner that goes away drops its hold.
    reg.Hold(&owner);
    for (size_t i = 0; i < CommandRegistry::kMaxPending; ++i) ASSERT_TRUE(reg.Execute("Note x"));
    EXPECT_FALSE(reg.Execute("Note y"));
    reg.UnregisterAll(&owner);
    EXPECT_FALSE(reg.Held());
    // The registry lives on after this test, and lines left waiting would make later commands
    // queue behind them.
    reg.ClearPending();
}
