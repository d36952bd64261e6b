#pragma once
// The game executable run headless with a scripted input file, each run in a data folder of its
// own (under one folder per test process, removed afterwards); the JSON files its debug commands
// write there are read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

namespace vorlin::testing {

inline nlohmann::json ReadJsonFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

class HeadlessRuns : public ::testing::Test {
protected:
    // `tag` names the folder, with the process id, so parallel runs never share one.
    explicit HeadlessRuns(const std::string& tag)
        : dir(std::filesystem::temp_directory_path() / ("vorlin-" + tag + "-" + std::to_string(::getpid()))) {
    }
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs `frames` frames (the loading scene's hundred come first) with the script, and the
    // settings file's text when one is given.
    void Run(const std::string& name, int frames, const std::string& script,
             const std::string& settings = "") {
        const std::filesystem::path data = dir / name;
        std::filesystem::create_directories(data);
        if (!settings.empty()) std::ofstream(data / "settings.json") << settings;
        std::ofstream(dir / (name + ".input")) << script;
        const std::string cmd = fmt::format(
            VORLIN_BINARY_DIR "/app/vorlin --headless --data-dir '{}' --frames {} --input '{}' > '{}' 2>&1",
            data.string(), frames, (dir / (name + ".input")).string(), (dir / (name + ".log")).string());
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // A JSON file the run `name` wrote into its data folder (discarded when missing or broken).
    nlohmann::json Json(const std::string& name, const std::string& file) const {
        return ReadJsonFile(dir / name / file);
    }

    std::filesystem::path dir;
};

}  // namespace vorlin::testing
