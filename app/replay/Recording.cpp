/*
 * Writes a Recording as JSON text and reads it back, checking types and ranges on the way in.
 * ToJson stores events, commands, clock answers, frame times and hashes as short arrays whose
 * first item is a frame number, so the order of the items is part of the format. FromJson checks
 * the format and the header fields, then hands each list to its own reader, which appends to the
 * same Recording. The first problem found ends the reading with a message in error, and the partly
 * filled Recording is dropped.
 */
#include "app/replay/Recording.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/Key.h"
#include "engine/io/JsonParse.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

constexpr int64_t kMaxFrame = 1'000'000'000;  // about six months of play at 60 frames a second
constexpr double kMaxCoordinate = 1e6;
// 16 MiB, applied to the text of each embedded file and not to the recording as a whole.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr size_t kMaxCommandBytes = 4096;

const char* PhaseName(CommandPhase p) {
    switch (p) {
        case CommandPhase::FrameStart:
            return "start";
        case CommandPhase::AfterLateUpdate:
            return "late";
        case CommandPhase::EndOfFrame:
            return "end";
    }
    return "end";
}

// The reverse of PhaseName, so the two must change together. An unknown word gives nothing, and
// ReadCommands then refuses the command.
std::optional<CommandPhase> PhaseOf(const std::string& s) {
    if (s == "start") return CommandPhase::FrameStart;
    if (s == "late") return CommandPhase::AfterLateUpdate;
    if (s == "end") return CommandPhase::EndOfFrame;
    return std::nullopt;
}

// Padded to 16 digits, so 255 becomes "00000000000000ff". As text, the 64 bits also survive JSON
// tools that hold numbers as doubles.
std::string Hex(uint64_t v) {
    return fmt::format("{:016x}", v);
}

std::optional<uint64_t> FromHex(const json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string s = j.get<std::string>();
    // These checks keep std::stoull from throwing: it gets 1 to 16 hex digits, which fit in 64
    // bits. Signs, spaces, a "0x" prefix and capital letters are refused, while a short "ff" is
    // accepted as 255.
    if (s.empty() || s.size() > 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return std::stoull(s, nullptr, 16);
}

// A whole number in [lo, hi] at j, or nothing.
std::optional<int64_t> Whole(const json& j, int64_t lo, int64_t hi) {
    // A number written with a fraction, such as 3.0, is a float to the parser and is refused.
    if (!j.is_number_integer()) return std::nullopt;
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<float> Coordinate(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    // The range is checked on the double, before the narrowing to float. Exactly 1e6 still passes.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return std::nullopt;
    return float(v);
}

// Returns false so that a reader can set the message and leave in one statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool ReadEvents(const json& list, Recording& r, std::string& error) {
    if (!list.is_array()) return Fail(error, "\"events\" is not a list");
    // The previous frame is the lower bound for the next, so frames may repeat but not go back: 5,
    // 5, 7 passes and 5, 4 fails. Several events can therefore share a frame, in list order.
    int64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        const auto bad = [&] {
            return Fail(error, fmt::format("event {} is not [frame, kind, x, y, finger, key]", i));
        };
        // The size is checked before the items are read, because indexing a const json array past
        // its end is undefined.
        if (!e.is_array() || e.size() != 6) return bad();
        const auto frame = Whole(e[0], previous, kMaxFrame);
        // Scroll serves as the highest kind, so an enumerator placed after it would be refused
        // until this bound is raised. Key::Count below is itself not a valid key.
        const auto kind = Whole(e[1], 0, int64_t(RawInputEvent::Kind::Scroll));
        const auto x = Coordinate(e[2]), y = Coordinate(e[3]);
        const auto finger = Whole(e[4], -1, INT64_MAX);
        const auto key = Whole(e[5], 0, int64_t(Key::Count) - 1);
        if (!frame || !kind || !x || !y || !finger || !key) return bad();
        RawInputEvent ev;
        ev.kind = RawInputEvent::Kind(*kind);
        ev.position = {*x, *y};
        ev.finger = *finger;
        ev.key = Key(*key);
        r.events.push_back({*frame, ev});
        previous = *frame;
    }
    return true;
}

bool ReadCommands(const json& list, Recording& r, std::string& error) {
    if (!list.is_array()) return Fail(error, "\"commands\" is not a list");
    int64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const auto bad = [&] {
            return Fail(error, fmt::format("command {} is not [frame, phase, line]", i));
        };
        // The type checks come before get<std::string>(), which throws on a value that is not a
        // string.
        if (!c.is_array() || c.size() != 3 || !c[1].is_string() || !c[2].is_string()) return bad();
        const auto frame = Whole(c[0], previous, kMaxFrame);
        const auto phase = PhaseOf(c[1].get<std::string>());
        const std::string line = c[2].get<std::string>();
        if (!frame || !phase || line.size() > kMaxCommandBytes) return bad();
        r.commands.push_back({*frame, *phase, line});
        previous = *frame;
    }
    return true;
}

// The clock's answers: [frame, found, ticksOffset, site, attempts]. An offset is at most the
// clock's own limit of a year and a day.
bool ReadClockAnswers(const json& list, Recording& r, std::string& error) {
    if (!list.is_array()) return Fail(error, "\"clockAnswers\" is not a list");
    // At 10,000,000 ticks a second, 367 days come to 317,088,000,000,000 ticks, which needs 64-bit
    // arithmetic; hence the LL suffixes.
    constexpr int64_t kMaxOffsetTicks = 367LL * 86400LL * 10'000'000LL;
    int64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& a = list[i];
        const auto bad = [&] {
            return Fail(error,
                        fmt::format("clock answer {} is not [frame, found, offset ticks (within 367 days), "
                                    "site, attempts (0 to 100)]",
                                    i));
        };
        if (!a.is_array() || a.size() != 5 || !a[1].is_boolean() || !a[3].is_string()) return bad();
        const auto frame = Whole(a[0], previous, kMaxFrame);
        const auto offset = Whole(a[2], -kMaxOffsetTicks, kMaxOffsetTicks);
        const auto attempts = Whole(a[4], 0, 100);
        const std::string site = a[3].get<std::string>();
        if (!frame || !offset || !attempts || site.size() > 512) return bad();
        r.clockAnswers.push_back({*frame, a[1].get<bool>(), *offset, site, int(*attempts)});
        previous = *frame;
    }
    return true;
}

bool ReadFrameTimes(const json& list, Recording& r, std::string& error) {
    if (!list.is_array()) return Fail(error, "\"frameTimes\" is not a list");
    // Starting from -1 lets the first entry be loop frame 0, where the main loop begins counting.
    // The bound previous + 1 below makes the frames strictly rising, so a frame has at most one
    // time.
    int64_t previous = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& t = list[i];
        if (!t.is_array() || t.size() != 2)
            return Fail(error, fmt::format("frame time {} is not [frame, seconds]", i));
        const auto frame = Whole(t[0], previous + 1, kMaxFrame);
        if (!frame || !t[1].is_number())
            return Fail(error, fmt::format("frame time {} is not [frame, seconds]", i));
        const double s = t[1].get<double>();
        if (!(s >= 0.0 && s <= 0.1))
            return Fail(error, fmt::format("frame time {} is {} s; frames last 0 to 0.1 s", i, s));
        r.frameTimes.push_back({*frame, float(s)});
        previous = *frame;
    }
    return true;
}

bool ReadHashes(const json& list, Recording& r, std::string& error) {
    if (!list.is_array()) return Fail(error, "\"hashes\" is not a list");
    // With previous + 1 as the bound below, the first hash can be no earlier than frame 1, and a
    // frame cannot have two.
    int64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& h = list[i];
        const auto bad = [&] { return Fail(error, fmt::format("hash {} is not [frame, \"hex\"]", i)); };
        if (!h.is_array() || h.size() != 2) return bad();
        const std::optional<int64_t> frame = Whole(h[0], previous + 1, kMaxFrame);
        const std::optional<uint64_t> value = FromHex(h[1]);
        if (!frame || !value) return bad();
        const int64_t f = *frame;
        r.hashes.push_back({f, *value});
        previous = f;
    }
    return true;
}

}  // namespace

std::string Recording::ToJson() const {
    json out;
    out["format"] = kFormat;
    out["build"] = build;
    out["screen"] = {screenWidth, screenHeight};
    // Without a seed the key is left out, and FromJson reads its absence as no seed.
    if (seed) out["seed"] = *seed;
    // A brace list of pairs that start with a string becomes an object, whereas the two numbers of
    // "screen" make an array.
    out["clock"] = {{"utcTicks", clockUtcTicks}, {"localOffsetMinutes", localOffsetMinutes}};
    json f = json::object();
    for (const auto& [name, text] : files) f[name] = text;
    out["files"] = f;
    // A float widens to double without loss and is dumped with enough digits to read back the
    // same, so finite positions and frame times survive the round trip exactly.
    json ev = json::array();
    for (const Event& e : events)
        ev.push_back({e.frame, int(e.event.kind), e.event.position.x, e.event.position.y, e.event.finger,
                      int(e.event.key)});
    out["events"] = std::move(ev);
    json cmds = json::array();
    for (const Command& c : commands) cmds.push_back({c.frame, PhaseName(c.phase), c.line});
    out["commands"] = std::move(cmds);
    json answers = json::array();
    for (const ClockAnswer& a : clockAnswers)
        answers.push_back({a.frame, a.found, a.ticksOffset, a.site, a.attempts});
    out["clockAnswers"] = std::move(answers);
    json times = json::array();
    for (const FrameTime& t : frameTimes) times.push_back({t.loopFrame, t.seconds});
    out["frameTimes"] = std::move(times);
    json hs = json::array();
    for (const Hash& h : hashes) hs.push_back({h.frame, Hex(h.value)});
    out["hashes"] = std::move(hs);
    out["lastFrame"] = lastFrame;
    out["finalHash"] = Hex(finalHash);
    out["finalAtEndOfFrame"] = finalAtEndOfFrame;
    return out.dump() + "\n";
}

std::optional<Recording> Recording::FromJson(std::string_view text, std::string& error) {
    std::string parseError;
    const json j = ParseJson(text, &parseError);
    if (j.is_discarded()) {
        error = "not JSON: " + parseError;
        return std::nullopt;
    }
    // The object test must come first, because value() throws on any other kind of JSON.
    if (!j.is_object() || j.value("format", 0) != kFormat) {
        error = fmt::format("not a recording of format {}", kFormat);
        return std::nullopt;
    }
    Recording r;
    r.build = j.value("build", std::string());
    // value() returns a copy, which the const reference keeps alive until the function ends. A
    // missing "screen" gives null, fails is_array and so ends in the error below.
    const json& screen = j.value("screen", json());
    const auto w = screen.is_array() && screen.size() == 2 ? Whole(screen[0], 64, 16384) : std::nullopt;
    const auto h = screen.is_array() && screen.size() == 2 ? Whole(screen[1], 64, 16384) : std::nullopt;
    if (!w || !h) {
        error = "\"screen\" is not [width, height] with 64 to 16384 pixels each";
        return std::nullopt;
    }
    r.screenWidth = int(*w);
    r.screenHeight = int(*h);
    // A missing seed is fine, but one that is present and out of range is an error rather than
    // being ignored.
    if (j.contains("seed")) {
        const auto s = Whole(j["seed"], 0, UINT32_MAX);
        if (!s) {
            error = "\"seed\" is not a whole number from 0 to 4294967295";
            return std::nullopt;
        }
        r.seed = uint32_t(*s);
    }
    // The empty default does not make the clock optional: without its two fields the recording is
    // refused below.
    const json& clock = j.value("clock", json::object());
    // Half of INT64_MAX leaves room to add a clock answer's offset, at most about 3.2e14 ticks,
    // without overflow.
    const auto ticks = clock.is_object() && clock.contains("utcTicks")
                           ? Whole(clock["utcTicks"], 0, INT64_MAX / 2)
                           : std::nullopt;
    const auto offset = clock.is_object() && clock.contains("localOffsetMinutes")
                            ? Whole(clock["localOffsetMinutes"], -14 * 60, 14 * 60)
                            : std::nullopt;
    if (!ticks || !offset) {
        error = "\"clock\" needs utcTicks and localOffsetMinutes (-840 to 840)";
        return std::nullopt;
    }
    r.clockUtcTicks = *ticks;
    r.localOffsetMinutes = int(*offset);
    const json& files = j.value("files", json::object());
    if (!files.is_object()) {
        error = "\"files\" is not an object";
        return std::nullopt;
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        bool known = false;
        // A name outside kRecordedFiles fails the whole recording instead of being skipped. No
        // "files" at all is accepted as an empty set.
        for (const char* name : kRecordedFiles) known = known || it.key() == name;
        if (!known || !it.value().is_string() ||
            it.value().get_ref<const std::string&>().size() > kMaxFileBytes) {
            error = fmt::format("\"files\" may hold save.json and settings.json as text, not \"{}\"",
                                it.key().substr(0, 60));
            return std::nullopt;
        }
        r.files.emplace_back(it.key(), it.value().get<std::string>());
    }
    // Missing lists count as empty. The chain stops at the first reader that fails, so error keeps
    // that reader's message.
    if (!ReadEvents(j.value("events", json::array()), r, error) ||
        !ReadCommands(j.value("commands", json::array()), r, error) ||
        !ReadClockAnswers(j.value("clockAnswers", json::array()), r, error) ||
        !ReadFrameTimes(j.value("frameTimes", json::array()), r, error) ||
        !ReadHashes(j.value("hashes", json::array()), r, error))
        return std::nullopt;
    // The null defaults make both fields required, as Whole and FromHex refuse null.
    const auto last = Whole(j.value("lastFrame", json()), 1, kMaxFrame);
    const auto final = FromHex(j.value("finalHash", json()));
    if (!last || !final) {
        error = "\"lastFrame\" (1 or more) and \"finalHash\" are missing";
        return std::nullopt;
    }
    r.lastFrame = *last;
    r.finalHash = *final;
    r.finalAtEndOfFrame = j.value("finalAtEndOfFrame", false);
    return r;
}

}  // namespace vorlin
