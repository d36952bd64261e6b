#pragma once
// Level reports to the publisher's SDK. On Android they go through the SDK's "startLevel",
// "finishLevel", "failLevel" and "TJCustomEvent" methods; on the desktop they are appended as
// JSON lines to "publisher.jsonl" in the data folder.
#include <string>
#include <vector>

namespace vorlin::Kx {

class TjManager {
public:
    static TjManager& Instance();
    void StartLevel(const std::string& tag);
    void FinishLevel(const std::string& tag, const std::string& detail);
    void FailLevel(const std::string& tag, const std::string& detail);
    void TJCustomEvent(const std::string& name, const std::string& value);

    struct Report {
        std::string method, tag, detail;
    };
    // The latest reports, for tests and state dumps.
    const std::vector<Report>& Reports() const { return reports_; }
    void ClearReports() { reports_.clear(); }

private:
    TjManager();
    void Send(const char* method, const std::string& a, const std::string& b);
    std::vector<Report> reports_;
};

}  // namespace vorlin::Kx
