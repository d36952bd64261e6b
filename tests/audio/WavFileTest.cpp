// Reading the sample formats a WAV file may hold, and refusing what is not one.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/WavFile.h"
#include "engine/io/Files.h"
#include "tests/audio/AudioTestSupport.h"

namespace vorlin::testing {
namespace {

// Writes the lowest bytes of v, least significant first, as WAV stores its numbers: Le(0x1234, 2)
// gives 34 12. Higher bytes are dropped, and bytes may be at most 4, the width of v.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// A file with one format chunk and one data chunk (and optional extra chunks before the data).
std::string Wav(uint16_t format, uint16_t channels, uint16_t bits, const std::string& data,
                const std::string& extra = "", bool extensible = false) {
    // The fields are tag, channels, sample rate, bytes per second, bytes per frame and bits. For
    // 16-bit stereo the derived ones are 22050 x 2 x 16 / 8 = 88200 and 4. An extensible file
    // carries the tag 0xFFFE here and its real format further on.
    std::string fmt = Le(extensible ? 0xFFFE : format, 2) + Le(channels, 2) + Le(22050, 4) +
                      Le(22050u * channels * bits / 8, 4) + Le(channels * bits / 8, 2) + Le(bits, 2);
    // The extension counts 22 bytes after its own size field: valid bits, channel mask and a
    // 16-byte subformat that begins with the real format. The chunk grows from 16 to 40 bytes.
    if (extensible) fmt += Le(22, 2) + Le(bits, 2) + Le(0, 4) + Le(format, 2) + std::string(14, '\0');
    std::string body = "WAVE" + std::string("fmt ") + Le(uint32_t(fmt.size()), 4) + fmt + extra + "data" +
                       Le(uint32_t(data.size()), 4) + data;
    // The RIFF size covers what follows it, including the WAVE mark, but not the first 8 bytes of
    // the file.
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

TEST(WavFileTest, ReadsEveryPcmWidthFloatStereoAndExtensible) {
    struct Case {
        const char* what;
        std::string file;
        int channels;
        std::vector<int16_t> expected;
    };
    // Float samples are passed to Le as their bit patterns, so they go through the same byte order
    // as the integers.
    float half = 0.5f, minusOne = -1.0f;
    uint32_t h, m;
    std::memcpy(&h, &half, 4);
    std::memcpy(&m, &minusOne, 4);
    // Results are 16-bit whatever the source. 8-bit samples are unsigned around 128: 0xFF gives
    // (255 - 128) x 256 = 32512. Wider integers keep their top 16 bits, so 0x123456 becomes
    // 0x1234. Floats are scaled by 32767 and rounded: 0.5 gives 16383.5, hence 16384, and -1 gives
    // -32767. A chunk of odd length is followed by a padding byte that must be skipped, and an
    // incomplete last sample is dropped.
    const Case cases[] = {
        {"8-bit", Wav(1, 1, 8, std::string("\x80\xFF\x00", 3)), 1, {0, 32512, -32768}},
        {"16-bit", Wav(1, 1, 16, Le(0x1234, 2) + Le(0x8000, 2)), 1, {0x1234, -32768}},
        {"24-bit", Wav(1, 1, 24, Le(0x123456, 3)), 1, {0x1234}},
        {"32-bit", Wav(1, 1, 32, Le(0x7FFF0000, 4)), 1, {32767}},
        {"float", Wav(3, 1, 32, Le(h, 4) + Le(m, 4)), 1, {16384, -32767}},
        {"stereo", Wav(1, 2, 16, Le(1, 2) + Le(2, 2) + Le(3, 2) + Le(4, 2)), 2, {1, 2, 3, 4}},
        {"extensible", Wav(1, 1, 16, Le(7, 2), "", true), 1, {7}},
        {"odd chunk before data",
         Wav(1, 1, 16, Le(9, 2), "LIST" + Le(3, 4) + "abc" + std::string(1, '\0')),
         1,
         {9}},
        {"half a sample at the end", Wav(1, 1, 16, Le(5, 2) + "x"), 1, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto wav = ParseWav(c.file, error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->sampleRate, 22050);
        EXPECT_EQ(wav->samples, c.expected);
    }
}

TEST(WavFileTest, RefusesWhatItCannotPlay) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + std::string(40, '\0')},
        {"no data", "RIFF" + Le(4, 4) + "WAVE"},
        {"six channels", Wav(1, 6, 16, Le(0, 2))},
        {"12-bit", Wav(1, 1, 12, Le(0, 2))},
        {"compressed", Wav(2, 1, 4, Le(0, 2))},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(ParseWav(file, error));
        // A refusal has to say why; callers get no other detail than this text.
        EXPECT_FALSE(error.empty());
    }
}

// A clip with no device reads only the head of its file: the format and length it gets are the
// whole file's, however the chunks lie (a long chunk before the data, one after it, a cut file).
TEST(WavFileTest, TheHeadOfAFileTellsWhatTheWholeFileDoes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vorlin-wavinfo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string samples;
    // 3000 values of 2 bytes make 6000 bytes: 1500 frames as 16-bit stereo, or 2000 when the same
    // bytes are read as 24-bit mono.
    for (int i = 0; i < 3000; ++i) samples += Le(uint32_t(i), 2);
    const std::string plain = Wav(1, 2, 16, samples);
    // A plain file has a 44-byte header: 12 bytes up to the WAVE mark, 24 for the format chunk and
    // 8 for the data chunk's head. So substr(12, 24) is exactly the format chunk. A cut at 5001
    // leaves 4957 of the 6000 data bytes, which is 1239 whole stereo frames and one byte over, and
    // a cut at 30 falls inside the format chunk.
    const std::pair<const char*, std::string> cases[] = {
        {"plain stereo", plain},
        {"24-bit", Wav(1, 1, 24, samples)},
        {"extensible", Wav(1, 1, 16, samples, "", true)},
        {"long chunk before the data", Wav(1, 1, 16, samples, "LIST" + Le(9000, 4) + std::string(9000, 'x'))},
        {"chunk after the data", plain + "LIST" + Le(4, 4) + "abcd"},
        {"format after the data",
         "RIFF" + Le(0, 4) + "WAVEdata" + Le(uint32_t(samples.size()), 4) + samples + plain.substr(12, 24)},
        {"cut in the data", plain.substr(0, 5001)},
        {"cut in the header", plain.substr(0, 30)},
        {"no data", "RIFF" + Le(4, 4) + "WAVE"},
        {"six channels", Wav(1, 6, 16, samples)},
        {"empty", ""},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        const std::string path = (dir / "clip.wav").string();
        ASSERT_TRUE(WriteFileAtomically(path, file));
        std::string wholeError, headError;
        const auto whole = ParseWav(file, wholeError);
        const auto head = ReadWavInfo(path, headError);
        // The whole-file parser is the reference: both must accept or both refuse, so a change to
        // the rules of one has to be made in the other.
        ASSERT_EQ(bool(head), bool(whole)) << headError << " / " << wholeError;
        // The texts must match too, and on success both must be left the same.
        EXPECT_EQ(headError, wholeError);
        // Both refused the file, so there is no format or length to compare.
        if (!whole) continue;
        EXPECT_EQ(head->sampleRate, whole->sampleRate);
        EXPECT_EQ(head->channels, whole->channels);
        EXPECT_EQ(head->frames, whole->Frames());
    }
    std::string error;
    EXPECT_FALSE(ReadWavInfo((dir / "missing.wav").string(), error));
    EXPECT_EQ(error, "cannot read the file");
    std::filesystem::remove_all(dir);
}

TEST(WavFileTest, WrittenFilesReadBack) {
    WavData w;
    w.sampleRate = 22050;
    w.channels = 1;
    // The two ends of the 16-bit range are included because a scaling or sign error would show
    // there first.
    w.samples = {0, 1000, -1000, 32767, -32768};
    std::string error;
    auto back = ParseWav(EncodeWav(w), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples, w.samples);
}

TEST(WavFileTest, ClipsLoadByResourcePathOnceAndMissingOnesAreNothing) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorlin-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Audio");
    // The assets path is shared by the process, so it is kept here and put back at the end.
    const std::string saved = AssetsPath();
    SetAssetsPath(dir.string());
    WavData w;
    w.sampleRate = 11025;
    w.channels = 1;
    // 11025 samples at 11025 per second make the length of exactly one second checked below.
    w.samples.assign(11025, 100);
    ASSERT_TRUE(WriteFileAtomically((dir / "Audio" / "Beep.wav").string(), EncodeWav(w)));
    AudioEngine& engine = AudioEngine::Instance();
    // Clips cached by earlier tests must not answer for this folder.
    engine.ClearClipCache();
    {
        LogCapture log;
        auto clip = engine.LoadClip("Audio/Beep");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), "Beep");
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
        // The second load must return the same clip object, not an equal copy.
        EXPECT_EQ(engine.LoadClip("Audio/Beep"), clip);
        EXPECT_EQ(engine.LoadClip("Audio/Nothing"), nullptr);
        // The failure is remembered as well: two requests for the missing clip leave a single
        // warning.
        EXPECT_EQ(engine.LoadClip("Audio/Nothing"), nullptr);
        EXPECT_EQ(log.Count("Audio/Nothing", LogLevel::Warning), 1);
    }
    // The cache is emptied again so that no later test is given a clip from the folder deleted
    // below.
    engine.ClearClipCache();
    SetAssetsPath(saved);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorlin::testing
