/*
 * Takes an analytics event, copies it into a bounded in-memory list and then, unless WriteToFile
 * is off, appends it to the log as one JSON line. The list, the line buffer and the log file are
 * function-local statics shared by all callers, and their storage is reused from one event to the
 * next.
 */
#include "game/services/TrackingManager.h"

#include <algorithm>
#include <array>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/RecentList.h"
#include "engine/io/Files.h"
#include "engine/io/JsonWriter.h"

namespace vorlin {
namespace {
constexpr size_t kKeptEvents = 512;
constexpr size_t kMaxDimensions = 16;

RecentList<TrackedEvent>& RecentStore() {
    static RecentList<TrackedEvent> events(kKeptEvents, [](TrackedEvent& e) {
        e.eventName.reserve(40);
        e.dimensions.reserve(4);
    });
    return events;
}

// The slot may still hold an older event, so each field is overwritten. Assigning into the
// existing strings and vector reuses their capacity.
void Keep(TrackedEvent& e, std::string_view eventName, std::optional<float> value,
          std::span<const Dimension> dimensions, TrackingChannel tc) {
    e.eventName.assign(eventName);
    e.value = value;
    e.tc = tc;
    e.dimensions.resize(dimensions.size());
    for (size_t i = 0; i < dimensions.size(); ++i) {
        // Named members, not a structured binding: lambdas cannot capture those in every compiler.
        auto& kept = e.dimensions[i].second;
        e.dimensions[i].first.assign(dimensions[i].key);
        std::visit(
            [&kept](auto x) {
                if constexpr (std::is_same_v<decltype(x), std::string_view>) {
                    // A value that is already text is assigned in place to keep its buffer;
                    // emplace would build a new string.
                    if (auto* text = std::get_if<std::string>(&kept))
                        text->assign(x);
                    else
                        kept.emplace<std::string>(x);
                } else {
                    kept = x;
                }
            },
            dimensions[i].value);
    }
}

// One line as the JSON library writes an object: members in key order, a repeated key's last
// value.
void WriteLine(std::string& line, std::string_view eventName, std::optional<float> value,
               std::span<const Dimension> dimensions, TrackingChannel tc) {
    line.clear();
    JsonTextWriter w(line, -1);
    w.BeginObject();
    // These outer keys are written by hand in alphabetical order (channel, dimensions, event,
    // time, value); a new one must go in its sorted place, since only the dimensions are sorted by
    // code.
    w.Key("channel");
    w.Int(int(tc));
    w.Key("dimensions");
    w.BeginObject();
    // Pointers to the caller's dimensions, so sorting moves no text. They stay valid because the
    // line is finished before the call returns.
    std::array<const Dimension*, kMaxDimensions> order{};
    size_t n = 0;
    for (const Dimension& d : dimensions) {
        // A repeated key replaces the earlier pointer: a=1, b=2, a=3 is written as a=3, b=2. Once
        // sixteen distinct keys are held, a further new key is dropped, but a repeat still
        // replaces its value.
        auto same = std::find_if(order.begin(), order.begin() + long(n),
                                 [&d](const Dimension* o) { return o->key == d.key; });
        if (same != order.begin() + long(n))
            *same = &d;
        else if (n < kMaxDimensions)
            order[n++] = &d;
    }
    std::sort(order.begin(), order.begin() + long(n),
              [](const Dimension* a, const Dimension* b) { return a->key < b->key; });
    for (size_t i = 0; i < n; ++i) {
        w.Key(order[i]->key);
        std::visit(
            [&w](auto x) {
                using T = decltype(x);
                if constexpr (std::is_same_v<T, int>) w.Int(x);
                if constexpr (std::is_same_v<T, float>) w.Double(double(x));
                if constexpr (std::is_same_v<T, bool>) w.Bool(x);
                if constexpr (std::is_same_v<T, std::string_view>) w.String(x);
            },
            order[i]->value);
    }
    w.EndObject();
    w.Key("event");
    w.String(eventName);
    char time[DateTime::kIsoTextMax];
    const size_t timeLength = DateTime::UtcNow().FormatIso(time);
    w.Key("time");
    w.String({time, timeLength});
    w.Key("value");
    // A missing value is written as null, so each line has the same five members.
    if (value)
        w.Double(double(*value));
    else
        w.Null();
    w.EndObject();
}
}  // namespace

std::string TrackingManager::FilePath() {
    return DataFolder::Path() + "/analytics.jsonl";
}
void TrackingManager::ReserveFileName() {
    DataFolder::ReserveName("analytics.jsonl");
}

std::span<const TrackedEvent> TrackingManager::Recent() {
    return RecentStore().Items();
}
void TrackingManager::ClearRecent() {
    RecentStore().Clear();
}

void TrackingManager::LogAppEvent(std::string_view eventName, std::optional<float> value,
                                  std::initializer_list<Dimension> dimensions, TrackingChannel tc) {
    const std::span<const Dimension> dims(dimensions.begin(), dimensions.size());
    if (dims.size() > kMaxDimensions)
        Log::Warning("Event {} has {} dimensions; the file keeps the first {}", eventName, dims.size(),
                     kMaxDimensions);
    // Done before the WriteToFile test, so Recent() also works with the file turned off. The kept
    // copy holds all the dimensions, without the file's limit of sixteen.
    Keep(RecentStore().Next(), eventName, value, dims, tc);
    if (!WriteToFile) return;

    static std::string line = [] {
        std::string s;
        s.reserve(1024);
        return s;
    }();
    static LogFile file;
    WriteLine(line, eventName, value, dims, tc);
    // The folder is asked for on each call, not fixed when the static log is first made.
    file.SetPath(DataFolder::Path(), "analytics.jsonl");
    file.Append(line, RotateBytes);
}

}  // namespace vorlin
