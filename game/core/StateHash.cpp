/*
 * Reduces the state dump to a chosen set of fields, rounds its floats and hashes the resulting
 * text, so that two runs can be compared by one number.
 */
#include "game/core/StateHash.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "game/core/StateDump.h"

namespace vorlin {
namespace {

// The dump's fields that take part, as dotted paths ("rider.position").
const std::set<std::string>& HashedFields() {
    static const std::set<std::string> fields = {
#include "game/core/StateHashFields.inc"
    };
    return fields;
}

// A field survives only if each object above it is listed too: "rider.position" needs "rider".
// Array elements keep the path of their array, without an index.
nlohmann::json Reduce(const nlohmann::json& j, const std::string& path) {
    if (j.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string sub = path.empty() ? it.key() : path + "." + it.key();
            if (HashedFields().count(sub)) out[it.key()] = Reduce(it.value(), sub);
        }
        return out;
    }
    if (j.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : j) out.push_back(Reduce(e, path));
        return out;
    }
    if (j.is_number_float()) {
        // Four decimals are kept: 1.23456 becomes 12346 / 10000 = 1.2346. Integers skip this and
        // stay exact.
        const double r = std::round(j.get<double>() * 1e4) / 1e4;
        return r == 0.0 ? 0.0 : r;  // no "-0"
    }
    return j;
}

}  // namespace

std::string StateHash::HashedText() {
    const nlohmann::json dump = nlohmann::json::parse(StateDump::Json(), nullptr, false);
    if (dump.is_discarded()) return "null";
    return Reduce(dump, "").dump();
}

uint64_t StateHash::Fnv1a(uint64_t h, std::string_view text) {
    // Going through unsigned char keeps bytes above 127 from being sign-extended into the hash.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t StateHash::Now() {
    return Fnv1a(kStart, HashedText());
}

}  // namespace vorlin
