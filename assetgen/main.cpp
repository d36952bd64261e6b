// vorlin_soundgen: writes Audio/<clip>.wav for every clip of the sound catalogue.
//   vorlin_soundgen --catalogue assets/data/sounds.json --out assets/Audio [--list]
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "assetgen/Recipes.h"
#include "engine/audio/WavFile.h"
#include "engine/io/Files.h"

namespace {

// Returns the exit status, so main can report and stop in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vorlin_soundgen: %s\n", message.c_str());
    return 1;
}

std::vector<int16_t> ToPcm(const soundgen::Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // NaN and infinities become silence; clamp alone would let NaN through to lround, whose
        // result is then unspecified.
        const float v = std::isfinite(b[i]) ? std::clamp(b[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends inside int16_t: 1.0 gives 32767, -1.0 gives -32767, and
        // 0.5 gives 16383.5, rounded to 16384.
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string catalogue, out;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails this bound and ends up as an unknown
        // argument.
        if (a == "--catalogue" && i + 1 < argc)
            catalogue = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--list")
            list = true;
        else
            return Fail("unknown argument " + a);
    }
    if (catalogue.empty() || (out.empty() && !list))
        return Fail("usage: --catalogue FILE --out DIR [--list]");

    const std::optional<std::string> text = vorlin::ReadFile(catalogue);
    if (!text) return Fail("cannot read " + catalogue);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into an ordinary failure.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.contains("sounds") || !j["sounds"].is_array())
        return Fail(catalogue + " has no sound list");
    std::vector<std::string> clips;
    for (const auto& s : j["sounds"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return Fail("a sound without a name");
        // A sound without its own clip entry uses its name as the clip.
        const std::string clip = s.value("clip", s["name"].get<std::string>());
        // Sounds may share a clip; it is kept once, at its first place in the catalogue, so it is
        // rendered and counted once.
        if (std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
    }
    const auto& recipes = soundgen::Recipes();
    std::vector<std::string> missing;
    // All clips are checked before any is rendered, so one run names every missing recipe and
    // writes nothing. Listing comes after this check and fails on a gap too.
    for (const std::string& c : clips)
        if (!recipes.count(c)) missing.push_back(c);
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += " " + m;
        return Fail("no recipe for:" + names);
    }
    if (list) {
        for (const std::string& c : clips) std::printf("%s\n", c.c_str());
        return 0;
    }

    double seconds = 0.0;
    size_t bytes = 0;
    for (const std::string& c : clips) {
        // The check above guarantees that at() finds the recipe.
        const soundgen::Sound sound = recipes.at(c)();
        vorlin::WavData wav;
        wav.sampleRate = soundgen::kRate;
        wav.channels = 1;
        wav.samples = ToPcm(sound.samples);
        const std::string data = vorlin::EncodeWav(wav);
        const std::string path = out + "/" + c + ".wav";
        // A failed write ends the run, but the clips already written stay in place.
        if (!vorlin::WriteFileAtomically(path, data)) return Fail("cannot write " + path);
        // The sound is mono, so its sample count over the rate is its length in seconds.
        seconds += double(sound.samples.size()) / soundgen::kRate;
        bytes += data.size();
    }
    std::printf("vorlin_soundgen: %zu clips, %.1f s, %.1f MB in %s\n", clips.size(), seconds,
                double(bytes) / 1e6, out.c_str());
    return 0;
}
