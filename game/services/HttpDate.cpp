// The internet clock's reading of a server's "date" header and of its settings in online.json.
#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/JsonParse.h"
#include "game/services/InternetTime.h"

namespace vorlin {

using nlohmann::json;

// rfind with position 0 can only match at the start, so this is a prefix test that does not search
// the rest. The scheme must be in lower case.
bool IsWebAddress(const std::string& s) {
    return (s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0) && s.size() < 512 &&
           s.find_first_of(" \t\r\n") == std::string::npos;
}

std::optional<DateTime> ParseHttpDate(std::string_view text) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // IMF-fixdate: "Www, DD Mon YYYY HH:MM:SS GMT" (29 characters).
    if (text.size() != 29 || text[3] != ',' || text[4] != ' ' || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    // Reads len digits from a fixed position; a sign or a blank fails, so "06" gives 6 and " 6" is
    // refused. The length test above keeps each index inside the text.
    auto number = [&](size_t at, size_t len, int& out) {
        out = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int day, year, hour, minute, second;
    if (!number(5, 2, day) || !number(12, 4, year) || !number(17, 2, hour) || !number(20, 2, minute) ||
        !number(23, 2, second))
        return std::nullopt;
    // Stays 0 when the three letters match no month; the comparison is case-sensitive, and "Nov"
    // gives 11.
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (text.substr(8, 3) == kMonths[size_t(m)]) month = m + 1;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month == 0 has to be tested first, since it stops the evaluation before kDays is read at
    // index -1. A second of 60 is let through for a leap second.
    if (month == 0 || year < 1970 || year > 9999 || day < 1 || day > kDays[month - 1] || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    // DateTime gets 59 for a leap second, so 23:59:60 is read as 23:59:59.
    return DateTime::FromParts(year, month, day, hour, minute, std::min(second, 59), 0, DateTimeKind::Utc);
}

InternetTimeConfig InternetTimeConfig::Defaults() {
    InternetTimeConfig c;
    c.sites = {"https://www.baidu.com",    "https://www.qq.com",    "https://www.taobao.com",
               "https://www.jd.com",       "https://www.163.com",   "https://www.sina.com.cn",
               "https://www.bilibili.com", "https://www.zhihu.com", "https://www.baidu.com"};
    return c;
}

// Builds the settings in a local copy that starts from the defaults and moves it to out at the
// very end, so on failure out is unchanged and error says why. Keys that are absent keep their
// default.
bool InternetTimeConfig::FromJson(const std::string& text, InternetTimeConfig& out, std::string& error) {
    std::string parseError;
    const json root = ParseJson(text, &parseError);
    if (root.is_discarded() || !root.is_object()) {
        error = "online.json: " + (root.is_discarded() ? parseError : std::string("not an object"));
        return false;
    }
    InternetTimeConfig c = Defaults();
    const json j = root.value("internetTime", json::object());
    if (!j.is_object()) {
        error = "online.json: \"internetTime\" is not an object";
        return false;
    }
    // Returns false only for a value that is not a number; an absent key leaves v as it is. A
    // timeoutSeconds of 60 becomes 30 with a warning.
    auto ranged = [&](const char* name, float& v, float lo, float hi) {
        if (!j.contains(name)) return true;
        if (!j[name].is_number()) {
            error = std::string("online.json: internetTime.") + name + " is not a number";
            return false;
        }
        const float d = j[name].get<float>();
        v = std::clamp(std::isfinite(d) ? d : lo, lo, hi);
        if (v != d)
            Log::Warning("online.json: internetTime.{} {} is outside {}..{}; using {}", name, d, lo, hi, v);
        return true;
    };
    float attempts = float(c.attempts);
    if (!ranged("timeoutSeconds", c.timeoutSeconds, 0.1f, 30.0f) ||
        !ranged("retrySeconds", c.retrySeconds, 0.5f, 600.0f) || !ranged("attempts", attempts, 1, 16) ||
        !ranged("maxSkewDays", c.maxSkewDays, 1, 3660))
        return false;
    // The clamp to 1..16 was done on a float, so the cast just drops a fraction: 2.7 gives 2
    // attempts.
    c.attempts = int(attempts);
    if (j.contains("sites")) {
        if (!j["sites"].is_array() || j["sites"].empty() || j["sites"].size() > 32) {
            error = "online.json: internetTime.sites is not a list of 1 to 32 addresses";
            return false;
        }
        c.sites.clear();
        for (const json& s : j["sites"]) {
            if (s.is_string() && IsWebAddress(s.get<std::string>()))
                c.sites.push_back(s.get<std::string>());
            else
                Log::Warning("online.json: internetTime.sites holds {}, not an http(s) address; dropped",
                             s.dump());
        }
        // A list whose entries were all dropped falls back to the default sites, so a successful
        // read leaves at least one site.
        if (c.sites.empty()) c.sites = Defaults().sites;
    }
    out = std::move(c);
    return true;
}

}  // namespace vorlin
