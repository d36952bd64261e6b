#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/io/Files.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/services/TrackingManager.h"
#include "tests/support/CountingAllocator.h"

namespace vorlin::testing {
namespace {

namespace fs = std::filesystem;

class EventLines : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vorlin-events-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        DataFolder::SetPath(dir.string());
        TrackingManager::ClearRecent();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Lines(const char* file) const {
        std::ifstream in(dir / file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fs::path dir;
};

// Each line reads back as the object it stands for, and the JSON library writes that object as
// the very same text: members in key order, numbers and escapes as the library puts them.
TEST_F(EventLines, EachLineIsTheTextTheJsonLibraryWritesForIt) {
    TrackingManager::LogAppEvent("UseBoost", 3.0f, {{"lvl", 3}});
    TrackingManager::LogAppEvent("PlayerCrossTheLine", std::nullopt, {{"Height", 0.1f}, {"Capacity", 42}});
    TrackingManager::LogAppEvent("levelSuccess", 401.0f,
                                 {{"Level", std::string_view("400+")}, {"Attempts", 2}});
    TrackingManager::LogAppEvent(
        "EndLevelSkinProposed", std::nullopt,
        {{"id", std::string_view("雪 \"人\"\n")}, {"Ok", true}, {"id", std::string_view("B")}},
        TrackingChannel::Firebase);
    TrackingManager::LogAppEvent("MusicMuted");
    const std::vector<std::string> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) {
        const nlohmann::json j = nlohmann::json::parse(line);
        EXPECT_EQ(j.dump(), line);
        EXPECT_TRUE(DateTime::Parse(j["time"].get<std::string>()).has_value()) << line;
    }
    const auto j = [&](size_t i) { return nlohmann::json::parse(lines[i]); };
    EXPECT_EQ(j(0)["event"], "UseBoost");
    EXPECT_EQ(j(0)["value"], 3.0);
    EXPECT_EQ(j(0)["dimensions"], nlohmann::json({{"lvl", 3}}));
    EXPECT_EQ(j(1)["value"], nullptr);
    EXPECT_EQ(j(1)["dimensions"]["Height"], double(0.1f));
    EXPECT_EQ(j(1)["dimensions"]["Capacity"], 42);
    EXPECT_EQ(j(2)["dimensions"]["Level"], "400+");
    EXPECT_EQ(j(2)["channel"], int(TrackingChannel::Default));
    // A repeated key keeps its last value, as it did when the line was a library object.
    EXPECT_EQ(j(3)["dimensions"], nlohmann::json({{"id", "B"}, {"Ok", true}}));
    EXPECT_EQ(j(3)["channel"], int(TrackingChannel::Firebase));
    EXPECT_EQ(j(4)["dimensions"], nlohmann::json::object());

    // The kept events hold every dimension as it was handed in.
    const auto recent = TrackingManager::Recent();
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_EQ(std::get<std::string>(recent[2].dimensions[0].second), "400+");
    EXPECT_EQ(std::get<float>(recent[1].dimensions[0].second), 0.1f);
    EXPECT_EQ(recent[3].dimensions.size(), 3u);

    Kx::DesktopKxPlatform desk;
    desk.startLevel("L_3");
    desk.finishLevel("L_3", "a \"b\"\\");
    const std::vector<std::string> reports = Lines("publisher.jsonl");
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& line : reports) EXPECT_EQ(nlohmann::json::parse(line).dump(), line);
    const nlohmann::json finish = nlohmann::json::parse(reports[1]);
    EXPECT_EQ(finish["method"], "finishLevel");
    EXPECT_EQ(finish["tag"], "L_3");
    EXPECT_EQ(finish["detail"], "a \"b\"\\");
    ASSERT_EQ(desk.Calls().size(), 2u);
    EXPECT_EQ(desk.Calls().back().b, "a \"b\"\\");
}

// The events of a level in play and the level reports, over more events than are kept: once
// warm, nothing is allocated, every line still reaches its file and the newest events are kept.
TEST_F(EventLines, WarmEventsAndReportsAllocateNothing) {
    Kx::DesktopKxPlatform desk;
    const std::string tag = "L_30";
    const auto oneLevel = [&](int i) {
        desk.startLevel(tag);
        TrackingManager::LogAppEvent("UseBoost", 30.0f, {{"lvl", 30}});
        TrackingManager::LogAppEvent("PlayerCrossTheLine", std::nullopt,
                                     {{"Capacity", i}, {"Height", 12.5f}});
        TrackingManager::LogAppEvent("NumBlockAtEnd", float(i));
        TrackingManager::LogAppEvent("StartFinishRamp", std::nullopt, {{"EnoughCapacity", i % 2 == 0}});
        TrackingManager::LogAppEvent("levelSuccess", 401.0f,
                                     {{"Level", std::string_view("400+")}, {"Attempts", 1}});
        desk.finishLevel(tag, "");
    };
    oneLevel(0);
    const long long before = HeapAllocations();
    for (int i = 1; i <= 200; ++i) oneLevel(i);  // 1000 events: the kept list drops its older half
    EXPECT_EQ(HeapAllocations() - before, 0);
    EXPECT_EQ(Lines("analytics.jsonl").size(), 201u * 5u);
    EXPECT_EQ(Lines("publisher.jsonl").size(), 201u * 2u);
    const auto recent = TrackingManager::Recent();
    ASSERT_FALSE(recent.empty());
    EXPECT_LE(recent.size(), 512u);
    EXPECT_EQ(recent.back().eventName, "levelSuccess");
    EXPECT_EQ(std::get<int>(recent[recent.size() - 4].dimensions[0].second), 200);
    EXPECT_EQ(desk.Calls().back().method, "finishLevel");
}

}  // namespace
}  // namespace vorlin::testing
