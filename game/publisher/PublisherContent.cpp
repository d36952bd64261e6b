/*
 * Reads publisher.json into a crash reporter id and a list of redemption codes with their skins.
 * Game() loads it on first use through Load, which reads the file and has Parse check it; the
 * accepted content lives in one static object.
 */
#include "game/publisher/PublisherContent.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {

namespace {
constexpr size_t kMaxCodes = 64;
}

// All or nothing: entries gather in a local object that is moved to out at the very end, so a
// failure leaves out as it was and explains itself in error.
bool PublisherContent::Parse(std::string_view text, PublisherContent& out, std::string& error) {
    using nlohmann::json;
    const json doc = ParseJson(text);
    if (!doc.is_object()) {
        error = "publisher.json: not a JSON object";
        return false;
    }
    PublisherContent c;
    // A missing key yields a JSON null, which fails the string test below, so absent and mistyped
    // values share one message. The type test must come first, since get throws on a mismatch.
    const json& id = doc.value("crashReporterAppId", json());
    if (!id.is_string() || id.get<std::string>().size() != 10 ||
        !std::all_of(id.get_ref<const std::string&>().begin(), id.get_ref<const std::string&>().end(),
                     [](unsigned char ch) { return std::isxdigit(ch) != 0; })) {
        error = "publisher.json: crashReporterAppId must be 10 hexadecimal digits";
        return false;
    }
    c.crashReporterAppId = id.get<std::string>();
    const json& codes = doc.value("codes", json());
    if (!codes.is_array() || codes.size() > kMaxCodes) {
        error = fmt::format("publisher.json: codes must be a list of at most {} entries", kMaxCodes);
        return false;
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        const json& e = codes[i];
        const json& code = e.is_object() ? e.value("code", json()) : json();
        const json& skin = e.is_object() ? e.value("skin", json()) : json();
        // The range is checked as long long before narrowing to int; 4295067296 would otherwise
        // wrap to 100000 and pass. The lower bound also guarantees six digits without a leading
        // zero.
        if (!code.is_number_integer() || code.get<long long>() < 100000 || code.get<long long>() > 999999) {
            error =
                fmt::format("publisher.json: codes[{}].code must be a six-digit number (100000-999999)", i);
            return false;
        }
        if (!skin.is_string() || skin.get<std::string>().empty() || skin.get<std::string>().size() > 64) {
            error = fmt::format("publisher.json: codes[{}].skin must be a skin name", i);
            return false;
        }
        CodeSkin cs{int(code.get<long long>()), skin.get<std::string>()};
        // Both the code and the skin must be new, and the error names the later entry. With at
        // most 64 entries, comparing pairs stays cheap.
        for (const CodeSkin& prev : c.codes)
            if (prev.code == cs.code || prev.skin == cs.skin) {
                error = fmt::format("publisher.json: codes[{}] repeats a code or a skin", i);
                return false;
            }
        c.codes.push_back(std::move(cs));
    }
    out = std::move(c);
    return true;
}

namespace {
PublisherContent& Loaded() {
    static PublisherContent content;
    return content;
}
bool g_loaded = false;
}  // namespace

bool PublisherContent::Load(std::string& error) {
    // Marks the attempt, not its success: after a failure Game() returns the content as it stands
    // instead of reading the file again on each call.
    g_loaded = true;
    const std::string path = AssetsPath() + "/data/publisher.json";
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        error = "publisher.json: cannot read " + path;
        return false;
    }
    return Parse(*text, Loaded(), error);
}

const PublisherContent& PublisherContent::Game() {
    if (!g_loaded) {
        std::string error;
        if (!Load(error)) Log::Error("{}", error);
    }
    return Loaded();
}

}  // namespace vorlin
