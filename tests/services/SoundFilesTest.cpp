// Every sound the game plays has its clip, made by the generator, and the catalogue is sound.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/WavFile.h"
#include "game/services/SoundCatalogue.h"
#include "tests/services/ServicesFixture.h"

namespace vorlin::testing {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sound names written as literals at the calls that play, stop or tune a sound.
void ScanSounds(const std::string& text, const std::string& where, std::map<std::string, std::string>& out) {
    // A bare Play, Stop or Source counts only behind SimpleSoundManager::, so animation calls such
    // as anim.Play("Idle") aren't taken for sounds. The name has to be a literal right after the
    // parenthesis.
    static const std::regex call(
        R"re(\b(?:PlaySound|PlaySoundOnce|PlayOnce|StopSound|PlayMusic|PlayAudioClip|SetSoundPitch|SetSoundVolume|GetNewAudioSourceWithClip|SimpleSoundManager::(?:Play|Stop|Source))\(\s*"([A-Za-z0-9_]+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
        out.emplace((*it)[1].str(), where);
}

TEST(SoundFilesTest, EverySoundTheCodePlaysIsInTheCatalogue) {
    const SoundCatalogue& c = SoundCatalogue::Game();
    // Stops here if the catalogue came out nearly empty, before the name checks bury that cause
    // under many failures.
    ASSERT_GE(c.sounds.size(), 40u);
    std::map<std::string, std::string> played;
    for (const char* root : {"game", "app"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(VORLIN_SOURCE_DIR) / root))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h")
                ScanSounds(Slurp(e.path()), e.path().filename().string(), played);
    for (const auto& [name, where] : played)
        EXPECT_TRUE(c.Find(name)) << "\"" << name << "\" (played in " << where << ")";

    // The scanner itself.
    std::map<std::string, std::string> inline_;
    ScanSounds(R"(hooks.PlaySound("Jump", 0.7f, 1); kx->PlayMusic("bgm"); Play(name); anim.Play("Idle");)",
               "x", inline_);
    // Jump and bgm. Play(name) passes a variable, and anim.Play lacks the required prefix.
    EXPECT_EQ(inline_.size(), 2u);
    EXPECT_TRUE(inline_.count("Jump") && inline_.count("bgm"));
}

TEST(SoundFilesTest, TheNamesOtherPartsOfTheGamePlayAreThere) {
    const SoundCatalogue& c = SoundCatalogue::Game();
    // Listed by hand, so a renamed or dropped entry is caught even where ScanSounds meets no
    // literal call for it.
    for (const char* n :
         {"Click",       "PopupShow",    "Coins",       "Purchase",      "MenuSelect",  "SkinUnlocked",
          "ChestUnlock", "GetKey",       "Collect",     "BreakStack",    "IceBreak",    "Toggle",
          "VorlinGPE",   "Jump",         "Fall",        "Crash",         "DieMan1",     "DieMan2",
          "DieWoman1",   "DieWoman2",    "Boost",       "FuryMusic",     "FluteLoop",   "EndCrossed",
          "Rise",        "Wave",         "FinishMusic", "BadQTE",        "MedQTE",      "HighQTE",
          "SuccessQTE",  "RestartTimer", "Tuto",        "WorldUnlocked", "NoMoreCubes", "bgm",
          "DrawSound",   "WalkSound",    "SlideSound",  "AmbienceSound"})
        EXPECT_TRUE(c.Find(n)) << n;
    EXPECT_EQ(c.Find("bgm")->player, SoundEntry::Player::Music);
    EXPECT_EQ(c.Find("DrawSound")->group, "DrawFX");
    EXPECT_EQ(c.Find("SlideSound")->group, "SlideFX");
    EXPECT_TRUE(c.Find("FluteLoop")->loop);
    EXPECT_FALSE(c.Find("FuryMusic")->loop);  // the boost forgets it after ten seconds: it must end by itself
}

TEST(SoundFilesTest, EveryClipWasMadeAndLoopsJoinSeamlessly) {
    const SoundCatalogue& c = SoundCatalogue::Game();
    double total = 0.0;
    for (const std::string& clip : c.ClipNames()) {
        SCOPED_TRACE(clip);
        std::string error;
        const auto wav = ReadWavFile(AssetsPath() + "/Audio/" + clip + ".wav", error);
        // An ASSERT, since the checks below dereference wav.
        ASSERT_TRUE(wav) << error;
        // One channel means that neighbouring samples are neighbours in time, which the seam check
        // below relies on.
        ASSERT_EQ(wav->channels, 1);
        const double seconds = double(wav->Frames()) / wav->sampleRate;
        total += seconds;
        EXPECT_GT(seconds, 0.04);
        int peak = 0;
        // Widening to int first matters for -32768, whose absolute value doesn't fit in 16 bits.
        for (int16_t v : wav->samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << "nearly silent";
        EXPECT_LT(peak, 32767) << "clipped";
        bool loops = false;
        // Several sounds can share a clip, so it is held to the loop rule as soon as one of them
        // loops.
        for (const SoundEntry& s : c.sounds) loops |= s.clip == clip && s.loop;
        if (loops) {
            // Measures the steps between neighbouring samples and allows the step from the last
            // sample back to the first to be no larger than the 99.9th percentile of them. A clip
            // of 44100 samples has 44099 steps, and 44099 * 999 / 1000 gives index 44054, so the
            // 44 largest are ignored. Judging by the clip's own steps lets a noisy clip have a
            // rougher join than a smooth one.
            std::vector<int> jumps;
            for (size_t i = 1; i < wav->samples.size(); ++i)
                jumps.push_back(std::abs(wav->samples[i] - wav->samples[i - 1]));
            std::sort(jumps.begin(), jumps.end());
            const int seam = std::abs(wav->samples.front() - wav->samples.back());
            EXPECT_LE(seam, jumps[jumps.size() * 999 / 1000]) << "the loop clicks where it joins";
        }
    }
    // Caps the running time of all clips together, in seconds.
    EXPECT_LT(total, 200.0);
}

TEST(SoundFilesTest, LongClipsHaveTheLengthsTheGameCountsOn) {
    // An unreadable clip counts as 0 seconds, which fails every check below.
    auto seconds = [](const char* clip) {
        std::string error;
        auto wav = ReadWavFile(AssetsPath() + "/Audio/" + std::string(clip) + ".wav", error);
        return wav ? double(wav->Frames()) / wav->sampleRate : 0.0;
    };
    EXPECT_GE(seconds("bgm"), 20.0);
    EXPECT_GT(seconds("FinishMusic"), 9.0);  // leaving the end screen early jumps it to 8 s
    // Accepts 9.5 to 10.5 seconds, to match the ten seconds after which the boost lets go of it.
    EXPECT_NEAR(seconds("FuryMusic"), 10.0, 0.5);
    EXPECT_GE(seconds("RestartTimer"), 3.0);  // the revive's three-second count
}

TEST(SoundFilesTest, BrokenCataloguesAreRefusedWithTheReason) {
    // Pairs a catalogue with a fragment its error message must contain. Apart from the first,
    // which isn't complete JSON, the texts parse as JSON and break a rule of the catalogue, so the
    // message has to come from that rule's check.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "JSON"},
        {R"({"mixer":[{"group":"SFX"}],"sounds":[{"name":"A"},{"name":"A"}]})", "twice"},
        {R"({"mixer":[{"group":"SFX"}],"sounds":[{"name":"A","group":"Nowhere"}]})", "unknown mixer group"},
        {R"({"mixer":[{"group":"SFX"}],"sounds":[{"name":"../x"}]})", "letters"},
        {R"({"mixer":[{"group":"SFX"}],"sounds":[{"name":"A","player":"radio"}]})", "unknown player"},
        {R"({"mixer":[{"group":"X","parent":"Y"}],"sounds":[]})", "unknown parent"},
        {R"({"mixer":[]})", "sounds"},
    };
    for (const auto& [json, reason] : cases) {
        std::string error;
        EXPECT_FALSE(SoundCatalogue::Parse(json, error)) << json;
        EXPECT_NE(error.find(reason), std::string::npos) << json << " -> " << error;
    }
    std::string error;
    // The counterpart that must be accepted. The sound names no group and ends up in SFX, and its
    // clip differs from its name, so ClipNames is seen to list clips and not sounds.
    auto ok = SoundCatalogue::Parse(
        R"({"mixer":[{"group":"SFX"}],"sounds":[{"name":"Hum","clip":"Buzz","loop":true}]})", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->sounds[0].clip, "Buzz");
    EXPECT_EQ(ok->sounds[0].group, "SFX");
    EXPECT_EQ(ok->ClipNames(), std::vector<std::string>{"Buzz"});
}

}  // namespace
}  // namespace vorlin::testing
