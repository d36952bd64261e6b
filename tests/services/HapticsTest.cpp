// Vibration patterns per feedback kind, the vibration switch, the legacy vibrator, and the
// desktop rumble of a (virtual) game controller.
#include <SDL.h>

#include "engine/haptics/Vibrator.h"
#include "game/services/Haptics.h"
#include "tests/services/ServicesFixture.h"

namespace vorlin::testing {
namespace {

using Kind = VibrationRecord::Kind;

// Feedback is asked for through Haptics, and the tests read back what reached Vibrator, which
// keeps its record and settings in static state shared by the whole process. The fixture therefore
// resets that state around each test. Rumble stays off except in the last test, which attaches a
// virtual SDL controller and passes the time to Vibrator::Update by hand.
class HapticsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Tests compare Count() with absolute numbers such as 8, 2 and 40, so it has to start from
        // zero.
        Vibrator::ClearRecent();
        Vibrator::SetApiLevel(26);
        Vibrator::SetRumbleEnabled(false);
    }
    // Undoes what a test may have changed, such as API level 25 or rumble switched on, before the
    // base fixture is taken down.
    void TearDown() override {
        Vibrator::SetApiLevel(26);
        Vibrator::SetRumbleEnabled(false);
        ServicesFixture::TearDown();
    }
};

TEST_F(HapticsTest, EachKindHasItsPattern) {
    struct Case {
        iOSFeedbackType kind;
        Kind vibration;
        std::vector<int64_t> timings;
        std::vector<int> amplitudes;
    };
    // Timings are milliseconds and pair up with amplitudes, where 0 is a pause: Success is 13 ms
    // at 20, 4 ms still, 13 ms at 50, 4 ms still, 13 ms at 80. The last row casts a number outside
    // the named kinds, which must fall back to the default strength.
    const Case cases[] = {
        {iOSFeedbackType::SelectionChange, Kind::OneShot, {13}, {20}},
        {iOSFeedbackType::ImpactLight, Kind::OneShot, {13}, {30}},
        {iOSFeedbackType::ImpactMedium, Kind::OneShot, {13}, {50}},
        {iOSFeedbackType::ImpactHeavy, Kind::OneShot, {13}, {80}},
        {iOSFeedbackType::Success, Kind::Waveform, {13, 4, 13, 4, 13}, {20, 0, 50, 0, 80}},
        {iOSFeedbackType::Warning, Kind::OneShot, {13}, {100}},
        {iOSFeedbackType::Failure, Kind::Waveform, {13, 4, 13, 4, 13}, {80, 0, 50, 0, 20}},
        {iOSFeedbackType(42), Kind::OneShot, {13}, {Vibrator::DefaultAmplitude}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const uint64_t before = Vibrator::Count();
        Haptics::TriggerHaptics(c.kind);
        ASSERT_EQ(Vibrator::Count(), before + 1);
        const VibrationRecord* r = Vibrator::Last();
        EXPECT_EQ(r->kind, c.vibration);
        EXPECT_EQ(r->Timings(), c.timings);
        EXPECT_EQ(r->Amplitudes(), c.amplitudes);
        EXPECT_EQ(r->repeat, -1);
    }
    // Success and Failure mirror each other.
    std::vector<int> success = Vibrator::Recent(4).Amplitudes(), failure = Vibrator::Recent(6).Amplitudes();
    // Recent counts from the oldest record, so 4 and 6 are the rows of Success and Failure in the
    // table above. Reversed, {80, 0, 50, 0, 20} becomes {20, 0, 50, 0, 80}.
    std::reverse(failure.begin(), failure.end());
    EXPECT_EQ(success, failure);

    // None must leave no record at all, so the count stays at the table's eight.
    Haptics::TriggerHaptics(iOSFeedbackType::None);
    EXPECT_EQ(Vibrator::Count(), 8u);
}

TEST_F(HapticsTest, KindsByNameAndNothingWhileSwitchedOff) {
    Haptics::TriggerHaptics("ImpactLight");
    EXPECT_EQ(Vibrator::Last()->Amplitudes(), std::vector<int>{30});
    Haptics::TriggerHaptics("NoSuchKind");
    EXPECT_EQ(Vibrator::Last()->Amplitudes(), std::vector<int>{Vibrator::DefaultAmplitude});
    Haptics::TriggerHaptics("None");
    EXPECT_EQ(Vibrator::Count(), 2u);

    bool active = false;
    auto* vibrator = scene().CreateGameObject("Haptics")->AddComponent<AndroidTriggerHaptics>();
    // The lambda reads active by reference, so flipping the variable below takes effect at the
    // next trigger, with no need to touch the component again.
    vibrator->IsActive = [&] { return active; };
    for (int k = 0; k <= 8; ++k) Haptics::TriggerHaptics(iOSFeedbackType(k));
    Haptics::TriggerHaptics("Success");
    EXPECT_EQ(Vibrator::Count(), 2u);
    active = true;
    Haptics::TriggerHaptics("Success");
    EXPECT_EQ(Vibrator::Count(), 3u);
}

TEST_F(HapticsTest, BelowApi26AmplitudesAreDropped) {
    Vibrator::SetApiLevel(25);
    EXPECT_FALSE(AndroidTriggerHaptics::HasAmplituideControl());
    EXPECT_EQ(AndroidTriggerHaptics::getSDKInt(), 25);
    Haptics::TriggerHaptics(iOSFeedbackType::ImpactHeavy);
    // Only the strengths go: the one-shot keeps its 13 ms, and the waveform below keeps its five
    // segments, pauses included.
    EXPECT_TRUE(Vibrator::Last()->amplitudes().empty());
    EXPECT_EQ(Vibrator::Last()->Timings(), std::vector<int64_t>{13});
    Haptics::TriggerHaptics(iOSFeedbackType::Success);
    EXPECT_TRUE(Vibrator::Last()->amplitudes().empty());
    EXPECT_EQ(Vibrator::Last()->timings().size(), 5u);
    EXPECT_NE(Vibrator::RecentJson().find("\"Waveform\""), std::string::npos);
}

TEST_F(HapticsTest, TheRecordKeepsTheLastRequestsInOrder) {
    // Each request has its own duration, 0 to 39, so a timing tells which request a record came
    // from.
    for (int k = 0; k < 40; ++k) Vibrator::OneShot(k, 1 + k);
    EXPECT_EQ(Vibrator::Count(), 40u);
    ASSERT_EQ(Vibrator::RecentCount(), Vibrator::RecentCapacity);
    EXPECT_EQ(Vibrator::Recent(0).Timings(), std::vector<int64_t>{40 - int64_t(Vibrator::RecentCapacity)});
    EXPECT_EQ(Vibrator::Last()->Timings(), std::vector<int64_t>{39});
    // A waveform longer than a record can hold is cut to MaxSegments, not refused.
    const std::vector<int64_t> longWave(40, 5);
    Vibrator::Waveform(longWave, -1);
    EXPECT_EQ(Vibrator::Last()->timings().size(), VibrationRecord::MaxSegments);
    Vibrator::Cancel();
    EXPECT_EQ(Vibrator::Last()->kind, Kind::Cancel);
    // The last two records are the waveform and the cancel, so no one-shot may appear.
    const std::string json = Vibrator::RecentJson(2);
    EXPECT_EQ(json.find("\"OneShot\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Cancel\""), std::string::npos) << json;
}

// SDL calls back through a plain function pointer, which cannot capture, so the calls go into a
// static list that is cleared before each phase. Returning 0 tells SDL the rumble worked.
struct Rumble {
    static inline std::vector<std::pair<Uint16, Uint16>> calls;
    static int Record(void*, Uint16 low, Uint16 high) {
        calls.emplace_back(low, high);
        return 0;
    }
};

TEST_F(HapticsTest, TheDesktopRumblesAConnectedController) {
    // Without this hint SDL drops joystick events while no window of the program has focus; it is
    // set before the subsystem starts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << "no joystick support: " << SDL_GetError();
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.name = "Test pad";
    desc.Rumble = Rumble::Record;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    Rumble::calls.clear();
    Vibrator::SetRumbleEnabled(true);
    EXPECT_TRUE(Vibrator::HasVibrator());

    Haptics::TriggerHaptics(iOSFeedbackType::ImpactHeavy);
    ASSERT_FALSE(Rumble::calls.empty());
    // Multiplying by 257 stretches 0..255 over SDL's 16-bit range: 255 gives 65535, and 80 gives
    // 20560.
    EXPECT_EQ(Rumble::calls.back().first, 80 * 257);
    EXPECT_EQ(Rumble::calls.back().second, 80 * 257);

    // A waveform steps through its segments in real time.
    Rumble::calls.clear();
    // Counted from t0 the segments end at 13, 17, 30, 34 and 47 ms, so the updates at 14, 18, 40
    // and 60 ms fall in the first pause, the second pulse, the third pulse and past the end.
    const double t0 = Time::unscaledTime();
    Haptics::TriggerHaptics(iOSFeedbackType::Success);
    // The first pulse starts inside the trigger itself, before any Update.
    EXPECT_EQ(Vibrator::LastRumbleStrength(), 20 * 257);
    Vibrator::Update(t0 + 0.014);
    EXPECT_EQ(Vibrator::LastRumbleStrength(), 0);
    Vibrator::Update(t0 + 0.018);
    EXPECT_EQ(Vibrator::LastRumbleStrength(), 50 * 257);
    Vibrator::Update(t0 + 0.040);
    EXPECT_EQ(Vibrator::LastRumbleStrength(), 80 * 257);
    Vibrator::Update(t0 + 0.060);  // over: the motors stop
    EXPECT_EQ(Vibrator::LastRumbleStrength(), 0);
    // The updates jump over the second pause, which leaves five strengths to send: 20, 0, 50, 80,
    // 0.
    EXPECT_GE(Rumble::calls.size(), 5u);

    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace vorlin::testing
