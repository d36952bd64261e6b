#pragma once
// Level QA: the bot plays a range of levels from a fresh save, each up to a number of attempts,
// and the run ends with a JSON and a CSV report (per level: cleared, attempts, game seconds,
// deaths by cause and place, ice left at the line, panel, coins) and a summary line.
#include <string>
#include <vector>

namespace vorlin {

struct QaOptions {
    int first = 1;  // level numbers as the player sees them (the saved index plus one)
    int last = 1;
    int attempts = 1;
    std::string report = "qa-report.json";  // the CSV goes next to it, ending in .csv
};

struct QaDeath {
    std::string cause;
    float x = 0.0f;
    int floor = 0;
    std::string chunk;
};

struct QaLevelResult {
    int level = 0;
    bool cleared = false;
    int attempts = 0;
    double gameSeconds = 0.0;
    std::vector<QaDeath> deaths;
    int iceLeft = -1;  // at the end line; -1 when it was never reached
    float panel = 0.0f;
    int coins = 0;
    std::string replay;  // a level never cleared: the recording of the run up to its last attempt
};

// Adds the QA driver to the loop; it asks the application to quit once the range is played.
void InstallLevelQa(const QaOptions& options);
// 0 when every level of the range was cleared, 1 otherwise; writes the reports.
int FinishLevelQa();

// The report texts (kept apart from the driver so they can be checked on their own).
std::string QaReportJson(const QaOptions& options, const std::vector<QaLevelResult>& levels);
std::string QaReportCsv(const std::vector<QaLevelResult>& levels);
std::string QaSummary(const QaOptions& options, const std::vector<QaLevelResult>& levels);
// Where the replay of a level never cleared goes: beside the report ("qa.json" gives
// "qa.level-17.replay.json").
std::string QaReplayPath(const std::string& report, int level);

}  // namespace vorlin
