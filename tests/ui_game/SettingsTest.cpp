// The settings popup, opened by the start screen's gear and played with taps and the back key:
// each switch is saved and applied at once, the legal and feedback controls follow the
// configuration and the channel.
#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/io/Files.h"
#include "engine/ui/Text.h"
#include "game/core/StateDump.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManager.h"
#include "game/services/Haptics.h"
#include "game/services/SoundManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

class SettingsTest : public ScreensFixture {
public:
    // Starts a new game and opens the popup through the gear. The returned reference is to the
    // scene's popup, which is hidden and not destroyed on closing, so it can be used until the
    // game is reset.
    PopUpSettings& Open() {
        StartGame();
        Seconds(0.5f);
        EXPECT_TRUE(Shown(refs().SettingsButton)) << "the gear shows on the start menu";
        Tap(refs().SettingsButton->gameObject());
        Seconds(0.4f);
        PopUpSettings& p = *PopUpSettings::Instance;
        EXPECT_TRUE(p.Shown());
        return p;
    }
    // Reads the file from disk and not the save in memory, which proves that a change was really
    // written. A missing file gives a null value and a malformed one a discarded value, without an
    // exception.
    nlohmann::json Saved() {
        auto text = ReadFile((dir / "save.json").string());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // Makes a new dump on each call, so the result is the state at that moment.
    nlohmann::json Audio() { return nlohmann::json::parse(StateDump::Json(), nullptr, false)["audio"]; }
};

TEST_F(SettingsTest, EachSwitchIsSavedAndAppliedAtOnce) {
    PopUpSettings& p = Open();
    EXPECT_TRUE(Audio()["musicOn"].get<bool>());

    // No wait follows the taps: the file, the audio state and the label must all have changed
    // within the two frames that a tap runs.
    Tap(p.MusicButton.button->gameObject());
    EXPECT_FALSE(Saved()["MusicActive"].get<bool>());
    EXPECT_FALSE(Audio()["musicOn"].get<bool>());
    EXPECT_TRUE(Audio()["music"].is_null()) << "the music stops";
    EXPECT_EQ(p.MusicButton.state->text(), UiText::Get("SettingOff"));
    Tap(p.MusicButton.button->gameObject());
    EXPECT_TRUE(Saved()["MusicActive"].get<bool>());
    EXPECT_TRUE(Audio()["musicOn"].get<bool>());

    // Switching the sound off silences the effects before the press's click; back on, the
    // click is heard.
    auto effectsDb = [] {
        // Returns the mixer's current effects level. The mixer is looked up at each call, and a
        // missing one fails the expectation.
        float db = 0.0f;
        EXPECT_TRUE(SoundManager::Instance && SoundManager::Instance->mixer &&
                    SoundManager::Instance->mixer->GetFloat("SFXVolume", db));
        return db;
    };
    int clicks = 0;
    float clickDb = 0.0f;
    // Replaces the sound hook to sample the effects level at the very moment the click is
    // requested. Reading it after the tap would not show whether the muting came before or after
    // the click.
    ui().services.PlaySound = [&](const std::string& name, float, float) {
        if (name != "Click") return;
        ++clicks;
        clickDb = effectsDb();
    };
    Tap(p.SoundButton.button->gameObject());
    EXPECT_FALSE(Saved()["SoundActive"].get<bool>());
    // The click is still requested once when the sound goes off; it is the mixer level that makes
    // it silent.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickDb, SoundManager::MutedVolume) << "the click of the press that muted is not heard";
    // Only the counter needs clearing, as the next click overwrites the sampled level.
    clicks = 0;
    Tap(p.SoundButton.button->gameObject());
    EXPECT_TRUE(Saved()["SoundActive"].get<bool>());
    EXPECT_GE(clicks, 1);
    EXPECT_GT(clickDb, SoundManager::MutedVolume);

    Tap(p.HapticsButton.button->gameObject());
    // This switch is stored inside the GameSave object, while the music and sound switches are at
    // the top level of the file.
    EXPECT_FALSE(Saved()["GameSave"]["HapticsActive"].get<bool>());
    EXPECT_FALSE(Haptics::HapticsActive());

    // The cross closes it; the gear opens it again and the back key closes it too.
    Tap(p.CrossButton->gameObject());
    Seconds(0.3f);
    EXPECT_FALSE(p.Shown());
    EXPECT_FALSE(ui().IsPopupOpened());
    Tap(refs().SettingsButton->gameObject());
    Seconds(0.4f);
    ASSERT_TRUE(p.Shown());
    PressBack();
    Frame();
    EXPECT_FALSE(p.Shown());
    EXPECT_TRUE(Shown(refs().TapToPlayText));
}

// The first case has a privacy link but no terms and expects no legal line; the second has both
// and expects the line. The feedback button is expected on the vivo channel only.
TEST_F(SettingsTest, PrivacyFeedbackAndLegalLineFollowTheConfiguration) {
    struct Case {
        const char* channel;
        bool feedback;
        const char* privacy;
        const char* terms;
        bool legalLine;
    } cases[] = {
        {"normal", false, "https://vorlin.example/privacy", "", false},
        {"vivo", true, "https://vorlin.example/privacy", "https://vorlin.example/terms", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Application::Instance().Reset();
        Tweens::Reset();
        Settings::SetString("Channel", c.channel);
        // The channel is remembered once read, so it has to be forgotten before the new setting
        // can take effect.
        KxChannel::Instance().ForgetChannel();
        StartGame();
        // The links are set after the game has started and before the gear is tapped, so the popup
        // has to take them up when it opens.
        gc().PrivacyURL = c.privacy;
        gc().TermsOfUseURL = c.terms;
        Seconds(0.5f);
        Tap(refs().SettingsButton->gameObject());
        Seconds(0.4f);
        PopUpSettings& p = *PopUpSettings::Instance;
        EXPECT_EQ(Shown(p.FbBtn), c.feedback);
        EXPECT_EQ(Shown(p.BottomText), c.legalLine);
        // Leaves only the calls made by the tap on the privacy button.
        Desk().ClearCalls();
        Tap(p.YsBtn->gameObject());
        bool opened = false;
        // Other calls may be recorded as well; one with the right name is enough.
        for (auto& call : Desk().Calls()) opened |= call.method == "openPrivacyPolicy";
        EXPECT_TRUE(opened);
        if (c.feedback) {
            Tap(p.FbBtn->gameObject());
            EXPECT_TRUE(KxManager::Instance->vivoFeedback->activeSelf());
            // The back key closes one layer at a time: this press must leave the popup open, and
            // the one after the block closes it.
            PressBack();  // the feedback panel closes first
            EXPECT_FALSE(KxManager::Instance->vivoFeedback->activeSelf());
            EXPECT_TRUE(p.Shown());
        }
        PressBack();
        EXPECT_FALSE(p.Shown());
    }
    // The key goes first and the remembered channel second, so the next read finds no trace of
    // this test. TearDown clears the settings but not the remembered channel.
    Settings::DeleteKey("Channel");
    KxChannel::Instance().ForgetChannel();
}

}  // namespace
}  // namespace vorlin::testing
