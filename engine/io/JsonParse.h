#pragma once
// JSON text read from files, parsed with a nesting limit. A file a few hundred kilobytes deep in
// brackets would otherwise exhaust the stack when the value is later copied or destroyed, so the
// limit holds while parsing, before any deep value exists.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vorlin {

inline constexpr int kMaxJsonDepth = 64;

// Parses text (nlohmann::json or nlohmann::ordered_json). On failure the result is discarded
// (is_discarded()) and error, when given, says why: the parser's message, or that the text nests
// deeper than maxDepth objects and arrays.
template <typename Json = nlohmann::json>
Json ParseJson(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth) {
    using Event = typename Json::parse_event_t;
    bool tooDeep = false;
    // Containers past the limit are dropped as they open, so nothing deep is ever built.
    auto limit = [&](int depth, Event event, Json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        Json j = Json::parse(text.begin(), text.end(), limit, true);
        if (!tooDeep) return j;
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        // The parser quotes what it read; a long bad token is cut so one line stays one line.
        if (error) *error = std::string(e.what()).substr(0, 200);
    }
    return Json(Json::value_t::discarded);
}

}  // namespace vorlin
