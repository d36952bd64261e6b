#pragma once
// Command-line options of the vorlin executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlin {

struct AppOptions {
    bool headless = false;
    std::string dataDir;
    int frames = -1;  // quit after this many frames; < 0 runs until closed
    std::vector<std::string> exec;
    std::string inputFile;
    bool autoplay = false;
    int screenWidth = 540;
    int screenHeight = 960;
    std::string screenshot;
    // Level QA (--qa FIRST-LAST): level numbers as the player sees them.
    bool qa = false;
    int qaFirst = 1, qaLast = 1, qaAttempts = 1;
    std::string qaReport = "qa-report.json";
    std::optional<uint32_t> seed;  // layouts of levels from index 100 on
    std::string record;            // --record FILE
    std::string replay;            // --replay FILE
};

// Parses argv; on bad arguments prints one line to stderr and returns nothing (exit status 2).
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace vorlin
