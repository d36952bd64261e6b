/*
 * Turns argv into an AppOptions, or into one line on stderr and an exit status. ParseOptions lets
 * CLI11 collect the numeric options as plain strings, then the Read helpers check them and store
 * the values, while the Check helpers test combinations and paths. A helper returns true to go on,
 * or false once Refuse has printed the reason and set exitCode to 2, so the first fault ends the
 * parse. ReadQa must run before CheckReplay and the --report path check, because both read o.qa.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>

#include "engine/io/Files.h"

namespace vorlin {
namespace {

// The bad input as an error line shows it: at most 200 characters.
std::string Quoted(std::string_view s) {
    constexpr size_t kShown = 200;
    std::string out = "\"" + std::string(s.substr(0, kShown)) + "\"";
    // A 250-character input shows its first 200 characters followed by " (250 characters)".
    if (s.size() > kShown) out += " (" + std::to_string(s.size()) + " characters)";
    return out;
}

// The result is false in every case, so a helper can report and fail in a single return statement.
bool Refuse(int& exitCode, const std::string& line) {
    std::fprintf(stderr, "vorlin: %s\n", line.c_str());
    exitCode = 2;
    return false;
}

// A whole number in lo..hi, or nothing.
std::optional<int> WholeNumber(std::string_view s, int lo, int hi) {
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so p must have reached the end: "12x"
    // parses as 12 but is refused here. A number too big for int comes back through ec, and "-5"
    // parses but falls below lo when lo is 0 or more.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// Only chooses the wording of a refusal. "99999999999" is all digits and so out of range, "12x" is
// not a number; one leading sign is skipped so that "-5" counts as out of range too.
bool IsDigits(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ReadFrames(const std::string& text, AppOptions& o, int& exitCode) {
    // Empty text means the option was not given: frames keeps its default of -1, which runs until
    // closed. An explicit 0 is accepted and differs from that.
    if (text.empty()) return true;
    const auto v = WholeNumber(text, 0, INT_MAX);
    if (!v)
        return Refuse(exitCode, "--frames: " + Quoted(text) +
                                    (IsDigits(text) ? " is out of range" : " is not a number") +
                                    "; give a whole number of frames from 0 to " + std::to_string(INT_MAX));
    o.frames = *v;
    return true;
}

bool ReadScreen(const std::string& text, AppOptions& o, int& exitCode) {
    if (text.empty()) return true;
    // The help text of --screen repeats these limits as literals, so change both together.
    constexpr int kMin = 64, kMax = 16384;
    // Splits at the first x: "1280x720" gives 1280 and 720. In "64x64x64" the height part is
    // "64x64", which WholeNumber refuses. With no x at all, both halves are empty optionals.
    const size_t x = text.find_first_of("xX");
    const auto w =
        x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(text).substr(0, x), kMin, kMax);
    const auto h =
        x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(text).substr(x + 1), kMin, kMax);
    if (!w || !h)
        return Refuse(exitCode, "--screen must be WxH with whole numbers from " + std::to_string(kMin) +
                                    " to " + std::to_string(kMax) + ", got " + Quoted(text));
    o.screenWidth = *w;
    o.screenHeight = *h;
    return true;
}

// These limits also appear as literals in the help texts of --qa and --attempts.
constexpr int kMaxLevelNumber = 100000;
constexpr int kMaxAttempts = 100;

bool ReadQa(const std::string& range, const std::string& attempts, AppOptions& o, int& exitCode) {
    if (range.empty()) {
        if (!attempts.empty()) return Refuse(exitCode, "--attempts needs --qa FIRST-LAST");
        return true;
    }
    // The first dash separates the two: "5-12" gives 5 and 12, and "5-5" is a range of one level.
    // "-3-7" leaves nothing before the dash and is refused, as is a lone "7".
    const size_t dash = range.find('-');
    const auto first = dash == std::string::npos
                           ? std::nullopt
                           : WholeNumber(std::string_view(range).substr(0, dash), 1, kMaxLevelNumber);
    const auto last = dash == std::string::npos
                          ? std::nullopt
                          : WholeNumber(std::string_view(range).substr(dash + 1), 1, kMaxLevelNumber);
    if (!first || !last || *first > *last)
        return Refuse(exitCode, "--qa must be FIRST-LAST with levels from 1 to " +
                                    std::to_string(kMaxLevelNumber) + " and FIRST no more than LAST, got " +
                                    Quoted(range));
    o.qa = true;
    o.qaFirst = *first;
    o.qaLast = *last;
    // The default of one attempt per level stays.
    if (attempts.empty()) return true;
    const auto n = WholeNumber(attempts, 1, kMaxAttempts);
    if (!n)
        return Refuse(exitCode, "--attempts: " + Quoted(attempts) +
                                    (IsDigits(attempts) ? " is out of range" : " is not a number") +
                                    "; give a whole number from 1 to " + std::to_string(kMaxAttempts));
    o.qaAttempts = *n;
    return true;
}

bool ReadSeed(const std::string& text, AppOptions& o, int& exitCode) {
    if (text.empty()) return true;
    // Parsed here rather than by WholeNumber because an int cannot hold seeds up to 4294967295.
    // For an unsigned target from_chars takes no minus sign, so "-1" fails, and 4294967296
    // overflows.
    uint32_t v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        return Refuse(exitCode, "--seed: " + Quoted(text) +
                                    (IsDigits(text) ? " is out of range" : " is not a number") +
                                    "; give a whole number from 0 to 4294967295");
    o.seed = v;
    return true;
}

// A replay is driven by its recording alone.
bool CheckReplay(const AppOptions& o, bool dataDirGiven, const std::string& screen, const std::string& frames,
                 const std::string& seed, int& exitCode) {
    if (o.replay.empty()) return true;
    // Names the first conflict in this order. The raw screen, frames and seed texts are tested
    // because the parsed fields cannot tell a default from a given value. --attempts and --report
    // need no entry: without --qa they are refused earlier.
    const char* other = !o.record.empty()      ? "--record"
                        : o.autoplay           ? "--autoplay"
                        : o.qa                 ? "--qa"
                        : !o.inputFile.empty() ? "--input"
                        : !o.exec.empty()      ? "--exec"
                        : dataDirGiven         ? "--data-dir"
                        : !screen.empty()      ? "--screen"
                        : !frames.empty()      ? "--frames"
                        : !seed.empty()        ? "--seed"
                                               : nullptr;
    if (!other) return true;
    return Refuse(exitCode, std::string("--replay plays its recording alone (in a fresh data folder); ") +
                                other + " cannot go with it");
}

// mustExist is set for files that are read (--replay, --input); for paths to be written only the
// NUL and length tests apply.
bool CheckPath(const char* option, const std::string& path, bool mustExist, int& exitCode) {
    // C file calls end a name at its first NUL and would use a different, shorter path.
    if (path.find('\0') != std::string::npos)
        return Refuse(exitCode, std::string(option) + " may not hold a NUL character");
    if (path.size() > 4096 || (mustExist && !FileExists(path)))
        return Refuse(exitCode, std::string(option) + ": no readable file " + Quoted(path));
    return true;
}

}  // namespace

// On success exitCode is left untouched, so it means something only when nothing is returned.
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode) {
    AppOptions o;
    // Kept as text so that the helpers, not CLI11, decide the ranges and the wording. qaReport is
    // separate from o.qaReport because that field already holds a default, which would hide
    // whether --report was given.
    std::string screen, frames, qaRange, qaAttempts, qaReport, seed;
    bool dataDirGiven = false;
    CLI::App app{"Vorlin: draw ice ramps for a snowboarding rider."};
    app.add_flag("--headless", o.headless, "Run without a window, GL or audio device");
    app.add_option("--data-dir", o.dataDir, "Persistent data folder (default $XDG_DATA_HOME/vorlin)")
        ->each([&](const std::string&) { dataDirGiven = true; });
    app.add_option("--frames", frames, "Quit through the normal quit path after N frames (0 to 2147483647)");
    app.add_option("--exec", o.exec, "Debug-console command run after start-up (repeatable)")->take_all();
    app.add_option("--input", o.inputFile, "Scripted pointer and key events by frame");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--screen", screen, "Window or screenshot size WxH, 64 to 16384 each (default 540x960)");
    app.add_option("--screenshot", o.screenshot, "Render offscreen and write a PNG of the last frame");
    app.add_option("--qa", qaRange, "Level QA: the bot plays levels FIRST-LAST (1 to 100000) and reports");
    app.add_option("--attempts", qaAttempts, "Level QA: attempts per level, 1 to 100 (default 1)");
    app.add_option("--report", qaReport,
                   "Level QA: the JSON report (default qa-report.json; the CSV beside it)");
    app.add_option("--seed", seed,
                   "Seed of the layouts of levels 101 and on (0 to 4294967295; default: the clock)");
    app.add_option("--record", o.record,
                   "Write a recording of the run (events, commands, state hashes) to FILE");
    app.add_option("--replay", o.replay,
                   "Play a recording back in a fresh data folder and check its state hashes");
    try {
        // --help also leaves parse by an exception. CallForHelp derives from ParseError, so it has
        // to be caught first, or asking for help would end as a bad argument with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Its message may quote an argument; keep the line short.
        std::string what = e.what();
        if (what.size() > 300) what = what.substr(0, 300) + "...";
        Refuse(exitCode, what);
        return std::nullopt;
    }
    if (dataDirGiven && o.dataDir.empty()) {
        Refuse(exitCode, "--data-dir needs a folder; an empty name is refused");
        return std::nullopt;
    }
    // Tests the raw range text, since o.qa is not set until ReadQa runs below.
    if (!qaReport.empty() && qaRange.empty()) {
        Refuse(exitCode, "--report needs --qa FIRST-LAST");
        return std::nullopt;
    }
    if (!qaReport.empty()) o.qaReport = qaReport;
    // The || chain stops at the first failure, so one line is printed. CheckReplay comes before
    // the path checks, so a conflicting option is reported ahead of a missing recording. The
    // --report path is checked whenever QA runs, its default name included.
    if (!ReadQa(qaRange, qaAttempts, o, exitCode) || !ReadSeed(seed, o, exitCode) ||
        !CheckReplay(o, dataDirGiven, screen, frames, seed, exitCode) ||
        (!o.record.empty() && !CheckPath("--record", o.record, false, exitCode)) ||
        (!o.replay.empty() && !CheckPath("--replay", o.replay, true, exitCode)) ||
        (o.qa && !CheckPath("--report", o.qaReport, false, exitCode)) || !ReadFrames(frames, o, exitCode) ||
        !ReadScreen(screen, o, exitCode) ||
        (dataDirGiven && !CheckPath("--data-dir", o.dataDir, false, exitCode)) ||
        (!o.inputFile.empty() && !CheckPath("--input", o.inputFile, true, exitCode)) ||
        (!o.screenshot.empty() && !CheckPath("--screenshot", o.screenshot, false, exitCode)))
        return std::nullopt;
    return o;
}

}  // namespace vorlin
