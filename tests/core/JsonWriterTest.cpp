/*
 * Checks the streaming JSON writer against nlohmann's own output. Emit walks a parsed document and
 * replays it as writer calls, so the text can be compared byte for byte with dump() at the same
 * indent. Further tests feed the writer broken UTF-8, numbers that JSON cannot hold and calls in
 * the wrong order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/io/JsonWriter.h"

using namespace vorlin;
using ojson = nlohmann::ordered_json;

namespace {

// Writes a document through the text writer, member by member.
void Emit(const ojson& v, JsonTextWriter& w) {
    if (v.is_object()) {
        w.BeginObject();
        for (auto it = v.begin(); it != v.end(); ++it) {
            w.Key(it.key());
            // Recursion writes the value straight after its key, the order the writer expects
            // inside an object.
            Emit(it.value(), w);
        }
        w.EndObject();
    } else if (v.is_array()) {
        w.BeginArray();
        for (const ojson& e : v) Emit(e, w);
        w.EndArray();
    } else if (v.is_string()) {
        w.String(v.get_ref<const std::string&>());
    } else if (v.is_boolean()) {
        w.Bool(v.get<bool>());
    } else if (v.is_number_float()) {
        w.Double(v.get<double>());
    } else if (v.is_number()) {
        // is_number() is also true for floats, so the float test has to come first or 0.125 would
        // be cut to 0.
        w.Int(v.get<int64_t>());
    } else {
        w.Null();
    }
}

TEST(JsonTextWriter, WritesTheSameTextAsTheLibrarysDump) {
    const ojson docs[] = {
        ojson::object(),
        ojson::array(),
        {{"a", 1}, {"b", ojson::array()}, {"c", ojson::object()}, {"d", nullptr}, {"e", true}},
        {{"list", {1, -2, 3}}, {"nested", {{"x", {{"y", ojson::array({ojson::object()})}}}}}},
        {{"int", std::numeric_limits<int64_t>::min()}, {"max", std::numeric_limits<int64_t>::max()}},
        {{"doubles", {0.125, 1.0, 0.0, -0.0, 1e16, 1e15, 1e-7, 0.0001, 123456.789, 1e300, -2.5e-300}}},
        {{"quote\"key", "back\\slash"},
         {"controls", std::string("\b\t\n\f\r\x01\x1f", 7)},
         {"text", "金币不足! 视频播放失败!"},
         {"four bytes", "\xF0\x9F\x8F\x82 snow"}},
    };
    for (const ojson& doc : docs) {
        // In dump(), 2 indents by two spaces, 0 gives line breaks without indentation and -1 puts
        // all on one line.
        for (int indent : {2, 0, -1}) {
            SCOPED_TRACE(doc.dump() + " indent " + std::to_string(indent));
            // The text already in the string must survive: the writer appends.
            std::string out = "kept ";
            JsonTextWriter w(out, indent);
            Emit(doc, w);
            EXPECT_TRUE(w.Ok());
            EXPECT_EQ(out, "kept " + doc.dump(indent));
        }
    }
}

TEST(JsonTextWriter, BadTextAndBadNumbersStillMakeReadableJson) {
    std::string out;
    JsonTextWriter w(out, -1);
    w.BeginArray();
    // The cut sequence becomes one replacement character, U+FFFD. The surrogate below gives three,
    // one for each of its bytes.
    w.String("ok\xC3");        // a cut two-byte sequence
    w.String("\xED\xA0\x80");  // a surrogate
    w.String(
        "\xFF"
        "x");
    // JSON has no form for NaN or infinity, so both come out as null.
    w.Double(std::numeric_limits<double>::quiet_NaN());
    w.Double(std::numeric_limits<double>::infinity());
    w.EndArray();
    ASSERT_TRUE(w.Ok());
    const ojson back = ojson::parse(out);  // throws on text the library cannot read
    EXPECT_EQ(back[0], "ok\xEF\xBF\xBD");
    EXPECT_EQ(back[1], "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(back[2], "\xEF\xBF\xBDx");
    EXPECT_TRUE(back[3].is_null() && back[4].is_null());
}

TEST(JsonTextWriter, AMisplacedCallIsReported) {
    std::string out;
    struct Case {
        const char* what;
        void (*calls)(JsonTextWriter&);
    } cases[] = {
        {"close without open", [](JsonTextWriter& w) { w.EndObject(); }},
        {"key outside an object", [](JsonTextWriter& w) { w.Key("a"); }},
        {"two keys in a row",
         [](JsonTextWriter& w) {
             w.BeginObject();
             w.Key("a");
             w.Key("b");
         }},
        {"too deep",
         [](JsonTextWriter& w) {
             for (int i = 0; i < 100; ++i) w.BeginArray();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new writer for each case keeps one case's error from showing in the next.
        JsonTextWriter w(out);
        c.calls(w);
        EXPECT_FALSE(w.Ok());
    }
}

}  // namespace
